// Rewriting one accessory's rows of the stored pressure table.
#include "interaction/PressureTableRewrite.h"

#include <cmath>
#include <functional>
#include <memory>

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/StoredPressures.h"
#include "device/operations/CurrentPersistentValues.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr int64_t kHighestEncoderPosition = 0xFFFF;

// The packed rows with each position mapped; none as soon as one leaves 16 bits.
std::optional<std::vector<uint32_t>> MappedRows(const PressureRows& rows, int accessoryType,
                                                const std::function<int64_t(uint32_t)>& newPosition) {
  // Skipped rows take no slot, so the values stay gapless and in table order, as WritePressureRows
  // needs for its consecutive indexes.
  std::vector<uint32_t> values;
  for (const nb::PBPressureTableRow& row : rows) {
    if (row.force_accessory_type() != accessoryType) continue;
    const int64_t position = newPosition(row.encoder_pos_mm());
    // Tested before packing; one bad row drops the values already gathered. A shift of -10 on
    // position 4 gives -6 and refuses the whole set.
    if (position < 0 || position > kHighestEncoderPosition) return std::nullopt;
    values.push_back(PackPressureRow(row.grams(), static_cast<uint32_t>(position)));
  }
  return values;
}

// Maps the rows before the first write, so a refused mapping leaves the table untouched. An
// accessory without rows yields an empty list, not none, and still goes on to the commit.
int ApplyRows(const std::function<std::optional<std::vector<uint32_t>>(const PressureRows&)>& mapRows,
              int accessoryType) {
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const std::optional<std::vector<uint32_t>> values = mapRows(device->Record().stored_pressures());
  if (!values) return nb::kInvalidData;
  return WritePressureRows(*values, accessoryType);
}

}  // namespace

// Grams have to fit 16 bits too, as the shift drops higher ones: 200 grams at position 1000 give
// 200 * 65536 + 1000 = 13108200.
uint32_t PackPressureRow(uint32_t grams, uint32_t encoderPosition) {
  return (grams << 16) | (encoderPosition & 0xFFFFu);
}

std::optional<std::vector<uint32_t>> ShiftedPressureRows(const PressureRows& rows, int accessoryType,
                                                         int32_t adjustment) {
  // Summed in 64 bits, because a 32-bit unsigned sum would wrap a negative position to a huge one.
  return MappedRows(rows, accessoryType,
                    [adjustment](uint32_t position) { return static_cast<int64_t>(position) + adjustment; });
}

std::optional<std::vector<uint32_t>> ScaledPressureRows(const PressureRows& rows, int accessoryType, double ratio) {
  // Truncation moves towards 0, so position 1001 at ratio 0.5 becomes 500.
  if (!std::isfinite(ratio) || !(ratio > 0.0)) return std::nullopt;
  return MappedRows(rows, accessoryType, [ratio](uint32_t position) {
    // A finite ratio above 0 on a 16-bit position stays far inside 64 bits.
    return static_cast<int64_t>(std::trunc(static_cast<double>(position) * ratio));
  });
}

int WritePressureRows(const std::vector<uint32_t>& values, int accessoryType) {
  int index = PressureTableBaseIndex(accessoryType);
  for (const uint32_t value : values) {
    if (!IsBridgeRunning()) return nb::kSuccess;
    const int written = WriteCurrentPersistentValue(static_cast<uint16_t>(index), value);
    if (written != nb::kSuccess) return written;
    ++index;
  }
  // The loop looks at the bridge only before a write; a stop during the last one is caught here,
  // ahead of the commit.
  if (!IsBridgeRunning()) return nb::kSuccess;
  return CommitCurrentPersistentValues();
}

int ApplyPressureAdjustment(int32_t adjustment, int32_t accessoryType) {
  return ApplyRows([&](const PressureRows& rows) { return ShiftedPressureRows(rows, accessoryType, adjustment); },
                   accessoryType);
}

int ApplyPressureRatio(double ratio, int32_t accessoryType) {
  return ApplyRows([&](const PressureRows& rows) { return ScaledPressureRows(rows, accessoryType, ratio); },
                   accessoryType);
}
