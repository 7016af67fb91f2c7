// One connectable machine as the transports see it: what enumeration found and what a
// transport worker needs to open it, with the outcome of the last open.
#pragma once

#include <cstdint>
#include <string>

// Transport kinds of IODeviceInfo::kind.
inline constexpr int32_t kSerialTransport = 0;
inline constexpr int32_t kHidTransport = 1;
inline constexpr int32_t kBluetoothTransport = 2;

struct IODeviceInfo {
  // The name the device is known and opened by: "USB: " and the serial port's path (or
  // the device's platform id), "HID:" and the decimal location id, or the paired
  // Bluetooth device's name.
  std::string key;
  int32_t kind = kSerialTransport;
  // The HID location id; 0 for the other kinds.
  int32_t port = 0;
  int32_t productId = 0;
  // The ids in lower-case hexadecimal without prefix or leading zeros.
  std::string productIdText;
  int32_t vendorId = 0;
  std::string vendorIdText;
  // The serial port's device file (serial kind only).
  std::string portPath;
  // HID only: every buffer written begins with a report-id byte that is not sent as
  // report data.
  bool useReportOffset = false;
  // The PBBridgeError of the last open: 1 until an open fails.
  int32_t status = 1;
};
