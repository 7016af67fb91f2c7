// The firmware table's entries by machine type and the update offered from them.
#include "interaction/FirmwareUpdateOptions.h"

#include <algorithm>
#include <cstdlib>

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Floors for RequiredFirmwareVersion: a table that asks for 4.1 on a plain Orvida still gives
// 4.175, while 4.3 stays 4.3.
constexpr double kLowestOrvidaFirmware = 4.175;
constexpr double kLowestLirretFirmware = 8.03;
constexpr int kOrvidaType = 11;
constexpr int kLirretType = 12;

// The table's versions are decimal texts; an empty or broken one reads as 0.
double VersionOf(const nm::PBFirmwareUpdateOptionValue& value) { return std::atof(value.version().c_str()); }

// A shared static entry, so the reference stays valid after the call; its version texts are empty
// and read as 0.
const nm::PBUserSettings7Type& EmptyEntry() {
  static const nm::PBUserSettings7Type entry;
  return entry;
}

}  // namespace

// The result points into the table and is valid only as long as that table lives unchanged. Types
// without a case give nullptr, which both callers below handle.
const nm::PBUserSettings7Type* FirmwareTableEntry(const nm::PBUserSettings7& table,
                                                  const nb::PBBrivexDeviceSerialized& record) {
  switch (static_cast<int>(record.device_type_enum())) {
    case 5: return &table.tessik();
    case 7: return &table.ulmar();
    case 8: return &table.fenrik();
    case 9: return &table.dastro();
    case 10: return &table.fenrik2();
    case kOrvidaType:
      // One machine type covers three entries here, told apart by the refresh type; other refresh
      // types fall to the plain entry.
      if (record.refresh_type() == nb::BREKRENNIT_HRT) return &table.orvida_1_2();
      if (record.refresh_type() == nb::LOKRENNIT_HRT) return &table.orvida_1_1();
      return &table.orvida();
    case kLirretType: return &table.lirret();
    case 13: return &table.tamsel();
    case 14: return &table.brelloc();
    case 15: return &table.quorvin();
    case -101:
    case -102: return &table.calvex_6_120();
    case -103: return &table.calvex_9_120();
    case -104: return &table.calvex_12_120();
    case -105: return &table.calvex_6_230();
    case -106: return &table.calvex_9_230();
    case -107: return &table.calvex_12_230();
    case -108:
    case -110: return &table.ambrix_120();
    case -109:
    case -111: return &table.zavrin_120();
    case -112:
    case -114: return &table.ambrix_230();
    default: return nullptr;
  }
}

double RequiredFirmwareVersion(const nm::PBUserSettings7& table, const nb::PBBrivexDeviceSerialized& record) {
  const int machineType = static_cast<int>(record.device_type_enum());
  // A press in app mode runs whatever it runs: it is updated only after the switch to
  // its update mode, as the model it then reports.
  if (machineType == -101) return -1;
  const nm::PBUserSettings7Type* entry = FirmwareTableEntry(table, record);
  // Here -1 means that no requirement is known, unlike the 0 an empty version text gives.
  if (entry == nullptr) return -1;
  const double required = VersionOf(entry->required());
  const bool plainOrvida = machineType == kOrvidaType && record.refresh_type() != nb::BREKRENNIT_HRT &&
                           record.refresh_type() != nb::LOKRENNIT_HRT;
  if (plainOrvida) return std::max(required, kLowestOrvidaFirmware);
  if (machineType == kLirretType) return std::max(required, kLowestLirretFirmware);
  return required;
}

// Adds at most one offer to the record's list and clears nothing already there.
void FillFirmwareUpdateOptions(const nm::PBUserSettings7& table, nb::PBBrivexDeviceSerialized& record) {
  const nm::PBUserSettings7Type* found = FirmwareTableEntry(table, record);
  const nm::PBUserSettings7Type& entry = found != nullptr ? *found : EmptyEntry();
  const double required = VersionOf(entry.required());
  const double available = VersionOf(entry.available());
  const double running = record.firmware_version_simple();

  const char* type = nullptr;
  const nm::PBFirmwareUpdateOptionValue* value = nullptr;
  // The running version plays no part on this branch: an update is offered even when it is not
  // newer. The higher of the two table versions wins, and on a tie the required entry is taken.
  if (record.connection_type() == nb::HID_CT || record.bootloader()) {
    type = "Required";
    value = available > required ? &entry.available() : &entry.required();
  } else if (available > running && required > running) {
    type = "Required";
    // A required update goes straight to the available version: running 4.1, required 4.3 and
    // available 4.5 offers 4.5 as Required. With 4.4 running, the same table offers 4.5 as
    // Optional further down.
    value = &entry.available();
  } else if (required > running) {
    type = "Required";
    value = &entry.required();
  } else if (available > running) {
    type = "Optional";
    value = &entry.available();
  }
  // The running version is at or above both table versions, so the record stays as it was.
  if (type == nullptr) return;
  nb::PBFirmwareUpdateOption& option = *record.mutable_firmware()->add_update_options();
  option.set_type(type);
  *option.mutable_value() = *value;
}
