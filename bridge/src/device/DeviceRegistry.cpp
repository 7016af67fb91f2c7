// The registry's map, current device and lock.
#include "device/DeviceRegistry.h"

#include <mutex>
#include <vector>

#include "NativeModel.Machines.pb.h"
#include "device/BrivexDevice.h"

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

}  // namespace

// Answers null for a device that is not a Bluetooth module and for a module that is no
// IInnerDeviceHolder, so callers must expect null.
std::shared_ptr<BrivexDevice> IdentifiedInnerDevice(const BrivexDevice& device) {
  if (device.MachineType() != NativeModel::BLUETOOTH_MODULE_MT) return nullptr;
  const auto* front = dynamic_cast<const IInnerDeviceHolder*>(&device);
  return front != nullptr ? front->GetInnerDevice() : nullptr;
}

// A Bluetooth module set as current is seen through: callers get its inner device, or null when
// there is none, though the module stays stored as current. The lock covers only the pointer copy;
// device methods are called after it is released.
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

void ChangeRegisteredDevices(
    const std::function<void(DeviceMap& devices, const std::shared_ptr<BrivexDevice>& current)>& change) {
  Registry& registry = State();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Runs under the registry's lock, which is not recursive, so the callback must not call
  // GetCurrentDevice, FindDeviceByName or another function here that takes it.
  change(registry.devices, registry.current);
}

std::vector<std::shared_ptr<BrivexDevice>> ReleaseRegisteredDevices(bool forget) {
  Registry& registry = State();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Collected before the map may be cleared; the returned pointers keep the devices alive for the
  // caller. The current device is dropped whether or not `forget` is set.
  std::vector<std::shared_ptr<BrivexDevice>> devices = RegisteredDevices(registry);
  registry.current.reset();
  if (forget) registry.devices.clear();
  return devices;
}
