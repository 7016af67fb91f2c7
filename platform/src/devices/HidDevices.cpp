// HID devices through hidapi (hidraw); each device's USB place is read from udev, from
// the usb_device above its hidraw node.
#include "platform/HidDevices.h"

#include <hidapi/hidapi.h>

#include <mutex>

#include "Hidapi.h"
#include "Udev.h"

namespace platform {

// Lists one vendor's HID devices with the USB location of each. hidapi supplies paths and product
// ids, and udev climbs from the hidraw node to the USB device above it. Ready() runs hid_init once
// per process and keeps the outcome, so a failed start is not retried and the list stays empty.
bool hidapi::Ready() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = hid_init() == 0; });
  return ready;
}

namespace {

std::optional<int32_t> LocationOfHidraw(struct ::udev* context, const std::string& path) {
  if (context == nullptr) return std::nullopt;
  const size_t slash = path.rfind('/');
  // udev looks up by kernel name: "/dev/hidraw3" becomes "hidraw3".
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  udev::Device hidraw(udev_device_new_from_subsystem_sysname(context, "hidraw", name.c_str()));
  if (!hidraw) return std::nullopt;
  // The parent is owned by hidraw: it must not be unreferenced, nor used after hidraw is gone.
  udev_device* usbDevice = udev_device_get_parent_with_subsystem_devtype(hidraw.get(), "usb", "usb_device");
  if (usbDevice == nullptr) return std::nullopt;
  return udev::UsbDeviceLocation(usbDevice);
}

}  // namespace

std::vector<HidDeviceInfo> ListHidDevices(int vendorId) {
  std::vector<HidDeviceInfo> devices;
  // hidapi treats vendor 0 as a wildcard, and the cast below would cut 0x10001 to 1.
  if (vendorId <= 0 || vendorId > 0xFFFF || !hidapi::Ready()) return devices;
  hid_device_info* list = hid_enumerate(static_cast<unsigned short>(vendorId), 0);
  udev::Context context(udev_new());
  for (const hid_device_info* info = list; info != nullptr; info = info->next) {
    if (info->path == nullptr) continue;
    HidDeviceInfo device;
    device.productId = info->product_id;
    device.path = info->path;
    device.locationId = LocationOfHidraw(context.get(), device.path);
    devices.push_back(std::move(device));
  }
  hid_free_enumeration(list);
  return devices;
}

}  // namespace platform
