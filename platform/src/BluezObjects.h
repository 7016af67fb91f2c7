// Reading BlueZ's objects off the system bus: the object tree GetManagedObjects
// answers, and the Device1 properties that the tree, InterfacesAdded and
// PropertiesChanged carry. Shared by the paired-device listing and discovery.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SdBus.h"

namespace platform::bluez {

// A daemon that does not answer within this long counts as absent: listing or finding
// machines must not hang on a stuck Bluetooth stack.
inline constexpr uint64_t kCallTimeoutMicroseconds = 2'000'000;

inline constexpr const char* kService = "org.bluez";
inline constexpr const char* kAdapterInterface = "org.bluez.Adapter1";
inline constexpr const char* kDeviceInterface = "org.bluez.Device1";

// The Device1 properties the bridge uses; each is set only when the message had it.
struct DeviceProperties {
  std::optional<bool> paired;
  std::optional<std::string> name;
  std::optional<std::string> address;
  // RSSI is only present while the device answers an inquiry.
  bool hasRssi = false;
};

struct BluezObject {
  std::string path;
  bool isAdapter = false;
  bool isDevice = false;
  DeviceProperties device;
};

// Reads an a{sv} of Device1 properties.
bool ReadDeviceProperties(const sdbus::Api& api, sdbus::Message* message, DeviceProperties& device);
// Reads the a{sa{sv}} of one object's interfaces into `object` (its path is not read).
bool ReadInterfaces(const sdbus::Api& api, sdbus::Message* message, BluezObject& object);
// The daemon's whole object tree; none when the daemon does not answer.
std::optional<std::vector<BluezObject>> ManagedObjects(const sdbus::SystemBus& bus);

}  // namespace platform::bluez
