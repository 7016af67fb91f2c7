// USB devices and their serial ports from udev: the devices of subsystem "usb" and
// type "usb_device", and the tty devices whose parent is one of their interfaces.
#include "platform/UsbDevices.h"

#include <stdexcept>

#include "Udev.h"

namespace platform {
namespace {

// Builds the list of USB devices with their ids, location and tty nodes. ListUsbDevices first
// groups the tty nodes by the syspath of their USB device, then walks the devices and looks each
// one up by that same syspath. UsbLocationId packs the bus and port path into 32 bits and hashes
// paths that do not fit. A udev enumeration that cannot be created or scanned throws, while a
// device that cannot be opened or lacks its vendor or product id is skipped.
constexpr int kPortDigits = 6;
constexpr int kLargestPortDigit = 15;

// The tty nodes of every USB interface, by the interface's usb_device syspath.
std::map<std::string, std::map<int, std::string>> SerialPortsByDevice(struct ::udev* context) {
  std::map<std::string, std::map<int, std::string>> ports;
  udev::Enumerate enumerate(udev_enumerate_new(context));
  if (!enumerate) throw std::runtime_error("udev: cannot list serial ports");
  udev_enumerate_add_match_subsystem(enumerate.get(), "tty");
  if (udev_enumerate_scan_devices(enumerate.get()) < 0) throw std::runtime_error("udev: cannot list serial ports");
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    udev::Device tty(udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
    if (!tty) continue;
    const char* node = udev_device_get_devnode(tty.get());
    // Parents belong to the child; they are not released separately.
    udev_device* interface = udev_device_get_parent_with_subsystem_devtype(tty.get(), "usb", "usb_interface");
    if (node == nullptr || interface == nullptr) continue;
    udev_device* device = udev_device_get_parent_with_subsystem_devtype(interface, "usb", "usb_device");
    const std::optional<long> number = udev::NumberAttribute(interface, "bInterfaceNumber", 16);
    if (device == nullptr || !number) continue;
    // The interface number was read as hex, so "0a" becomes key 10, and a second tty on the same
    // interface replaces the first. Assigning copies the node text, which belongs to tty and goes
    // away with it.
    ports[udev_device_get_syspath(device)][static_cast<int>(*number)] = node;
  }
  return ports;
}

uint32_t PathHash(const std::string& text) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

}  // namespace

// The low byte of the bus number fills the top eight bits, and each port takes one hex digit below
// it, the port nearest the bus highest. Bus 1 with "2.3" gives 0x01000000 | 2 << 20 | 3 << 16 =
// 0x01230000.
int32_t UsbLocationId(int busNumber, const std::string& portPath) {
  uint32_t id = static_cast<uint32_t>(busNumber & 0xFF) << 24;
  int shift = 24;
  bool fits = !portPath.empty();
  size_t start = 0;
  // With <=, a trailing dot yields one more, empty piece, which is refused; otherwise start ends
  // at size + 1 and the loop stops.
  while (fits && start <= portPath.size()) {
    const size_t dot = std::min(portPath.find('.', start), portPath.size());
    const std::string digits = portPath.substr(start, dot - start);
    int port = 0;
    // At most two decimal digits reach stoi, so it cannot throw.
    fits = !digits.empty() && digits.size() <= 2 && digits.find_first_not_of("0123456789") == std::string::npos;
    if (fits) port = std::stoi(digits);
    shift -= 4;
    // A seventh port would bring shift to -4, below the limit of 24 - 4 * 6 = 0, and is refused
    // before the shift is used.
    fits = fits && port >= 1 && port <= kLargestPortDigit && shift >= 24 - 4 * kPortDigits;
    if (fits) id |= static_cast<uint32_t>(port) << shift;
    start = dot + 1;
  }
  // Digits set before the misfit are wiped, so the low 24 bits come from the hash alone and the
  // bus byte stays.
  if (!fits) id = (id & 0xFF000000u) | (PathHash(portPath) & 0x00FFFFFFu);
  return static_cast<int32_t>(id);
}

std::vector<UsbDeviceInfo> ListUsbDevices() {
  udev::Context context(udev_new());
  if (!context) throw std::runtime_error("udev: cannot read the device tree");
  const auto ports = SerialPortsByDevice(context.get());

  udev::Enumerate enumerate(udev_enumerate_new(context.get()));
  if (!enumerate) throw std::runtime_error("udev: cannot list USB devices");
  udev_enumerate_add_match_subsystem(enumerate.get(), "usb");
  udev_enumerate_add_match_property(enumerate.get(), "DEVTYPE", "usb_device");
  if (udev_enumerate_scan_devices(enumerate.get()) < 0) throw std::runtime_error("udev: cannot list USB devices");

  std::vector<UsbDeviceInfo> devices;
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    udev::Device device(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
    if (!device) continue;  // unplugged meanwhile
    const std::optional<long> vendor = udev::NumberAttribute(device.get(), "idVendor", 16);
    const std::optional<long> product = udev::NumberAttribute(device.get(), "idProduct", 16);
    const std::optional<int32_t> location = udev::UsbDeviceLocation(device.get());
    if (!vendor || !product) continue;
    UsbDeviceInfo info;
    info.vendorId = static_cast<int>(*vendor);
    info.productId = static_cast<int>(*product);
    // 0 stands for an unknown place; root hubs get it too and stay in the list.
    info.locationId = location.value_or(0);
    const auto found = ports.find(udev_device_get_syspath(device.get()));
    if (found != ports.end()) info.serialPorts = found->second;
    devices.push_back(std::move(info));
  }
  return devices;
}

}  // namespace platform
