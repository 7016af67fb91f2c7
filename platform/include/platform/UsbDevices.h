// The USB devices connected to this computer, as the kernel's device tree (udev)
// shows them, with the serial ports their interfaces offer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

struct UsbDeviceInfo {
  int vendorId = 0;
  int productId = 0;
  // Where the device is plugged in, as a location id (UsbLocationId).
  int32_t locationId = 0;
  // The device node of each interface that is a serial port, by interface number.
  std::map<int, std::string> serialPorts;
};

// Every connected USB device (hubs included), in the kernel's order. Devices that
// vanish while they are listed are left out. Throws std::runtime_error when the device
// tree cannot be read at all.
std::vector<UsbDeviceInfo> ListUsbDevices();

// A 32-bit id of a USB port: the bus number in the top byte, then one hexadecimal digit
// per hub port from the root down ("1-2.3" on bus 1 is 0x01230000), so the id of one
// place stays the same across reconnections. A port path that does not fit that form
// (a port above 15, or more than six hubs deep) gets a hash of the path below the bus
// byte instead.
int32_t UsbLocationId(int busNumber, const std::string& portPath);

}  // namespace platform
