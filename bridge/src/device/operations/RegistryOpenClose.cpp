// Opening a device by its key and closing every device: the registry's state (below)
// with the devices' own open and close.
#include "device/operations/RegistryOpenClose.h"

#include <memory>
#include <vector>

#include "NativeModel.BridgeEnums.pb.h"
#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/TransportAccess.h"
#include "device/channel/ChannelState.h"
#include "device/log/DeviceTrafficLog.h"
#include "device/operations/DeviceLifecycle.h"

namespace nb = NativeModel::Bridge;

namespace {

// Clears the current device, then closes every device with notify.
void CloseEveryDevice(bool forget) {
  for (const auto& device : ReleaseRegisteredDevices(forget)) CloseDevice(*device, true);
}

}  // namespace

int CloseAllDevices(bool notify) {
  if (notify) {
    const auto transport = CurrentBridgeTransport();
    if (transport->closeTransport) transport->closeTransport();
  }
  CloseEveryDevice(false);
  return nb::kSuccess;
}

int OpenDeviceByName(const std::string& name) {
  ResetByteCounters();
  SetTrafficLogFileGeneration(0);
  const std::shared_ptr<BrivexDevice> device = FindDeviceByName(name);
  if (!device) return nb::kUnableToFindDevice;

  const nb::PBBrivexDeviceSerialized& record = device->Record();
  StartDeviceTrafficLog(record.key(), record.connection_type(), record.serial(), record.device_type_enum(), 0);
  ResumeBridgeRunning();
  const int result = OpenDevice(*device);
  if (result != nb::kSuccess || !IsBridgeRunning()) {
    ClearDeviceTrafficLogPath();
    CloseEveryDevice(false);
    return result;
  }
  SetCurrentDevice(device);
  return result;
}

void ShutdownDeviceRegistry() { CloseEveryDevice(true); }
