// Reading and normalising machine serial numbers.
#include "device/SerialNumbers.h"

#include <array>
#include <string_view>

#include "device/BrivexDevice.h"
#include "device/DeviceOperations.h"
#include "device/DeviceTextHelpers.h"
#include "device/HeatPressExchange.h"
#include "device/PersistentValues.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr uint8_t kErasedByte = 0xFF;
// What erased serial memory reads as.
constexpr const char* kErasedSerial = "QYYMMDDI1234";

bool IsAmbrixAppModeType(int type) { return type == -114 || type == -112 || type == -110 || type == -108; }

// The fixed serial a unit device of a machine type reports.
std::string UnitDeviceSerial(int machineType) {
  switch (machineType) {
    case 12: return "V200101I1234";
    case 13: return "X200101I1234";
    case 14: return "M200101I1234";
    case 15: return "N200101I1234";
    case 16: return "Z200101I1234";
    case 19: return "D200101I1234";
    case -110: return "CMP000000I10000";
    case -101: return "H000000IU0000";
    default: return "Q200101I1234";
  }
}

// The letters a machine type's serials begin with; empty for types that accept any.
std::string_view AcceptedLeadingLetters(int machineType) {
  // Type 8 has a template serial but no entry here, so a long enough serial of that type is kept
  // whatever its first letter.
  switch (machineType) {
    case 7: return "E";
    case 9: return "I";
    case 10: return "S";
    case 11: return "PRTQ";
    case 12: return "V";
    case 13: return "X";
    case 14: return "MB";
    case 15: return "NO";
    case 16: return "Z";
    case 19: return "D";
    default: return "";
  }
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithAny(const std::string& serial, std::string_view letters) {
  // Case is ignored for the comparison only; an accepted serial keeps its lower-case letter.
  return !serial.empty() && letters.find(UpperAscii(serial[0])) != std::string_view::npos;
}

// Twelve characters from the four stored values, three from the low bytes of each.
std::string UnpackSerial(const std::array<uint32_t, kSerialIndexCount>& values) {
  std::string text;
  for (const uint32_t value : values) {
    // The low byte comes first and the top byte is dropped: 0x00303251 gives 0x51, 0x32, 0x30,
    // which is "Q20".
    for (int k = 0; k < kCharactersPerIndex; ++k) text.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
  }
  // The cast matters where char is signed, since 0xFF would then compare as -1 and never match.
  // Only the first character is tested.
  if (static_cast<uint8_t>(text[0]) == kErasedByte) return kErasedSerial;
  // Without a zero byte, find returns npos and the whole text is kept.
  return text.substr(0, text.find('\0'));
}

}  // namespace

void TemplateSerialForMachineType(int machineType, int refreshType, std::string& serial) {
  switch (machineType) {
    case 7: serial = "E200101I1234"; break;
    case 8: serial = "A200101I1234"; break;
    case 9: serial = "I200101I1234"; break;
    case 10: serial = "S200101I1234"; break;
    case 11:
      serial = refreshType == 2   ? "P200101I1234"
               : refreshType == 3 ? "R200101I1234"
               : refreshType == 4 ? "T200101I1234"
                                  : "Q200101I1234";
      break;
    case 12: serial = "V200101I1234"; break;
    case 13: serial = "X200101I1234"; break;
    case 14: serial = "M200101I1234"; break;
    case 15: serial = "N200101I1234"; break;
    case 16: serial = "Z200101I1234"; break;
    case 19: serial = "D200101I1234"; break;
    // Other types keep the serial they came with, so NormalizeCutterSerial can leave a short or
    // empty one in place for them.
    default: break;
  }
}

void NormalizeCutterSerial(int machineType, int refreshType, std::string& serial) {
  // Only too short a serial is replaced for its length; a longer one goes on to the letter check,
  // where type 13 turns "M200101I1234" into "X200101I1234".
  if (serial.size() < kCutterSerialLength) {
    TemplateSerialForMachineType(machineType, refreshType, serial);
    return;
  }
  const std::string_view letters = AcceptedLeadingLetters(machineType);
  if (!letters.empty() && !StartsWithAny(serial, letters))
    TemplateSerialForMachineType(machineType, refreshType, serial);
}

// Some types get a fixed serial whatever was read, some keep a plausible one, and all types not
// listed go through the cutter rules.
void NormalizeSerialForMachineType(int machineType, int refreshType, std::string& serial) {
  switch (machineType) {
    case -114: serial = "CMP000000I20000"; return;
    case -108: serial = "CMP000000I10000"; return;
    case -110:
    case -112:
      // The shortest serial kept has 15 characters, the length of the two fixed ones below.
      if (serial.size() < 15 || !StartsWithIgnoreCase(serial, "CMP")) {
        serial = machineType == -110 ? "CMP000000I10000" : "CMP000000I20000";
      }
      return;
    case -107: serial = "L000000IK0000"; return;
    case -106: serial = "H000000IK0000"; return;
    case -105: serial = "K000000IK0000"; return;
    case -104: serial = "L000000IU0000"; return;
    case -103: serial = "H000000IU0000"; return;
    case -102: serial = "K000000IU0000"; return;
    case -101:
      // Only the first letter counts here, so a short serial that starts with K, H or L is kept.
      if (!StartsWithAny(serial, "KHL")) serial = "H000000IU0000";
      return;
    default: NormalizeCutterSerial(machineType, refreshType, serial);
  }
}

int ReadDeviceSerial(BrivexDevice* device) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  auto& record = device->Record();
  const int type = device->MachineType();
  if (device->IsUnitDevice()) {
    record.set_serial(UnitDeviceSerial(type));
    return nb::kSuccess;
  }
  if (IsCartAdapterMachine(type)) {
    record.set_serial("000000000000");
    return nb::kSuccess;
  }
  // These types must leave before the persistent reads. For a heat press those succeed without
  // filling the values, and the zeros would unpack to an empty serial.
  if (device->IsHeatPress() || IsAmbrixAppModeType(type) || type == kCalvexAppType) {
    return ReadHeatPressSerial(*device);
  }

  std::array<uint32_t, kSerialIndexCount> values{};
  for (int k = 0; k < kSerialIndexCount; ++k) {
    uint32_t firstWord = 0;
    const int result = ReadPersistentValue(device, static_cast<uint16_t>(kFirstSerialIndex + k), firstWord, values[k]);
    // One failed read ends the call before the record is touched, so a serial stored earlier stays
    // there.
    if (result != nb::kSuccess) return result;
  }
  std::string serial = UnpackSerial(values);
  // Trimmed first because the next step judges the serial by its length and first letter, which
  // stray characters would distort.
  TrimNonPrintable(serial);
  // For type 11 the refresh type picks the template's letter, so it has to be in the record by
  // now; 3 gives "R200101I1234" and an unlisted value the Q serial.
  NormalizeSerialForMachineType(type, record.refresh_type(), serial);
  record.set_serial(serial);
  return nb::kSuccess;
}
