// Machine serial numbers. Cutting machines keep theirs in persistent memory (indexes
// 81 to 84, three characters each, character 3k in bits 0-7 of index 81+k); heat
// presses answer over their own exchange; cart adapters and unit devices get fixed
// texts. Whatever the source, a serial is checked against the letters its machine
// type's serials begin with and replaced by the type's template when it does not fit.
#pragma once

#include <string>

#include "base/PrintableText.h"

class BrivexDevice;

// Codes: 1, -2 not supported, -8 a serial under 12 characters, -10 no device.
int ReadDeviceSerial(BrivexDevice* device);
// Writes and commits 81 to 84 on the device; nothing is sent for a serial under 12
// characters. Heat presses of the application modes write over their own exchange.
int WriteSerialNumber(BrivexDevice* device, const std::string& serial);

void NormalizeSerialForMachineType(int machineType, int refreshType, std::string& serial);
void NormalizeCutterSerial(int machineType, int refreshType, std::string& serial);
// The template serial of a cutting machine type; `serial` is left alone for other types.
void TemplateSerialForMachineType(int machineType, int refreshType, std::string& serial);
