// Rewriting one force accessory's rows of the machine's stored pressure table: every
// row of that accessory in the device record's `stored_pressures`, in their order, is
// written back to consecutive persistent values from the accessory's first index on,
// with its encoder position moved, and the values are then committed.
//
// Each stored row packs the grams (upper 16 bits) and the encoder position (lower 16
// bits) into one value. A new position that does not fit those 16 bits would be cut to
// a wrong, far-off position and made permanent, so the whole rewrite is refused first
// (-12, kInvalidData) and nothing is written or committed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "NativeModel.Bridge.pb.h"

using PressureRows = google::protobuf::RepeatedPtrField<NativeModel::Bridge::PBPressureTableRow>;

// One persistent value of the table: grams in the upper half, the position below.
uint32_t PackPressureRow(uint32_t grams, uint32_t encoderPosition);

// The packed values of the accessory's rows with `adjustment` added to each position;
// none when a position leaves 0 to 65535.
std::optional<std::vector<uint32_t>> ShiftedPressureRows(const PressureRows& rows, int accessoryType,
                                                         int32_t adjustment);
// The packed values with each position times `ratio`, truncated; none when the ratio is
// not a finite number above 0 or a position leaves 0 to 65535.
std::optional<std::vector<uint32_t>> ScaledPressureRows(const PressureRows& rows, int accessoryType, double ratio);

// Writes the values from the accessory's first index on while the bridge runs, then
// commits them. A failing write ends the walk with its result and commits nothing; a
// stopped bridge commits nothing and answers 1.
int WritePressureRows(const std::vector<uint32_t>& values, int accessoryType);

// The host's shift of one accessory's positions: -10 without a device, -12 when a
// position would leave 0 to 65535, else as WritePressureRows.
int ApplyPressureAdjustment(int32_t adjustment, int32_t accessoryType);
// The cut-squares calibration's rescaling of one accessory's positions, likewise; -12
// too for a ratio that is not a finite number above 0.
int ApplyPressureRatio(double ratio, int32_t accessoryType);
