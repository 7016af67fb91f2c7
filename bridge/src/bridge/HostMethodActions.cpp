// Method-action operations on the device layer.
#include "bridge/HostMethodActions.h"

#include <memory>

#include "bridge/BridgeCallbacks.h"
#include "device/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceLifecycle.h"
#include "device/DeviceListRefresh.h"
#include "device/DeviceRegistry.h"
#include "device/RawCommand.h"
#include "interaction/InteractionManager.h"

bool GetOpenDeviceForHost(NativeModel::Bridge::PBBrivexDeviceSerialized& record) {
  InteractionManager* manager = InteractionManager::Instance();
  return manager != nullptr && manager->GetOpenDeviceRecord(record);
}

void ReopenOrCloseDevice(const NativeModel::Bridge::PBBrivexDeviceSerialized& record, bool close, bool powerCycle) {
  const std::shared_ptr<BrivexDevice> current = GetCurrentDevice();
  if (current && powerCycle && !current->IsUnitDevice()) PowerCycleDevice(*current);
  if (!close && !powerCycle && !record.key().empty()) {
    if (current) return;
    SetBridgeRunning(true);
    NativeModel::Bridge::PBCommonBridge scratch;
    if (RefreshDeviceList(scratch, false, StoredBridgeCallbacks().enumerateDevices) == 1 && IsBridgeRunning()) {
      OpenDeviceByName(record.key());
    }
    return;
  }
  if (current && !current->Record().key().empty()) CloseAllDevices(true);
}

void EnumerateForHost(NativeModel::Bridge::PBCommonBridge& envelope) {
  RefreshDeviceList(envelope, false, StoredBridgeCallbacks().enumerateDevices);
}

void ExecuteRawCommand(NativeModel::Bridge::PBRawCommandRequestResponse& request) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return;
  RawCommand command(device.get());
  command.Message() = request;
  if (command.Execute()) request = command.Message();
}
