// The registry's map, current device and lock.
#include "device/DeviceRegistry.h"

#include <mutex>
#include <vector>

#include "NativeModel.BridgeEnums.pb.h"
#include "NativeModel.Machines.pb.h"
#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceLifecycle.h"
#include "device/TransportAccess.h"
#include "device/channel/ChannelState.h"
#include "device/log/DeviceTrafficLog.h"

namespace nb = NativeModel::Bridge;

namespace {

struct Registry {
  std::mutex mutex;
  DeviceMap devices;
  std::shared_ptr<BrivexDevice> current;
};

Registry& State() {
  static Registry registry;
  return registry;
}

// The devices in key order, taken under the lock so they can be closed outside it.
std::vector<std::shared_ptr<BrivexDevice>> RegisteredDevices(Registry& registry) {
  std::vector<std::shared_ptr<BrivexDevice>> devices;
  for (const auto& entry : registry.devices) {
    if (entry.second) devices.push_back(entry.second);
  }
  return devices;
}

// Clears the current device, then closes every device with notify.
void CloseEveryDevice(bool forget) {
  std::vector<std::shared_ptr<BrivexDevice>> devices;
  {
    Registry& registry = State();
    std::lock_guard<std::mutex> lock(registry.mutex);
    devices = RegisteredDevices(registry);
    registry.current.reset();
    if (forget) registry.devices.clear();
  }
  for (const auto& device : devices) CloseDevice(*device, true);
}

}  // namespace

std::shared_ptr<BrivexDevice> IdentifiedInnerDevice(const BrivexDevice& device) {
  if (device.MachineType() != NativeModel::BLUETOOTH_MODULE_MT) return nullptr;
  const auto* front = dynamic_cast<const IInnerDeviceHolder*>(&device);
  return front != nullptr ? front->GetInnerDevice() : nullptr;
}

std::shared_ptr<BrivexDevice> GetCurrentDevice() {
  std::shared_ptr<BrivexDevice> current;
  {
    Registry& registry = State();
    std::lock_guard<std::mutex> lock(registry.mutex);
    current = registry.current;
  }
  if (!current || current->MachineType() != NativeModel::BLUETOOTH_MODULE_MT) return current;
  return IdentifiedInnerDevice(*current);
}

void SetCurrentDevice(std::shared_ptr<BrivexDevice> device) {
  Registry& registry = State();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.current = std::move(device);
}

std::shared_ptr<BrivexDevice> FindDeviceByName(const std::string& name) {
  Registry& registry = State();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const auto found = registry.devices.find(name);
  return found == registry.devices.end() ? nullptr : found->second;
}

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

void ChangeRegisteredDevices(
    const std::function<void(DeviceMap& devices, const std::shared_ptr<BrivexDevice>& current)>& change) {
  Registry& registry = State();
  std::lock_guard<std::mutex> lock(registry.mutex);
  change(registry.devices, registry.current);
}

void ShutdownDeviceRegistry() { CloseEveryDevice(true); }
