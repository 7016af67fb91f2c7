// Method-action operations on the device layer.
#include "bridge/HostMethodActions.h"

#include <memory>

#include "bridge/BridgeCallbacks.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/RawCommand.h"
#include "interaction/InteractionManager.h"

bool GetOpenDeviceForHost(NativeModel::Bridge::PBBrivexDeviceSerialized& record) {
  InteractionManager* manager = InteractionManager::Instance();
  return manager != nullptr && manager->GetOpenDeviceRecord(record);
}

void EnumerateForHost(NativeModel::Bridge::PBCommonBridge& envelope) {
  if (const auto enumerate = StoredBridgeCallbacks().enumerateDevices) enumerate(envelope);
}

void ExecuteRawCommand(NativeModel::Bridge::PBRawCommandRequestResponse& request) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return;
  RawCommand command(device.get());
  command.Message() = request;
  if (command.Execute()) request = command.Message();
}
