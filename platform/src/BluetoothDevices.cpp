// Paired Bluetooth device names from BlueZ's object tree: one GetManagedObjects call,
// then every object with an org.bluez.Device1 interface whose Paired property is true
// gives its Name.
#include "platform/BluetoothDevices.h"

#include <cstring>

#include "SdBus.h"

namespace platform {
namespace {

// A daemon that does not answer within this long counts as absent: listing machines
// must not hang on a stuck Bluetooth stack.
constexpr uint64_t kCallTimeoutMicroseconds = 2'000'000;

struct DeviceProperties {
  bool paired = false;
  bool named = false;
  std::string name;
};

// Reads the a{sv} of one Device1 interface.
bool ReadDeviceProperties(const sdbus::Api& api, sdbus::Message* message, DeviceProperties& device) {
  if (api.messageEnterContainer(message, 'a', "{sv}") < 0) return false;
  for (;;) {
    const int entered = api.messageEnterContainer(message, 'e', "sv");
    if (entered < 0) return false;
    if (entered == 0) break;
    const char* property = nullptr;
    if (api.messageReadBasic(message, 's', &property) < 0 || property == nullptr) return false;
    char type = 0;
    const char* contents = nullptr;
    if (api.messagePeekType(message, &type, &contents) < 0 || contents == nullptr) return false;
    if (std::strcmp(property, "Paired") == 0 && std::strcmp(contents, "b") == 0) {
      int paired = 0;
      if (api.messageRead(message, "v", "b", &paired) < 0) return false;
      device.paired = paired != 0;
    } else if (std::strcmp(property, "Name") == 0 && std::strcmp(contents, "s") == 0) {
      const char* name = nullptr;
      if (api.messageRead(message, "v", "s", &name) < 0) return false;
      device.named = name != nullptr;
      if (name != nullptr) device.name = name;
    } else if (api.messageSkip(message, "v") < 0) {
      return false;
    }
    if (api.messageExitContainer(message) < 0) return false;
  }
  return api.messageExitContainer(message) >= 0;
}

// Reads the a{sa{sv}} of one object; `device` is filled when it has Device1.
bool ReadInterfaces(const sdbus::Api& api, sdbus::Message* message, DeviceProperties& device, bool& isDevice) {
  if (api.messageEnterContainer(message, 'a', "{sa{sv}}") < 0) return false;
  for (;;) {
    const int entered = api.messageEnterContainer(message, 'e', "sa{sv}");
    if (entered < 0) return false;
    if (entered == 0) break;
    const char* interface = nullptr;
    if (api.messageReadBasic(message, 's', &interface) < 0 || interface == nullptr) return false;
    if (std::strcmp(interface, "org.bluez.Device1") == 0) {
      isDevice = true;
      if (!ReadDeviceProperties(api, message, device)) return false;
    } else if (api.messageSkip(message, "a{sv}") < 0) {
      return false;
    }
    if (api.messageExitContainer(message) < 0) return false;
  }
  return api.messageExitContainer(message) >= 0;
}

void ReadPairedNames(const sdbus::Api& api, sdbus::Message* reply, std::vector<std::string>& names) {
  if (api.messageEnterContainer(reply, 'a', "{oa{sa{sv}}}") < 0) return;
  for (;;) {
    if (api.messageEnterContainer(reply, 'e', "oa{sa{sv}}") <= 0) return;
    const char* path = nullptr;
    if (api.messageReadBasic(reply, 'o', &path) < 0) return;
    DeviceProperties device;
    bool isDevice = false;
    if (!ReadInterfaces(api, reply, device, isDevice)) return;
    if (isDevice && device.paired && device.named) names.push_back(device.name);
    if (api.messageExitContainer(reply) < 0) return;
  }
}

}  // namespace

std::vector<std::string> ListPairedBluetoothNames() {
  std::vector<std::string> names;
  sdbus::SystemBus bus(kCallTimeoutMicroseconds);
  if (bus.get() == nullptr) return names;
  const sdbus::Api& api = bus.api();
  sdbus::Error error{nullptr, nullptr, 0};
  sdbus::Message* reply = nullptr;
  if (api.callMethod(bus.get(), "org.bluez", "/", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", &error,
                     &reply, "") >= 0 &&
      reply != nullptr) {
    ReadPairedNames(api, reply, names);
  }
  if (reply != nullptr) api.messageUnref(reply);
  api.errorFree(&error);
  return names;
}

}  // namespace platform
