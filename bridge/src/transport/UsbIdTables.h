// The USB ids that make a device a machine: the machines' own vendor id, the vendor id
// of the USB-to-serial bridge chip some of them use, and the two id tables device
// listing searches, one for machines that offer a serial port and one for machines in
// HID mode (and the heat presses).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The machines' own USB vendor id (0x20d3), shared by listing and identification.
inline constexpr int32_t BrivexUsbVendorId = 8403;
// The vendor id of the USB-to-serial bridge chip (0x10c4).
inline constexpr int32_t kUsbSerialBridgeVendorId = 4292;

struct UsbIdEntry {
  int32_t vendorId = 0;
  int32_t productId = 0;
  // Copied into the listed device's IODeviceInfo.
  bool useReportOffset = false;
};

// The ten machines that offer a serial port.
std::vector<UsbIdEntry> SerialModeUsbIds();
// The ten machines in HID mode (report offset), then the heat presses.
std::vector<UsbIdEntry> HidModeUsbIds();

// The first row with both ids; a row of zeros (vendor id below 1) when there is none.
UsbIdEntry FindUsbIdEntry(const std::vector<UsbIdEntry>& table, int32_t vendorId, int32_t productId);

// Whether buffers written to a device of this product id start with a report-id byte:
// the machines in HID mode.
bool ProductUsesReportOffset(int32_t productId);

// An id in lower-case hexadecimal without prefix or leading zeros (33485 is "82cd").
std::string UsbIdText(int32_t id);
