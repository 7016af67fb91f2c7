// The machine's persistent memory through the device operations, against the fake
// machine's store: values and their commit, the Z gear ratios, the stored pressure
// tables with their lookups, and serial numbers.
#include <gtest/gtest.h>

#include <atomic>

#include "DeviceFixture.h"
#include "device/PersistentValues.h"
#include "device/RequestBytes.h"
#include "device/SerialNumbers.h"
#include "device/StoredPressures.h"
#include "device/operations/CurrentPersistentValues.h"
#include "device/operations/SerialNumberWrite.h"
#include "device/operations/StoredPressureLookup.h"

namespace nb = NativeModel::Bridge;

namespace {

using Bytes = std::vector<uint8_t>;

// Base for the tests that talk to the fake machine over an open transport. The requests they look
// for are 0xA0 to read a value, 0xA1 to write one and 0xA3 to commit.
class Memory : public UlmarFixture {
 protected:
  void SetUp() override {
    UlmarFixture::SetUp();
    OpenTransport();
  }
};

TEST_F(Memory, WrittenValuesLastOnlyOnceCommitted) {
  EXPECT_EQ(WritePersistentValue(device.get(), 101, 0x12345678), nb::kSuccess);
  EXPECT_EQ(machine.Model().StoredValue(101), 0x12345678u);
  EXPECT_FALSE(machine.Model().CommittedValue(101).has_value());
  EXPECT_EQ(CommitCurrentPersistentValues(), nb::kSuccess);
  EXPECT_EQ(machine.Model().CommittedValue(101), 0x12345678u);
  // A write carries the index and then the value, both high byte first: index 101 is 00 65. The
  // commit names no index, only three FF bytes.
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0xA1, 0x00, 0x65, 0x12, 0x34, 0x56, 0x78}, {0xA3, 0xFF, 0xFF, 0xFF}}));

  uint32_t first = 0;
  uint32_t value = 0;
  EXPECT_EQ(ReadCurrentPersistentValue(101, first, value), nb::kSuccess);
  EXPECT_EQ(value, 0x12345678u);
  EXPECT_EQ(ReadPersistentValue(device.get(), 102, first, value), nb::kSuccess);
  EXPECT_EQ(value, 0xFFFFFFFFu) << "never written";
}

// Success here does not mean that a value was stored or read: these devices answer kSuccess
// without a byte being sent. A read leaves its outputs alone, so callers have to initialise them;
// the 7s make that visible.
TEST_F(Memory, SimulatedAndHeatPressDevicesTakeNoWrites) {
  device->SetUnitDevice(true);
  EXPECT_EQ(WriteCurrentPersistentValue(101, 1), nb::kSuccess);
  EXPECT_EQ(CommitPersistentValues(device.get()), nb::kSuccess);
  device->SetUnitDevice(false);
  device->Record().set_machine_class(NativeModel::MC_CALVEX);
  uint32_t first = 7;
  uint32_t value = 7;
  EXPECT_EQ(WritePersistentValue(device.get(), 101, 1), nb::kSuccess);
  EXPECT_EQ(ReadPersistentValue(device.get(), 101, first, value), nb::kSuccess);
  EXPECT_EQ(value, 7u) << "untouched";
  EXPECT_TRUE(machine.ReceivedBytes().empty());
  EXPECT_EQ(ReadPersistentValue(nullptr, 1, first, value), nb::kDeviceNotOpen);
}

TEST_F(Memory, GearRatiosByClampsAndMachineType) {
  // The ratios are floats kept as their bit patterns in 32-bit values, 163 for the first clamp and
  // 155 for the second.
  machine.Model().SetStoredValue(163, FloatBits(2.0f));
  machine.Model().SetStoredValue(155, FloatBits(0.5f));
  struct Case {
    int type;
    NativeModel::PBAvailableHeadType heads;
    float first;
    float second;
    std::vector<uint8_t> indexes;
  };
  // With both clamps, type 7 reads one ratio for each. With clamp A alone it reads 163 once and
  // uses it for both. Type 9 reads 155 twice and never asks for 163, although both clamps are
  // reported.
  const std::vector<Case> cases{
      {7, NativeModel::CLAMP_A_B_AHT, 2.0f, 0.5f, {163, 155}},
      {7, NativeModel::CLAMP_A_AHT, 2.0f, 2.0f, {163}},
      {9, NativeModel::CLAMP_A_B_AHT, 0.5f, 0.5f, {155, 155}},
  };
  for (const Case& c : cases) {
    // Without this the requests of earlier rows would be counted in the index list below.
    ClearObservations();
    device->Record().set_device_type_enum(static_cast<NativeModel::PBMachineType>(c.type));
    device->Record().set_available_head_types(c.heads);
    float first = 0;
    float second = 0;
    EXPECT_EQ(ReadZGearRatios(device.get(), first, second), nb::kSuccess);
    EXPECT_EQ(first, c.first) << c.type;
    EXPECT_EQ(second, c.second) << c.type;
    std::vector<uint8_t> indexes;
    // Byte 2 is the low byte of the index, which is enough because both indexes are below 256.
    for (const auto& request : Requests()) indexes.push_back(request[2]);
    EXPECT_EQ(indexes, c.indexes) << c.type;
  }

  // Dropping many replies makes repeated reads fail as well. Both ratios then come back as 1, not
  // as the 0 they started with, so a later division by them stays defined.
  machine.DropNextReplies(100, 0xA0);
  float first = 0;
  float second = 0;
  EXPECT_EQ(ReadZGearRatios(device.get(), first, second), nb::kCriticalError);
  EXPECT_EQ(first, 1.0f);
  EXPECT_EQ(second, 1.0f);
}

// Twelve characters fill the four values 81 to 84, the first character of each group in the lowest
// byte: "ABC" becomes 0x00434241. One commit follows the last write.
TEST_F(Memory, SerialIsWrittenThreeCharactersPerValueAndCommitted) {
  EXPECT_EQ(WriteSerialNumber(device.get(), "ABCDEFGHIJKL"), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0xA1, 0x00, 0x51, 0x00, 0x43, 0x42, 0x41},
                                            {0xA1, 0x00, 0x52, 0x00, 0x46, 0x45, 0x44},
                                            {0xA1, 0x00, 0x53, 0x00, 0x49, 0x48, 0x47},
                                            {0xA1, 0x00, 0x54, 0x00, 0x4C, 0x4B, 0x4A},
                                            {0xA3, 0xFF, 0xFF, 0xFF}}));
  EXPECT_EQ(machine.Model().CommittedValue(84), 0x4C4B4Au);

  ClearObservations();
  // A wrong length, a missing device and a heat press are each refused with their own code before
  // anything is sent.
  EXPECT_EQ(WriteSerialNumber(device.get(), "ABCDEFGHIJK"), nb::kInvalidCommand);
  EXPECT_EQ(WriteSerialNumber(nullptr, "ABCDEFGHIJKL"), nb::kDeviceNotOpen);
  device->Record().set_machine_class(NativeModel::MC_CALVEX);
  device->Record().set_device_type_enum(NativeModel::CLV_CV6_120_MT);
  EXPECT_EQ(WriteSerialNumber(device.get(), "ABCDEFGHIJKL"), nb::kNotSupported);
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

// ReadDeviceSerial reads the four values, drops unprintable characters, checks the result against
// the machine type and puts either the serial or the type's template into the record.
TEST_F(Memory, SerialReadBackIsCheckedAgainstTheMachineType) {
  ASSERT_EQ(ReadDeviceSerial(device.get()), nb::kSuccess);
  EXPECT_EQ(device->Record().serial(), kSerialOnMachine);
  EXPECT_EQ(Opcodes(), Bytes(4, 0xA0));

  // A serial that does not begin with the type's letter gives way to the template.
  ASSERT_EQ(WriteSerialNumber(device.get(), "ABCDEFGHIJKL"), nb::kSuccess);
  ASSERT_EQ(ReadDeviceSerial(device.get()), nb::kSuccess);
  EXPECT_EQ(device->Record().serial(), "E200101I1234");

  // Erased memory reads as "QYYMMDDI1234", which no type-7 serial is.
  for (uint16_t index = 81; index <= 84; ++index) machine.Model().SetStoredValue(index, 0xFFFFFFFF);
  ASSERT_EQ(ReadDeviceSerial(device.get()), nb::kSuccess);
  EXPECT_EQ(device->Record().serial(), "E200101I1234");

  // Characters that are not printable are dropped before the check.
  machine.Model().SetStoredValue(81, 0x424501);  // \x01 E B
  machine.Model().SetStoredValue(82, 0x464443);
  machine.Model().SetStoredValue(83, 0x494847);
  machine.Model().SetStoredValue(84, 0x4C4B4A);
  ASSERT_EQ(ReadDeviceSerial(device.get()), nb::kSuccess);
  EXPECT_EQ(device->Record().serial(), "E200101I1234") << "EBCDEFGHIJKL less one character is too short";
}

TEST(SerialNumbers, NormalisationByMachineType) {
  struct Case {
    int type;
    int refresh;
    std::string serial;
    std::string expected;
  };
  // A serial with the right length and first letter is kept, in either case; otherwise the type's
  // template replaces it. For type 11 the refresh number also picks the template's letter: R for
  // 3, P for 2. Type 17 has no rule, so even the short "Z1234" stays. The negative types use
  // longer forms, 15 characters for CMP serials and 13 for those starting with H or K.
  const std::vector<Case> cases{
      {14, 0, "B12345678901", "B12345678901"},
      {14, 0, "K12345678901", "M200101I1234"},
      {11, 3, "P1234567890", "R200101I1234"},
      {11, 2, "X12345678901", "P200101I1234"},
      {11, 9, "t12345678901", "t12345678901"},
      {12, 0, "QYYMMDDI1234", "V200101I1234"},
      {8, 0, "Z12345678901", "Z12345678901"},
      {8, 0, "Z1234", "A200101I1234"},
      {17, 0, "Z1234", "Z1234"},
      {15, 0, "o12345678901", "o12345678901"},
      {-110, 0, "cmp123456I12345", "cmp123456I12345"},
      {-110, 0, "CMP12345", "CMP000000I10000"},
      {-112, 0, "XYZ123456I12345", "CMP000000I20000"},
      {-114, 0, "CMP123456I12345", "CMP000000I20000"},
      {-108, 0, "anything", "CMP000000I10000"},
      {-101, 0, "k123456IU1234", "k123456IU1234"},
      {-101, 0, "Z123456IU1234", "H000000IU0000"},
      {-102, 0, "H123456IU1234", "K000000IU0000"},
      {-106, 0, "", "H000000IK0000"},
  };
  for (const Case& c : cases) {
    std::string serial = c.serial;
    NormalizeSerialForMachineType(c.type, c.refresh, serial);
    EXPECT_EQ(serial, c.expected) << c.type << " " << c.serial;
  }
  // The literal is split because a hexadecimal escape takes every hex digit that follows: "\x01CD"
  // would be read as one escape and lose the letters C and D. The last two bytes are one UTF-8
  // character, and both are dropped.
  std::string text =
      "AB\x01"
      "CD\xC3\xA9";
  TrimNonPrintable(text);
  EXPECT_EQ(text, "ABCD");
}

TEST(SerialNumbers, FixedSerialsOfSimulatedMachinesAndCartAdapters) {
  const std::vector<std::pair<int, std::string>> cases{
      // clang-format off
      {11, "Q200101I1234"}, {12, "V200101I1234"},    {13, "X200101I1234"},  {14, "M200101I1234"},
      {15, "N200101I1234"}, {16, "Z200101I1234"},    {19, "D200101I1234"},  {-110, "CMP000000I10000"},
      {-101, "H000000IU0000"}, {7, "Q200101I1234"},
      // clang-format on
  };
  for (const auto& [type, serial] : cases) {
    // None of the devices in this test is opened, so each serial has to come from the type alone.
    UlmarDevice unit;
    unit.SetUnitDevice(true);
    unit.Record().set_device_type_enum(static_cast<NativeModel::PBMachineType>(type));
    EXPECT_EQ(ReadDeviceSerial(&unit), nb::kSuccess);
    EXPECT_EQ(unit.Record().serial(), serial) << type;
  }
  UlmarDevice cart;
  cart.Record().set_device_type_enum(NativeModel::CART_ADAPTER_MT);
  EXPECT_EQ(ReadDeviceSerial(&cart), nb::kSuccess);
  EXPECT_EQ(cart.Record().serial(), "000000000000");
  UlmarDevice press;
  press.Record().set_machine_class(NativeModel::MC_CALVEX);
  press.Record().set_device_type_enum(NativeModel::CLV_CV6_120_MT);
  EXPECT_EQ(ReadDeviceSerial(&press), nb::kSuccess) << "a press outside app mode asks nothing";
  EXPECT_EQ(press.Record().serial(), "H000000IU0000") << "its type's fixed serial";
  EXPECT_EQ(ReadDeviceSerial(nullptr), nb::kDeviceNotOpen);
}

// Machine type 11: three tables of 16 rows.
class PressureTables : public LongFrameUlmarFixture {
 protected:
  // Fills memory before each test with the two gear ratios and three tables of known rows, so the
  // expected numbers can be worked out from a row's index.
  void SetUp() override {
    LongFrameUlmarFixture::SetUp();
    OpenTransport();
    // Ratios that make half a millimetre 20 steps on the accessory clamp and 40 on the
    // blade clamp.
    machine.Model().SetStoredValue(163, FloatBits(1000.0f));
    machine.Model().SetStoredValue(155, FloatBits(2000.0f));
    // The tables take indexes 1 to 16, 33 to 48 and 65 to 80. Their gram ranges do not overlap (10
    // to 25, 330 to 345, 650 to 665), so a row read from the wrong table is noticed.
    for (int base : {1, 33, 65}) {
      for (int i = 0; i < 16; ++i) {
        const uint32_t grams = static_cast<uint32_t>(base * 10 + i);
        // Grams go in the upper 16 bits and the encoder position in the lower 16: index 35 holds
        // 332 grams and position 1002.
        machine.Model().SetStoredValue(static_cast<uint16_t>(base + i), grams << 16 | static_cast<uint32_t>(1000 + i));
      }
    }
  }
};

TEST_F(PressureTables, ReadingFillsEveryKindOfTheMachineInOrder) {
  ASSERT_EQ(ReadStoredPressures(true), nb::kSuccess);
  const auto& rows = device->Record().stored_pressures();
  // Has to stop the test on failure, since the code below indexes rows up to 47.
  ASSERT_EQ(rows.size(), 48);
  // Kind and first memory index of each table. The order follows memory, so kind 2 comes before
  // kind 1.
  const std::vector<std::pair<int, int>> kinds{{0, 1}, {2, 33}, {1, 65}};
  for (int k = 0; k < 3; ++k) {
    for (int i = 0; i < 16; ++i) {
      const auto& row = rows[k * 16 + i];
      EXPECT_EQ(row.force_accessory_type(), kinds[k].first);
      EXPECT_EQ(row.memory_position(), kinds[k].second + i);
      EXPECT_EQ(row.grams(), static_cast<uint32_t>(kinds[k].second * 10 + i));
      EXPECT_EQ(row.encoder_pos_mm(), static_cast<uint32_t>(1000 + i));
    }
  }
  // The first row of kind 2, which uses the first ratio, 1000. Half a millimetre is 19.69 steps,
  // rounded to 20, added to position 1000 without a mat and taken off for the card mat.
  const auto& accessory = rows[16];
  EXPECT_EQ(accessory.encoder_pos_mm_mat_less(), 1020u);
  EXPECT_EQ(accessory.encoder_pos_mm_card_mat(), 980u);
  EXPECT_DOUBLE_EQ(accessory.converted_mm_position(), 1000.0 / 1000.0f * 25.4);
  // Kind 0 uses the second ratio: 0.5 / 25.4 * 2000 = 39.37 gives 39 steps, hence 1039 here and
  // 961 for the card mat.
  EXPECT_EQ(rows[0].encoder_pos_mm_mat_less(), 1039u);
  EXPECT_DOUBLE_EQ(rows[0].converted_mm_position_card_mat(), 961.0 / 2000.0f * 25.4);

  // Progress before each row, then a closing message with the device.
  std::vector<double> progress;
  for (const auto& notice : RecordedNotices()) {
    EXPECT_EQ(notice.interaction(), nb::riMATCUT);
    EXPECT_EQ(notice.status(), nb::riMATCUTGettingDevicePressureSettings);
    progress.push_back(notice.message_progress());
  }
  ASSERT_EQ(progress.size(), 49u);
  // Integer division: row 1 reports 2 and row 47 reports 97, so 100 is left to the closing
  // message.
  for (int n = 0; n < 48; ++n) EXPECT_EQ(progress[n], n * 100 / 48) << n;
  EXPECT_EQ(progress.back(), 100.0);
  EXPECT_EQ(RecordedNotices().back().device().stored_pressures_size(), 48);
}

TEST_F(PressureTables, AFailedReadStopsTheTablesAndKeepsTheRowsSoFar) {
  // The two gear ratios and four rows are read; the machine stops answering at the fifth.
  std::atomic<int> reads{0};
  // Requests 1 and 2 are the ratios and 3 to 6 the four rows, so the seventh is the fifth row.
  // Testing for equality arms the drop once, even if the read is repeated.
  machine.SetRequestObserver([this, &reads](const std::vector<uint8_t>&) {
    if (++reads == 7) machine.DropNextReplies(100, 0xA0);
  });
  EXPECT_EQ(ReadStoredPressures(false), nb::kCriticalError);
  EXPECT_EQ(device->Record().stored_pressures_size(), 4);
  // The observer holds a reference to the local counter, so it has to be removed before the test
  // returns.
  machine.SetRequestObserver(nullptr);

  // Without the gear ratios no row is read at all.
  InstallRunningFlag(true);
  machine.DropNextReplies(100, 0xA0);
  EXPECT_EQ(ReadStoredPressures(false), nb::kCriticalError);
  // The four rows of the previous attempt are gone too: a new read empties the list even when it
  // fails at the ratios.
  EXPECT_TRUE(device->Record().stored_pressures().empty());
}

TEST_F(PressureTables, LookupAndInterpolationWithinTheToolsRows) {
  // Puts rows straight into the record, in the order of the calls; the lookups below depend on
  // that order.
  auto row = [this](int kind, uint32_t grams, uint32_t encoder) {
    auto* added = device->Record().add_stored_pressures();
    added->set_force_accessory_type(static_cast<nb::PBForceAccessoryType>(kind));
    added->set_grams(grams);
    added->set_encoder_pos_mm(encoder);
  };
  row(0, 100, 1000);
  row(0, 200, 2000);
  // Its position is exactly the 1500 looked up below, so a lookup that ignored the kind would
  // return 999.
  row(2, 999, 1500);                       // another table
  row(0, 0, 3000);                         // a row without grams
  const int blade = NativeModel::NONE_TT;  // a tool of table 0

  // Grams to position is interpolated: 150 lies halfway between 100 and 200, so the result is
  // halfway between 1000 and 2000.
  EXPECT_EQ(InterpolateStoredPressure(150, blade), 1500);
  EXPECT_EQ(InterpolateStoredPressure(100, blade), 1000);
  EXPECT_EQ(InterpolateStoredPressure(50, blade), 1000) << "below every row";
  EXPECT_EQ(InterpolateStoredPressure(500, blade), 3000) << "above every row: the last row passed";
  // Position to grams is not interpolated: the first row of the table at or above the position
  // gives its grams, so 1500 takes the 200 of the row at 2000.
  EXPECT_EQ(LookupStoredPressure(500, blade), 100);
  EXPECT_EQ(LookupStoredPressure(1500, blade), 200);
  EXPECT_EQ(LookupStoredPressure(2500, blade), 200) << "the row without grams gives way to the one before";
  EXPECT_EQ(LookupStoredPressure(9000, blade), 0) << "past every row: the last row's grams";
  EXPECT_TRUE(machine.ReceivedBytes().empty()) << "rows were there: nothing read";

  // The rows are still in the record; the machine type alone makes the answer 0.
  device->Record().set_device_type_bt(NativeModel::FENRIK2_MT);
  EXPECT_EQ(LookupStoredPressure(500, blade), 0) << "no tables below type 11";
}

TEST(PressureTableIndex, FirstIndexOfEachKind) {
  // Kinds 2 and 5 share the table at 33 and kind 1 has the one at 65. The other kinds tried, -1
  // among them, fall back to index 1.
  const std::vector<std::pair<int, int>> cases{{0, 1}, {1, 65}, {2, 33}, {3, 1}, {4, 1}, {5, 33}, {6, 1}, {-1, 1}};
  for (const auto& [kind, index] : cases) EXPECT_EQ(PressureTableBaseIndex(kind), index) << kind;
}

}  // namespace
