// The installed services, swapped whole so a reader never sees half a table.
#include "device/DeviceServices.h"

#include <mutex>

namespace {

std::mutex& ServicesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const DeviceServices>& InstalledServices() {
  static std::shared_ptr<const DeviceServices> services = std::make_shared<const DeviceServices>();
  return services;
}

}  // namespace

// The mutex stays locked while the callback runs and is not recursive, so the callback must not
// call this function or CurrentDeviceServices, or it deadlocks. It edits a copy, so a callback
// that throws leaves the installed table as it was.
void UpdateDeviceServices(const std::function<void(DeviceServices&)>& change) {
  std::lock_guard<std::mutex> lock(ServicesMutex());
  auto replacement = std::make_shared<DeviceServices>(*InstalledServices());
  change(*replacement);
  InstalledServices() = std::move(replacement);
}

std::shared_ptr<const DeviceServices> CurrentDeviceServices() {
  std::lock_guard<std::mutex> lock(ServicesMutex());
  return InstalledServices();
}
