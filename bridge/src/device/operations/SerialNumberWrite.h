// Writing a machine's serial number, as the host's device command and the heat-press
// firmware update do; reading and normalising serials is below (../SerialNumbers.h).
#pragma once

#include <string>

class BrivexDevice;

// Writes and commits 81 to 84 on the device; nothing is sent for a serial under 12
// characters. Heat presses of the application modes write over their own exchange.
// Codes: 1, -2 not supported, -8 a serial under 12 characters, -10 no device.
int WriteSerialNumber(BrivexDevice* device, const std::string& serial);
