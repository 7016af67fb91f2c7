// Repairing the settings of the Bluetooth module that machines of types 14 and 15 carry
// behind their USB connection: the machine is switched to pass bytes to the module,
// the module is spoken to in its own text command language ("$$$" into command mode,
// "G.." queries answered by values, "S.." settings answered "AOK", "R,1" reboot), its
// options and advertised name are set, and persistent value 137 records that the
// repair was made, so that later openings skip it.
//
// Codes are PBBridgeError values: 1, -10 no device, -45 a module exchange failed;
// the persistent-value operations' negative results are passed on.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class BrivexDevice;
class UlmarBluetoothUARTCommand;

// The persistent value that records the repair, and the low-byte floor above which
// it counts as made.
inline constexpr uint16_t kBluetoothRepairMarkerIndex = 137;
inline constexpr uint32_t kBluetoothRepairMadeAbove = 31;

// The name each machine type's module advertises.
std::map<int, std::string> BluetoothModelNames();

// Sends `text`; success when no answer is expected, on a unit device, when the answer
// contains `expected` (with `contains`) or equals it ignoring case. Otherwise the
// `fallback` setting is sent and must be answered "AOK"; without one, -45.
int BluetoothModuleDialog(UlmarBluetoothUARTCommand& command, const std::string& text, const std::string& expected,
                          const std::string& fallback, bool contains);
// Enters command mode (once more at 115200 baud when the first try fails), asks the
// module's version and reboots it. `isRn4678` tells whether the version names the
// module these settings are for. A version answer without readable text is -45: a
// module that cannot say what it is must not be recorded as repaired.
int CheckBluetoothModule(BrivexDevice* device, bool& isRn4678);
// The whole rewrite: check, pass-through, settings, name, reboot, machine baud rate.
// A module of another kind is only rebooted (1).
int RewriteBluetoothModuleSettings(BrivexDevice* device);
// Repairs a USB-connected type-14 or type-15 machine's module unless the marker says
// it was repaired and `force` is not set; writes and commits the marker after a
// complete rewrite. Other machines and connections: 1 without traffic.
int FixBluetoothModuleSettings(BrivexDevice* device, bool force);
