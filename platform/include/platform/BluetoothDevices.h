// The Bluetooth devices paired with this computer, as the Bluetooth daemon (BlueZ)
// knows them over the system bus.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The names of the paired devices, in the daemon's order. Empty, without delay beyond
// a short bus time-out, when there is no system bus, no daemon or no adapter; never
// throws.
std::vector<std::string> ListPairedBluetoothNames();

}  // namespace platform
