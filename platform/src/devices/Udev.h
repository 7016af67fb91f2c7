// Small owners for libudev objects and the reads the USB and HID listings share.
#pragma once

#include <libudev.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::udev {

struct ContextRelease {
  void operator()(struct ::udev* context) const { udev_unref(context); }
};
struct EnumerateRelease {
  void operator()(udev_enumerate* enumerate) const { udev_enumerate_unref(enumerate); }
};
struct DeviceRelease {
  void operator()(udev_device* device) const { udev_device_unref(device); }
};
using Context = std::unique_ptr<struct ::udev, ContextRelease>;
using Enumerate = std::unique_ptr<udev_enumerate, EnumerateRelease>;
using Device = std::unique_ptr<udev_device, DeviceRelease>;

// A sysfs attribute as text; none when the device does not have it.
std::optional<std::string> Attribute(udev_device* device, const char* name);
// A sysfs attribute read as a number in `base`; none when absent or not a number.
std::optional<long> NumberAttribute(udev_device* device, const char* name, int base);

// The location id of a device of type "usb_device", from its bus number and port path;
// none for root hubs and devices whose place cannot be read.
std::optional<int32_t> UsbDeviceLocation(udev_device* usbDevice);

}  // namespace platform::udev
