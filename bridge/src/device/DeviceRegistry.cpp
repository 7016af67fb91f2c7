// The current-device pointer under the device mutex.
#include "device/DeviceRegistry.h"

#include <mutex>

namespace {

std::mutex& DeviceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<BrivexDevice>& Current() {
  static std::shared_ptr<BrivexDevice> device;
  return device;
}

}  // namespace

std::shared_ptr<BrivexDevice> GetCurrentDevice() {
  std::lock_guard<std::mutex> lock(DeviceMutex());
  return Current();
}

void SetCurrentDevice(std::shared_ptr<BrivexDevice> device) {
  std::lock_guard<std::mutex> lock(DeviceMutex());
  Current() = std::move(device);
}
