// The device operations the families, their material loads and behaviours and the base
// device's open run, beside the host's jobs and cut-path planning: free functions that
// drive one machine without knowing its family. Each creates the command for a protocol
// command id on the current device (or the device it is given), checks its capability
// interface, runs it and answers a PBBridgeError code. Those only the layers above call
// are in operations/ (DrawOperations.h, PanelOperations.h, MotionWaits.h,
// JobMachinePredicates.h, ThetaBacklashCalibration.h), in the same frame. The groups
// here are implemented one file each: FamilyPredicates.cpp, HeadMoves.cpp,
// MatLoadAndLights.cpp, StatusOperations.cpp, EndOfMotionWait.cpp.
//
// Common frame unless an operation says otherwise: no device -10; a heat press 1
// without traffic; a missing command or capability -2; a failed run -10; success 1.
// Simulated unit devices answer from the simulated machine status
// (SimulatedMachineStatus.h). Polling loops end, as a rule with 1, when the bridge
// stops.
#pragma once

#include <cstdint>

#include "NativeModel.Bridge.pb.h"
#include "NativeModel.Commands.pb.h"

class BrivexDevice;
class RunningJob;
class IReadInterfaceState;

// --- Machine-type predicates ---
bool IsTamselOrZubrinMachine(int machineType);  // 13, 16
bool IsLirretMachine(int machineType);          // 12, 19
bool IsCartAdapterMachine(int machineType);     // -100
// Whether the device's last status read found a mat loaded.
bool MatLoaded(const BrivexDevice& device);

// --- Moving the head ---
// Moves the tool head to a point in inches: begin draw, one move, end draw, then the
// status polled until the move is done. -13 when begin or end draw failed.
int DrawPathOnDevice(double x, double y, RunningJob* interaction);

// --- Loading, lights ---
// Loads or unloads the mat. -23 when the machine answers that the mat is missing; -10
// for a heat press. The base protocol always sends its own load mode; `mode` is for
// the Tamsel family's load command.
int DeviceLoadMat(int mode);
// Sets the five lights (255 keeps one). -45 when the light command fails.
int SetDeviceLedStates(int power, int mat, int go, int pause, int extra, bool force);
// Plays one of the light animations of machines that have no separate lights.
int RunLedAnimation(BrivexDevice& device, int animation);

// --- Status ---
// Command 9 into `record.machine`; with `report`, a machine error goes to the host
// (status 154) and into LastMachineError. A device in its bootloader reads its HID
// status instead.
int ReadMachineStatus(BrivexDevice* device, NativeModel::Bridge::PBBrivexDeviceSerialized& record, bool report);
int ReadCurrentMachineStatus(NativeModel::Bridge::PBBrivexDeviceSerialized& record, bool report);
// Command 15 into `out`; -45 when it fails. Runs with the running flag set.
int ReadInterfaceState(NativeModel::Bridge::PBMachineInterface& out);
void CopyInterfaceState(const IReadInterfaceState& command, NativeModel::Bridge::PBMachineInterface& out);
// Command 3 into the record's firmware version; -45 when it fails.
int ReadFirmwareVersion(BrivexDevice* device);
// The carriage position in inches (untouched for heat presses and unit devices).
int ReadCarriagePosition(BrivexDevice* device, double& x, double& y);
// The machine's count of cut commands into `total_cut_commands_sent_v2`.
int ReadLastCutCommandCount(BrivexDevice* device);
// Flushes pending draw vectors, then polls status and interface until the machine is
// idle, paused, out of mat or reporting an error.
int WaitForEndOfMotion(RunningJob* interaction);
// After the end-of-motion wait: 2 paused, -44 motor error, -23 no mat, -45/-46 by the
// reported error's severity, else 1.
int CheckMachineReady(RunningJob* interaction);
// Refreshes the machine status and answers the device's error-reported flag.
bool RefreshStatusAndReadFlag();
// A failed step's result, or kCriticalError when the refreshed status reports a machine
// error.
int MachineErrorOr(int result);
