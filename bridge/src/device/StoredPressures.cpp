// Reading the stored pressure tables and interpolating the position of a pressure.
#include "device/StoredPressures.h"

#include <cmath>
#include <vector>

#include "base/BridgeRunning.h"
#include "base/ToolSpeedLookups.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/MachineCommandIds.h"
#include "device/PersistentValues.h"
#include "device/UnitConversions.h"
#include "device/channel/BridgeNotice.h"
#include "device/ulmar_/UlmarGetPersistentMemoryCommand.h"

namespace nb = NativeModel::Bridge;

namespace {

// With the base indexes 1, 33 and 65 the tables fill 1 to 16, 33 to 48 and 65 to 80. The last one
// ends right below the serial number at 81, so more rows would run into it.
constexpr int kRowsPerKind = 16;
constexpr int kFirstTableMachineType = 11;
// The mat-less and card-mat rows sit half a millimetre above and below the normal one.
constexpr double kMatOffsetMillimeters = 0.5;

// The accessory kinds a machine type has, in reading order.
std::vector<int> PressureKindsForMachineType(int machineType) {
  // A type that is not listed has no kinds, so ReadStoredPressures clears its rows, reads nothing
  // and returns success.
  switch (machineType) {
    case 11:
    case 14:
    case 16: return {nb::LOW_CUT_FAT, nb::LOW_ACC_FAT, nb::HIGH_CUT_FAT};
    case 13:
    case 15: return {nb::LOW_CUT_FAT, nb::LOW_ACC_FAT};
    case 12:
    case 19: return {nb::LOW_CUT_FAT};
    default: return {};
  }
}

nb::PBCommonBridge PressureProgressEnvelope() {
  nb::PBCommonBridge envelope;
  envelope.set_interaction(nb::riMATCUT);
  envelope.set_status(nb::riMATCUTGettingDevicePressureSettings);
  return envelope;
}

// Unpacks one stored value: 0x00640190 gives 100 grams at encoder position 400. With a ratio of
// 2540 the half millimetre is 50 steps, so the mat-less position becomes 450 and the card-mat
// position 350.
nb::PBPressureTableRow MakeRow(int kind, int index, uint32_t value, float firstRatio, float secondRatio,
                               int machineType) {
  nb::PBPressureTableRow row;
  row.set_force_accessory_type(static_cast<nb::PBForceAccessoryType>(kind));
  row.set_memory_position(index);
  row.set_grams(value >> 16);
  const uint32_t encoder = value & 0xFFFF;
  row.set_encoder_pos_mm(encoder);
  row.set_converted_mm_position(StepsToLength(kind, firstRatio, secondRatio, encoder));
  const int offset = LengthToSteps(kind, firstRatio, secondRatio, kMatOffsetMillimeters, machineType);
  // Both sums are done in 64 bits, so a position smaller than the offset goes negative and can be
  // clamped instead of wrapping.
  const int64_t matLess = static_cast<int64_t>(encoder) + offset;
  // Below the zero position there is nothing to reach: no wrap to a huge position.
  const int64_t cardMat = std::max<int64_t>(static_cast<int64_t>(encoder) - offset, 0);
  row.set_encoder_pos_mm_mat_less(static_cast<uint32_t>(matLess));
  row.set_encoder_pos_mm_card_mat(static_cast<uint32_t>(cardMat));
  row.set_converted_mm_position_mat_less(StepsToLength(kind, firstRatio, secondRatio, static_cast<double>(matLess)));
  row.set_converted_mm_position_card_mat(StepsToLength(kind, firstRatio, secondRatio, static_cast<double>(cardMat)));
  return row;
}

}  // namespace

// Every kind without its own case, known or not, falls to the table at index 1.
int PressureTableBaseIndex(int accessoryKind) {
  switch (accessoryKind) {
    case nb::HIGH_CUT_FAT: return 65;
    case nb::LOW_ACC_FAT:
    case nb::LOW_ACC_MATLESS_FAT: return 33;
    default: return 1;
  }
}

// Only appends, so the caller clears old rows first. `done` runs on across the kinds, which makes
// the progress cover the whole reading and not one table. Rows added before a failure stay in the
// record.
int ReadPressureTableRows(BrivexDevice* device, int accessoryKind, int total, int& done, bool report) {
  if (device == nullptr) return nb::kDeviceNotOpen;
  float firstRatio = 1.0f;
  float secondRatio = 1.0f;
  const int ratios = ReadZGearRatios(device, firstRatio, secondRatio);
  nb::PBCommonBridge envelope = PressureProgressEnvelope();

  std::unique_ptr<ICommand> command = device->CreateCommand(UlmarCommand::kReadPersistentValue);
  // One command object serves all 16 reads and only its index changes. The cast also gives null
  // when no command was created, so both cases end as not supported.
  auto* read = dynamic_cast<UlmarGetPersistentMemoryCommand*>(command.get());
  if (read == nullptr) return nb::kNotSupported;
  // Without the ratios no row can be converted: that is a failed read, not an empty
  // table read well.
  if (ratios != nb::kSuccess) return ratios;

  // A stop ends the loop early and still returns success, so success alone does not prove that all
  // 16 rows are there.
  for (int i = 0; i < kRowsPerKind && IsBridgeRunning(); ++i) {
    // Posted before the row is read: with 5 of 48 rows done it is 10. The final 100 is left to
    // ReadStoredPressures.
    const double progress = total > 0 ? std::trunc(static_cast<double>(done) / total * 100.0) : 0.0;
    envelope.set_message_progress(progress);
    if (progress < 100.0 && report && HasBridgeNoticeSink()) PostBridgeNotice(envelope);

    const int index = PressureTableBaseIndex(accessoryKind) + i;
    read->SetIndex(static_cast<uint16_t>(index));
    if (!command->Execute()) return nb::kCriticalError;
    *device->Record().add_stored_pressures() =
        MakeRow(accessoryKind, index, read->GetValueWord(), firstRatio, secondRatio, device->MachineType());
    ++done;
  }
  return nb::kSuccess;
}

int ReadStoredPressures(bool report) {
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const int machineType = device->Record().device_type_bt();
  if (machineType < kFirstTableMachineType) return nb::kSuccess;

  // Earlier rows are emptied here, so row pointers from StoredPressureRowsForTool must not be kept
  // across a re-read.
  device->Record().clear_stored_pressures();
  const std::vector<int> kinds = PressureKindsForMachineType(machineType);
  const int total = static_cast<int>(kinds.size()) * kRowsPerKind;
  int done = 0;
  int result = nb::kSuccess;
  for (size_t k = 0; k < kinds.size(); ++k) {
    // The first kind is tried even when a stop is pending, so a missing command or failed ratio
    // read is still returned.
    if (k > 0 && (result != nb::kSuccess || !IsBridgeRunning())) break;
    result = ReadPressureTableRows(device.get(), kinds[k], total, done, report);
  }

  // Sent after a failure or a stop as well, with the record as far as it was filled; only the
  // return value tells whether the reading succeeded.
  if (report && HasBridgeNoticeSink()) {
    nb::PBCommonBridge envelope = PressureProgressEnvelope();
    envelope.set_message_progress(100.0);
    *envelope.mutable_device() = device->Record();
    PostBridgeNotice(envelope);
  }
  return result;
}

// Row kind and tool go through the same mapping, so different kinds that share a table match. The
// pointers lead into the device's record, so the device must outlive them; the rows keep their
// stored order.
std::vector<const nb::PBPressureTableRow*> StoredPressureRowsForTool(const BrivexDevice& device, int toolType) {
  const int machineType = device.MachineType();
  const int wanted = PressureTableToolType(toolType, machineType);
  std::vector<const nb::PBPressureTableRow*> rows;
  for (const auto& row : device.Record().stored_pressures()) {
    if (PressureTableToolType(row.force_accessory_type(), machineType) == wanted) rows.push_back(&row);
  }
  return rows;
}

std::shared_ptr<BrivexDevice> CurrentDeviceWithStoredPressures(bool reportRead) {
  std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device || device->Record().device_type_bt() < kFirstTableMachineType) return nullptr;
  // The result is dropped, so a device returned from here may still have no rows or only some.
  if (device->Record().stored_pressures().empty()) ReadStoredPressures(reportRead);
  return device;
}

// Relies on the rows standing in ascending grams. With 100 g at 400 and 200 g at 600, a request
// for 150 g gives 400 + 200 * 50 / 100 = 500.
int InterpolateStoredPressure(int grams, int toolType) {
  const std::shared_ptr<BrivexDevice> device = CurrentDeviceWithStoredPressures(true);
  if (!device) return 0;
  const auto rows = StoredPressureRowsForTool(*device, toolType);
  const nb::PBPressureTableRow* previous = nullptr;
  float value = 0.0f;
  bool found = false;
  for (const auto* row : rows) {
    const int64_t rowGrams = row->grams();
    if (rowGrams == grams) return static_cast<int>(row->encoder_pos_mm());
    if (rowGrams < grams) {
      previous = row;
      continue;
    }
    // Lighter than the first row: its position is the lowest one known, and nothing is
    // extrapolated.
    if (previous == nullptr) return static_cast<int>(row->encoder_pos_mm());
    const float low = static_cast<float>(previous->encoder_pos_mm());
    const float high = static_cast<float>(row->encoder_pos_mm());
    const float lowGrams = static_cast<float>(previous->grams());
    // The divisor cannot be zero, since the previous row is below `grams` and this one above it.
    value = low + (high - low) * (static_cast<float>(grams) - lowGrams) / (static_cast<float>(rowGrams) - lowGrams);
    found = true;
    break;
  }
  // Heavier than every row gives the last row's position; no rows at all give 0.
  if (!found) return previous != nullptr ? static_cast<int>(previous->encoder_pos_mm()) : 0;
  if (value == 0.0f) return static_cast<int>(previous->encoder_pos_mm());
  return static_cast<int>(std::trunc(value));
}
