// The USB HID devices connected to this computer, through hidapi's hidraw backend.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct HidDeviceInfo {
  int productId = 0;
  // The USB location id (UsbLocationId) of the device; none when it is not on USB or
  // its place cannot be read.
  std::optional<int32_t> locationId;
  // The hidraw device node.
  std::string path;
};

// The HID devices of one vendor id; empty when there are none or HID cannot be used.
std::vector<HidDeviceInfo> ListHidDevices(int vendorId);

}  // namespace platform
