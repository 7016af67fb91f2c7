// Attribute reads on udev devices.
#include "Udev.h"

#include <cerrno>
#include <cstdlib>

#include "platform/UsbDevices.h"

namespace platform::udev {

// Turns libudev's sysfs text into optional values. Numbers are parsed from the text read, and the
// location read takes busnum and devpath and hands both to UsbLocationId. An attribute that is
// absent, empty or malformed comes back as nullopt, so callers can tell it from a real zero.
std::optional<std::string> Attribute(udev_device* device, const char* name) {
  const char* value = udev_device_get_sysattr_value(device, name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<long> NumberAttribute(udev_device* device, const char* name, int base) {
  const std::optional<std::string> text = Attribute(device, name);
  if (!text || text->empty()) return std::nullopt;
  // strtol reports overflow through errno and never clears it, so a stale error would otherwise
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text->c_str(), &end, base);
  if (errno != 0 || end == text->c_str()) return std::nullopt;
  while (*end == '\n' || *end == ' ') ++end;
  if (*end != '\0') return std::nullopt;
  return value;
}

std::optional<int32_t> UsbDeviceLocation(udev_device* usbDevice) {
  const std::optional<long> bus = NumberAttribute(usbDevice, "busnum", 10);
  std::optional<std::string> ports = Attribute(usbDevice, "devpath");
  if (!bus || !ports) return std::nullopt;
  while (!ports->empty() && (ports->back() == '\n' || ports->back() == ' ')) ports->pop_back();
  // A root hub's devpath is "0": it is the bus itself, not a place on it.
  if (ports->empty() || *ports == "0") return std::nullopt;
  return UsbLocationId(static_cast<int>(*bus), *ports);
}

}  // namespace platform::udev
