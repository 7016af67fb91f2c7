// Paired Bluetooth devices from BlueZ's object tree: every object with an
// org.bluez.Device1 interface whose Paired property is true gives its Name and Address.
#include "platform/BluetoothDevices.h"

#include "BluezObjects.h"

namespace platform {

std::vector<PairedBluetoothDevice> ListPairedBluetoothDevices() {
  std::vector<PairedBluetoothDevice> devices;
  sdbus::SystemBus bus(bluez::kCallTimeoutMicroseconds);
  for (const bluez::BluezObject& object : bluez::ManagedObjects(bus).value_or(std::vector<bluez::BluezObject>{})) {
    if (!object.isDevice || !object.device.paired.value_or(false) || !object.device.name) continue;
    devices.push_back({*object.device.name, object.device.address.value_or("")});
  }
  return devices;
}

std::vector<std::string> ListPairedBluetoothNames() {
  std::vector<std::string> names;
  for (PairedBluetoothDevice& device : ListPairedBluetoothDevices()) names.push_back(std::move(device.name));
  return names;
}

}  // namespace platform
