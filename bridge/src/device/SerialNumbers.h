// Machine serial numbers. Cutting machines keep theirs in persistent memory (indexes
// 81 to 84, three characters each, character 3k in bits 0-7 of index 81+k); heat
// presses answer over their own exchange; cart adapters and unit devices get fixed
// texts. Whatever the source, a serial is checked against the letters its machine
// type's serials begin with and replaced by the type's template when it does not fit.
// The device's open reads the serial; writing one, which only the host's requests do,
// is above (operations/SerialNumberWrite.h).
#pragma once

#include <cstddef>
#include <string>

#include "base/PrintableText.h"

class BrivexDevice;

// A cutting machine's serial: 12 characters in indexes 81 to 84, three to an index.
inline constexpr size_t kCutterSerialLength = 12;
inline constexpr int kSerialIndexCount = 4;
inline constexpr int kCharactersPerIndex = 3;

// Codes: 1, -2 not supported, -8 a serial under 12 characters, -10 no device.
int ReadDeviceSerial(BrivexDevice* device);

void NormalizeSerialForMachineType(int machineType, int refreshType, std::string& serial);
void NormalizeCutterSerial(int machineType, int refreshType, std::string& serial);
// The template serial of a cutting machine type; `serial` is left alone for other types.
void TemplateSerialForMachineType(int machineType, int refreshType, std::string& serial);
