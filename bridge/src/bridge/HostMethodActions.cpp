// Method-action operations on the device layer and cut-path planning.
#include "bridge/HostMethodActions.h"

#include <memory>

#include "bridge/BridgeCallbacks.h"
#include "cutpath/PathToDrawVectors.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/RawCommand.h"
#include "interaction/InteractionManager.h"

namespace {

// Squared points: the flattening the host's preview is drawn with.
constexpr double kPreviewFlatteningTolerance = 0.01;

}  // namespace

// Without an interaction manager the answer is false and the record stays as the caller passed it.
bool GetOpenDeviceForHost(NativeModel::Bridge::PBBrivexDeviceSerialized& record) {
  InteractionManager* manager = InteractionManager::Instance();
  return manager != nullptr && manager->GetOpenDeviceRecord(record);
}

void EnumerateForHost(NativeModel::Bridge::PBCommonBridge& envelope) {
  if (const auto enumerate = StoredBridgeCallbacks().enumerateDevices) enumerate(envelope);
}

// The command works on its own copy of the request. Only a successful run replaces the caller's
// message, so with no open device, or after a failure, it comes back exactly as it was sent.
void ExecuteRawCommand(NativeModel::Bridge::PBRawCommandRequestResponse& request) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return;
  // The command gets a raw pointer, and the shared pointer above keeps the device alive until the
  // command is gone.
  RawCommand command(device.get());
  command.Message() = request;
  if (command.Execute()) request = command.Message();
}

void DrawDeviceCutPath(const std::string& path, double bladeOffset, int algorithm,
                       NativeModel::Bridge::PBCommonBridge& envelope) {
  PathToDrawVectors(path, bladeOffset, algorithm, envelope, kPreviewFlatteningTolerance);
}
