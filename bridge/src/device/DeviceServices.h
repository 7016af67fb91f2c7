// What the device layer calls in cut-path planning, the layer above it: the tool motion
// settings of a tool, the conversion of path text to draw vectors and the draw-vector
// sender. Cut-path planning installs its entries once at start (InstallCutPathServices,
// through UpdateDeviceServices); until it does, the device operations answer the
// fallback noted at each entry, so a missing module shows as "not supported" and never
// as work done. Everything the device layer needs of its own modules it calls directly.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "NativeModel.Bridge.pb.h"
#include "NativeModel.Commands.pb.h"

class BrivexDevice;
class RunningJob;

// The current tool values a tool's settings give (cut-path planning's tool rules).
struct ToolMotionSettings {
  int headSelector = 0;
  int toolAction = 0;
  int cuttingToolFlag = 0;
  NativeModel::PBToolType toolType = NativeModel::DRAG_KNIFE_TT;
  NativeModel::PBArtType lineType = NativeModel::CUT_ART_TYPE;
  int toolSelector = 0;
  NativeModel::Bridge::PBPathToPointsExportAlgorithm algorithm = NativeModel::Bridge::PTP_DEFAULT_RULES;
  double toolOffset = 0.0;
};

// A strategy that hands a batch of draw vectors to a device; a PBBridgeError code.
using DrawVectorSender =
    std::function<int(BrivexDevice* device, RunningJob* interaction, NativeModel::Bridge::PBDrawVectors& vectors)>;

struct DeviceServices {
  // Fallback: ApplyToolSettings answers -2.
  std::function<ToolMotionSettings(int machineType, const NativeModel::Bridge::PBToolInfo& tool)>
      computeToolMotionSettings;
  // Path text in points to draw vectors (the output emptied first). Fallback:
  // DrawPathOnDevice answers -2.
  std::function<void(const std::string& path, int flag, double& bladeAngle, bool& bladeAngleKnown,
                     NativeModel::Bridge::PBPathToPointsExportAlgorithm& algorithm, NativeModel::PBToolType& tool,
                     double bladeOffset, double tolerance, NativeModel::Bridge::PBDrawVectors& out, int machineType)>
      appendDrawVectors;
  // Collects and sends vectors through `sender`. Fallback: nothing can be pending, so
  // the end-of-motion wait has nothing to flush; DrawPathOnDevice answers -2.
  std::function<int(BrivexDevice* device, RunningJob* interaction, NativeModel::Bridge::PBDrawVectors& vectors,
                    NativeModel::Bridge::PBPathToPointsExportAlgorithm algorithm, bool reverse, int bladeAlignMode,
                    bool flush, int bladeAlignRepeat, const DrawVectorSender& sender)>
      sendDrawVectors;
  DrawVectorSender defaultDrawVectorSender;
};

// Changes the installed entries; readers that took the table before keep theirs.
void UpdateDeviceServices(const std::function<void(DeviceServices&)>& change);
// The installed entries (never null).
std::shared_ptr<const DeviceServices> CurrentDeviceServices();
