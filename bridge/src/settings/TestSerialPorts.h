// The test setting BRIVEX_BRIDGE_TEST_SERIAL_PORTS: serial ports that device listing
// adds as if a USB machine with those ids offered them, so that a fake machine on a
// pseudo-terminal is found and opened like a real one. Empty by default.
//
// Form: comma-separated entries "path:vid:pid", the ids in hexadecimal (one to four
// digits), the path absolute. Entries of another form are ignored.
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kTestSerialPortsVariable = "BRIVEX_BRIDGE_TEST_SERIAL_PORTS";

struct TestSerialPort {
  std::string path;
  int vendorId = 0;
  int productId = 0;
};

std::vector<TestSerialPort> ParseTestSerialPorts(const std::string& text);
// The entries of the environment's setting.
std::vector<TestSerialPort> TestSerialPortsSetting();

// The test setting BRIVEX_BRIDGE_TEST_BLUETOOTH_PORTS: Bluetooth devices that device
// listing adds as paired, each reached through the RFCOMM worker on a Unix-domain
// stream socket in place of the channel, so that a fake machine listening there is
// found and opened as over Bluetooth. Empty by default.
//
// Form: comma-separated entries "name:path", the name without colons, the path
// absolute. Entries of another form are ignored.
inline constexpr const char* kTestBluetoothPortsVariable = "BRIVEX_BRIDGE_TEST_BLUETOOTH_PORTS";

struct TestBluetoothPort {
  std::string name;
  std::string path;
};

std::vector<TestBluetoothPort> ParseTestBluetoothPorts(const std::string& text);
std::vector<TestBluetoothPort> TestBluetoothPortsSetting();
