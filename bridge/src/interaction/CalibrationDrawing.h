// What the pressure and theta calibrations share when they cut their test shapes: one
// path text (in points) converted with the device's path-conversion state and sent to
// the machine, and the pressure the machine was last given.
#pragma once

#include <string>

#include "NativeModel.Bridge.pb.h"

class BrivexDevice;
class IInteraction;

// How one calibration path is converted: the conversion algorithm and tool value, and
// whether the blade angle the device keeps counts as known (the first path of a cut).
struct CalibrationPathState {
  NativeModel::Bridge::PBPathToPointsExportAlgorithm algorithm = NativeModel::Bridge::PTP_DEFAULT_RULES;
  NativeModel::PBToolType tool = NativeModel::DRAG_KNIFE_TT;
  bool bladeAngleKnown = false;
};

// The device's own state: its algorithm, tool and blade-angle flag.
CalibrationPathState DevicePathState(const BrivexDevice& device);

// Converts `path` into `vectors` (emptied first) with `state`, the device's blade angle
// and blade offset and the flattening tolerance 0.01; the device keeps the blade angle
// the path ends with, no longer known. Sends the vectors with `state`'s algorithm, then
// waits until the machine is ready again. A PBBridgeError code (-23 when the mat went).
int SendCalibrationPath(IInteraction& job, BrivexDevice& device, const std::string& path,
                        const CalibrationPathState& state, NativeModel::Bridge::PBDrawVectors& vectors);

// The pressure the tool settings last applied: grams, encoder counts and the position
// in millimetres.
struct AppliedPressure {
  int grams = 0;
  int encoderCounts = 0;
  double millimeters = 0.0;
};
AppliedPressure LastAppliedPressure(const BrivexDevice& device);
