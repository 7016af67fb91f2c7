// BlueZ's objects as sd-bus messages carry them.
#include "BluezObjects.h"

#include <cstring>

namespace platform::bluez {

// Reads nested D-Bus containers through the single read position each message keeps.
// ManagedObjects makes the call, ReadObjects takes the reply's objects in turn, ReadInterfaces
// goes through one object's interfaces, and ReadDeviceProperties through a device's properties. A
// reader enters the array, then its entries until entering returns 0, and must consume an entry's
// value whole before leaving it, since sd-bus refuses to exit a container with unread contents.
// The first failure returns false with the position left mid-message, so the caller can't go on
// reading from there.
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
    // Peeking gives the variant's inner signature without moving the read position, so a known
    // name with an unexpected type is skipped below instead of failing the read.
    if (api.messagePeekType(message, &type, &contents) < 0 || contents == nullptr) return false;
    const bool text = std::strcmp(contents, "s") == 0;
    if (std::strcmp(property, "Paired") == 0 && std::strcmp(contents, "b") == 0) {
      // sd-bus stores a D-Bus boolean as an int, so reading straight into a bool would write past
      // it.
      int paired = 0;
      if (api.messageRead(message, "v", "b", &paired) < 0) return false;
      device.paired = paired != 0;
    } else if ((std::strcmp(property, "Name") == 0 || std::strcmp(property, "Address") == 0) && text) {
      const char* value = nullptr;
      if (api.messageRead(message, "v", "s", &value) < 0) return false;
      // The condition above lets in two names only, so the first letter tells them apart. The
      // assignment copies the text, which belongs to the message.
      if (value != nullptr) (property[0] == 'N' ? device.name : device.address) = value;
    } else {
      if (std::strcmp(property, "RSSI") == 0) device.hasRssi = true;
      if (api.messageSkip(message, "v") < 0) return false;
    }
    if (api.messageExitContainer(message) < 0) return false;
  }
  return api.messageExitContainer(message) >= 0;
}

bool ReadInterfaces(const sdbus::Api& api, sdbus::Message* message, BluezObject& object) {
  if (api.messageEnterContainer(message, 'a', "{sa{sv}}") < 0) return false;
  for (;;) {
    const int entered = api.messageEnterContainer(message, 'e', "sa{sv}");
    if (entered < 0) return false;
    if (entered == 0) break;
    const char* interface = nullptr;
    if (api.messageReadBasic(message, 's', &interface) < 0 || interface == nullptr) return false;
    if (std::strcmp(interface, kDeviceInterface) == 0) {
      object.isDevice = true;
      if (!ReadDeviceProperties(api, message, object.device)) return false;
    } else {
      if (std::strcmp(interface, kAdapterInterface) == 0) object.isAdapter = true;
      if (api.messageSkip(message, "a{sv}") < 0) return false;
    }
    if (api.messageExitContainer(message) < 0) return false;
  }
  return api.messageExitContainer(message) >= 0;
}

namespace {

bool ReadObjects(const sdbus::Api& api, sdbus::Message* reply, std::vector<BluezObject>& objects) {
  if (api.messageEnterContainer(reply, 'a', "{oa{sa{sv}}}") < 0) return false;
  for (;;) {
    const int entered = api.messageEnterContainer(reply, 'e', "oa{sa{sv}}");
    if (entered < 0) return false;
    if (entered == 0) return true;
    const char* path = nullptr;
    if (api.messageReadBasic(reply, 'o', &path) < 0 || path == nullptr) return false;
    BluezObject object;
    object.path = path;
    if (!ReadInterfaces(api, reply, object)) return false;
    // Added only after its interfaces were read to the end, so an object cut short is dropped
    // whole.
    objects.push_back(std::move(object));
    if (api.messageExitContainer(reply) < 0) return false;
  }
}

}  // namespace

std::optional<std::vector<BluezObject>> ManagedObjects(const sdbus::SystemBus& bus) {
  if (bus.get() == nullptr) return std::nullopt;
  const sdbus::Api& api = bus.api();
  sdbus::Error error{nullptr, nullptr, 0};
  sdbus::Message* reply = nullptr;
  std::optional<std::vector<BluezObject>> objects;
  if (api.callMethod(bus.get(), kService, "/", "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", &error,
                     &reply, "") >= 0 &&
      reply != nullptr) {
    // Engaged before reading, so an empty tree gives an empty list while a failed call gives
    // nullopt.
    objects.emplace();
    // A tree cut short by a malformed entry still gives the objects read before it.
    ReadObjects(api, reply, *objects);
  }
  if (reply != nullptr) api.messageUnref(reply);
  api.errorFree(&error);
  return objects;
}

}  // namespace platform::bluez
