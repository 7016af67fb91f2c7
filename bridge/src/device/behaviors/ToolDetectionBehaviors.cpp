// The tool-detection behaviours.
#include "device/behaviors/ToolDetectionBehaviors.h"

#include "NativeModel.Bridge.pb.h"
#include "device/BrivexDevice.h"
#include "device/RunningJob.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace brivex::devices::behaviors {

int basic_tool_detection_behavior::Detect(RunningJob& interaction, BrivexDevice* device,
                                          const ToolDetectionRequest& request) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  if (!device->Record().machine().mat_loaded()) return nb::kMatExpected;
  // Both writes come after the mat check, so a refused call leaves the interaction's verified mark
  // and the device's tool state as they were.
  interaction.SetToolVerified(true);
  device->SetToolState(static_cast<nm::PBToolType>(interaction.ToolTypeAtLocation(request.lineType)));
  return nb::kSuccess;
}

int advanced_tool_detection_behavior::Detect(RunningJob& interaction, BrivexDevice* device,
                                             const ToolDetectionRequest& request) {
  // The interaction's step works on the current device, which is the one asked about.
  if (device == nullptr) return nb::kDeviceNotOpen;
  // The device is only tested for null here; the interaction's result code goes back unchanged.
  // The arguments are passed report first, the reverse of their order in ToolDetectionRequest.
  return interaction.VerifyToolAtLocation(request.report, request.lineType);
}

}  // namespace brivex::devices::behaviors
