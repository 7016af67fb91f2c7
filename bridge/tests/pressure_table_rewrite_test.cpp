// Rewriting one accessory's rows of the stored pressure table: the packed values, the
// refusal of positions that would not fit 16 bits, and the writes and the commit on the
// fake machine's persistent store.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "DeviceFixture.h"
#include "base/BridgeRunning.h"
#include "interaction/PressureTableRewrite.h"

namespace nb = NativeModel::Bridge;

namespace {

nb::PBPressureTableRow Row(nb::PBForceAccessoryType type, uint32_t grams, uint32_t position) {
  nb::PBPressureTableRow row;
  row.set_force_accessory_type(type);
  row.set_grams(grams);
  row.set_encoder_pos_mm(position);
  return row;
}

// Add appends, so the rows keep the order of the list. The tests depend on this, since that order
// decides which value goes to which index.
PressureRows TableRows(std::initializer_list<nb::PBPressureTableRow> rows) {
  PressureRows out;
  for (const auto& row : rows) *out.Add() = row;
  return out;
}

// TableRows of three accessories interleaved as a host might have sent them.
PressureRows MixedRows() {
  // The LOW_CUT_FAT rows stand first, third and last, so a rewrite that took neighbouring rows or
  // sorted them by accessory type would show.
  return TableRows({Row(nb::LOW_CUT_FAT, 300, 1000), Row(nb::HIGH_CUT_FAT, 100, 500), Row(nb::LOW_CUT_FAT, 400, 2000),
                    Row(nb::LOW_ACC_FAT, 50, 30), Row(nb::LOW_CUT_FAT, 500, 3000)});
}

// Each result packs the grams into the upper 16 bits and the new position into the lower 16; the
// grams are never shifted.
TEST(PressureRowValues, AShiftMovesEachRowOfTheAccessoryInItsOrder) {
  EXPECT_EQ(ShiftedPressureRows(TableRows({Row(nb::LOW_CUT_FAT, 300, 1000)}), nb::LOW_CUT_FAT, -20),
            (std::vector<uint32_t>{(300u << 16) | 980u}));
  EXPECT_EQ(ShiftedPressureRows(MixedRows(), nb::LOW_CUT_FAT, 5),
            (std::vector<uint32_t>{(300u << 16) | 1005u, (400u << 16) | 2005u, (500u << 16) | 3005u}));
  // An accessory without rows gives an empty list, not a refusal: an optional without a value
  // would not compare equal to an empty vector.
  EXPECT_EQ(ShiftedPressureRows(MixedRows(), nb::LOW_ACC_MATLESS_FAT, 5), std::vector<uint32_t>{});
}

TEST(PressureRowValues, ARatioScalesAndTruncatesEachPosition) {
  EXPECT_EQ(ScaledPressureRows(MixedRows(), nb::LOW_CUT_FAT, 1.0),
            (std::vector<uint32_t>{(300u << 16) | 1000u, (400u << 16) | 2000u, (500u << 16) | 3000u}));
  // 1.1 times 1000 is 1100.0000000000002 in doubles, 30 * 1.1 is 33.000000000000004.
  EXPECT_EQ(ScaledPressureRows(MixedRows(), nb::LOW_CUT_FAT, 1.1),
            (std::vector<uint32_t>{(300u << 16) | 1100u, (400u << 16) | 2200u, (500u << 16) | 3300u}));
  EXPECT_EQ(ScaledPressureRows(MixedRows(), nb::LOW_ACC_FAT, 1.1), (std::vector<uint32_t>{(50u << 16) | 33u}));
  // The double nearest to 1/3 is slightly too small, but 999 times it rounds to exactly 333.0
  // before the fraction is cut off, so the result is 333 and not 332.
  EXPECT_EQ(ScaledPressureRows(TableRows({Row(nb::LOW_CUT_FAT, 1, 999)}), nb::LOW_CUT_FAT, 1.0 / 3.0),
            (std::vector<uint32_t>{(1u << 16) | 333u}));
}

// Any row of the accessory that would leave 16 bits refuses the whole table; rows of
// other accessories do not count.
TEST(PressureRowValues, APositionOutsideSixteenBitsRefusesTheTable) {
  // The two LOW_CUT_FAT rows set the limits: 10 allows a shift down to -10, which gives 0, and
  // 65000 allows one up to 535, which gives 65535. One step further either way refuses both rows,
  // although the other row would still fit.
  const PressureRows rows =
      TableRows({Row(nb::LOW_CUT_FAT, 300, 10), Row(nb::LOW_CUT_FAT, 400, 65000), Row(nb::HIGH_CUT_FAT, 100, 0)});
  struct Shift {
    int32_t adjustment;
    bool refused;
  };
  for (const Shift& shift :
       {Shift{-10, false}, Shift{-11, true}, Shift{535, false}, Shift{536, true},
        Shift{std::numeric_limits<int32_t>::max(), true}, Shift{std::numeric_limits<int32_t>::min(), true}}) {
    SCOPED_TRACE(shift.adjustment);
    EXPECT_EQ(!ShiftedPressureRows(rows, nb::LOW_CUT_FAT, shift.adjustment).has_value(), shift.refused);
  }
  EXPECT_TRUE(ShiftedPressureRows(rows, nb::HIGH_CUT_FAT, 65535).has_value());
  EXPECT_FALSE(ShiftedPressureRows(rows, nb::HIGH_CUT_FAT, -1).has_value());

  struct Scale {
    double ratio;
    bool refused;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // 65000 * 1.01 is 65650 and too large. A ratio of 0 is refused although every position would
  // become 0, which fits, while 1e-9 is accepted and cuts the positions to that same 0.
  for (const Scale& scale : {Scale{65535.0 / 65000.0, false}, Scale{1.01, true}, Scale{0.0, true}, Scale{-1.0, true},
                             Scale{nan, true}, Scale{infinity, true}, Scale{-infinity, true}, Scale{1e-9, false}}) {
    SCOPED_TRACE(scale.ratio);
    EXPECT_EQ(!ScaledPressureRows(rows, nb::LOW_CUT_FAT, scale.ratio).has_value(), scale.refused);
  }
  // A ratio that is no number is refused even where no row of the accessory exists.
  EXPECT_FALSE(ScaledPressureRows(rows, nb::LOW_ACC_FAT, nan).has_value());
  // The ratio is judged before the rows are picked, unlike a shift, which is refused only because
  // of a row it would move out of range.
  EXPECT_FALSE(ScaledPressureRows(rows, nb::LOW_ACC_FAT, 0.0).has_value());
}

// The rewrite on a machine: rows from the accessory's first persistent index on, then
// the commit; refusals and failures leave the committed values as they were.
class PressureRewriteOnMachine : public UlmarFixture {
 protected:
  // A value that no rewrite in these tests produces, so finding it again means that the index was
  // left alone.
  static constexpr uint32_t kCommittedBefore = (7u << 16) | 7u;

  void SetUp() override {
    UlmarFixture::SetUp();
    OpenTransport();
    *device->Record().mutable_stored_pressures() = MixedRows();
    // The first indexes of the accessories used here: LOW_CUT_FAT fills 1 to 3, LOW_ACC_FAT starts
    // at 33 and HIGH_CUT_FAT at 65. The tests read the same value back as the committed one where
    // nothing was written.
    for (const uint16_t index : {1, 2, 3, 33, 65}) machine.Model().SetStoredValue(index, kCommittedBefore);
  }

  // Looks through every request recorded so far, so a false answer covers the whole test up to
  // this call.
  bool Sent(uint8_t opcode) const {
    for (const auto& request : machine.PlainRequests()) {
      if (!request.empty() && request[0] == opcode) return true;
    }
    return false;
  }
};

constexpr uint8_t kWriteOpcode = 0xA1;
constexpr uint8_t kCommitOpcode = 0xA3;

TEST_F(PressureRewriteOnMachine, WritesTheAccessorysRowsFromItsFirstIndexAndCommits) {
  // The new values come from the rows in the device record, not from the machine, which holds 7
  // and 7 at these indexes: 1000 - 20 gives 980.
  EXPECT_EQ(ApplyPressureAdjustment(-20, nb::LOW_CUT_FAT), nb::kSuccess);
  EXPECT_EQ(machine.Model().CommittedValue(1), (300u << 16) | 980u);
  EXPECT_EQ(machine.Model().CommittedValue(2), (400u << 16) | 1980u);
  EXPECT_EQ(machine.Model().CommittedValue(3), (500u << 16) | 2980u);
  EXPECT_EQ(machine.Model().CommittedValue(33), kCommittedBefore);

  EXPECT_EQ(ApplyPressureRatio(2.0, nb::HIGH_CUT_FAT), nb::kSuccess);
  EXPECT_EQ(machine.Model().CommittedValue(65), (100u << 16) | 1000u);
  EXPECT_EQ(ApplyPressureRatio(1.1, nb::LOW_ACC_FAT), nb::kSuccess);
  EXPECT_EQ(machine.Model().CommittedValue(33), (50u << 16) | 33u);
}

TEST_F(PressureRewriteOnMachine, AnAccessoryWithoutRowsStillCommits) {
  EXPECT_EQ(ApplyPressureAdjustment(5, nb::LOW_ACC_MATLESS_FAT), nb::kSuccess);
  EXPECT_FALSE(Sent(kWriteOpcode));
  // The commit does not depend on a row having been written; success here means that it was sent
  // alone.
  EXPECT_TRUE(Sent(kCommitOpcode));
}

TEST_F(PressureRewriteOnMachine, ARefusedRewriteWritesAndCommitsNothing) {
  // Each number just misses the range for one row: 1000 - 1001 is -1, 3000 + 62536 is 65536, and
  // 3000 * 22 is 66000 although 2000 * 22 would fit. The whole table is checked before the first
  // write, so the rows that fit are not sent either.
  EXPECT_EQ(ApplyPressureAdjustment(-1001, nb::LOW_CUT_FAT), nb::kInvalidData);
  EXPECT_EQ(ApplyPressureAdjustment(62536, nb::LOW_CUT_FAT), nb::kInvalidData);
  EXPECT_EQ(ApplyPressureRatio(0.0, nb::LOW_CUT_FAT), nb::kInvalidData);
  EXPECT_EQ(ApplyPressureRatio(std::nan(""), nb::LOW_CUT_FAT), nb::kInvalidData);
  EXPECT_EQ(ApplyPressureRatio(22.0, nb::LOW_CUT_FAT), nb::kInvalidData);
  EXPECT_FALSE(Sent(kWriteOpcode));
  EXPECT_FALSE(Sent(kCommitOpcode));
  for (const uint16_t index : {1, 2, 3}) EXPECT_EQ(machine.Model().StoredValue(index), kCommittedBefore);
}

TEST_F(PressureRewriteOnMachine, AFailedWriteCommitsNothing) {
  machine.DropNextReplies(1000, kWriteOpcode);
  EXPECT_NE(ApplyPressureAdjustment(1, nb::LOW_CUT_FAT), nb::kSuccess);
  InstallRunningFlag(true);
  EXPECT_FALSE(Sent(kCommitOpcode));
  // Committed values are checked here, not stored ones, because a write whose reply was lost may
  // still have reached the machine.
  for (const uint16_t index : {1, 2, 3}) EXPECT_EQ(machine.Model().CommittedValue(index), kCommittedBefore);
}

TEST_F(PressureRewriteOnMachine, AStoppedBridgeCommitsNothing) {
  InstallRunningFlag(false);
  // A stopped bridge still answers kSuccess, so the result alone does not tell a caller that the
  // table was written.
  EXPECT_EQ(ApplyPressureAdjustment(1, nb::LOW_CUT_FAT), nb::kSuccess);
  // Set again before the checks, so that the stopped state does not outlast the call it was meant
  // for.
  InstallRunningFlag(true);
  EXPECT_FALSE(Sent(kWriteOpcode));
  EXPECT_FALSE(Sent(kCommitOpcode));
}

TEST(PressureRewrite, NeedsADevice) {
  // This test has no fixture, so it clears the current device itself in case an earlier test left
  // one. Both calls use values that would be accepted, which leaves the missing device as the
  // reason for the error.
  SetCurrentDevice(nullptr);
  EXPECT_EQ(ApplyPressureAdjustment(1, nb::LOW_CUT_FAT), nb::kDeviceNotOpen);
  EXPECT_EQ(ApplyPressureRatio(1.0, nb::LOW_CUT_FAT), nb::kDeviceNotOpen);
}

}  // namespace
