// The simulated machine status that unit devices (simulated machines) report: one
// process-wide interface state (lights and buttons) and one machine information record.
// Status, interface and load operations of unit devices answer from it; simulated
// button presses change it.
#pragma once

#include <functional>

#include "NativeModel.Commands.pb.h"

class BrivexDevice;

NativeModel::Bridge::PBMachineInterface SimulatedInterface();
NativeModel::Bridge::PBMachineInformationBridge SimulatedMachineInformation();
// Changes both records under one lock.
void UpdateSimulatedMachineStatus(const std::function<void(NativeModel::Bridge::PBMachineInterface&,
                                                           NativeModel::Bridge::PBMachineInformationBridge&)>& change);
// As at bridge start: an initialised, idle machine with empty FIFOs and no mat.
void ResetSimulatedMachineStatus();

// Presses a button of a unit device after 100 ms: 0 power, 1 load, 2 go, 3 pause.
void SimulateButtonOnUnitDevice(int button, BrivexDevice* device);
