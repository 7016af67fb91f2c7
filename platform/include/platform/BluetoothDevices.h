// The Bluetooth devices paired with this computer, as the Bluetooth daemon (BlueZ)
// knows them over the system bus.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct PairedBluetoothDevice {
  std::string name;
  // "00:11:22:33:44:55"
  std::string address;
};

// The paired devices that have a name, in the daemon's order. Empty, without delay
// beyond a short bus time-out, when there is no system bus, no daemon or no adapter;
// never throws.
std::vector<PairedBluetoothDevice> ListPairedBluetoothDevices();
// Their names.
std::vector<std::string> ListPairedBluetoothNames();

}  // namespace platform
