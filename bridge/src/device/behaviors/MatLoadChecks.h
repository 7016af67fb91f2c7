// The checks the sensor-loading machines (types 13 and 16) make before material
// feeds: the guides, support arms and clamp lever in the positions the mat mode and
// the material width need, the two pinch rollers where the material runs, and the
// sensor states the machine itself must see. The two position checks also fill the
// list the host shows the user: one entry per part, with its current and required
// position. They are the hooks of the software material load.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "NativeModel.Commands.pb.h"

class BrivexDevice;

struct MatLoadCheckInput {
  // 1 for matless material, else the host's PBMatMode.
  int matMode = 0;
  double materialWidth = 0.0;  // inches
  // Ten records as the machine's sensor-state command gives them; the switches read
  // 1 (engaged) or 0 (disengaged).
  NativeModel::Bridge::PBReadEdgeSensorCommand sensorStates;
  // The envelope's list the checks rewrite; not owned.
  NativeModel::Bridge::PBMatLoadDeviceState* deviceState = nullptr;
  // The pinch-arm positions, for the roller check only.
  float firstPinchArm = 0.0F;
  float secondPinchArm = 0.0F;
};

// True when guides, support arms and clamp lever are all in position. Without the
// machine's switch records nothing is written and the answer is false.
bool CheckGuidePositions(const MatLoadCheckInput& input);
// True when the guide check passes and both pinch rollers are within half an inch of
// where the material runs; appends the two roller entries.
bool CheckPinchRollerPositions(const MatLoadCheckInput& input);
// Sends the sensor states the machine must see before it feeds (command 55); false at
// the first that cannot be made or is refused.
bool SetRequiredLoadSensorStates(BrivexDevice& device, int matMode, double materialWidth);
