// The firmware update's exact arithmetic: which table entry and required version a
// machine gets, the update it is offered, the blocks a bootloader is written in, and
// the framed reports of a heat press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/FirmwareTransfer.h"
#include "interaction/FirmwareUpdateOptions.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Sets just the type and the refresh type, so firmware version, bootloader flag and connection
// type stay at their protobuf defaults until a test sets them. The cast lets the tables below use
// bare numbers, the negative heat-press types included.
nb::PBBrivexDeviceSerialized Machine(int type, nb::PBHardwareRefreshType refresh = nb::ORIGINAL_BUILD_HRT) {
  nb::PBBrivexDeviceSerialized record;
  record.set_device_type_enum(static_cast<nm::PBMachineType>(type));
  record.set_refresh_type(refresh);
  return record;
}

// The two halves get different fixed file names, so a test can tell from the offered file which
// half was chosen. A half given an empty version still carries its file name.
void SetEntry(nm::PBUserSettings7Type& entry, const std::string& required, const std::string& available) {
  entry.mutable_required()->set_version(required);
  entry.mutable_required()->set_file("required.bin");
  entry.mutable_available()->set_version(available);
  entry.mutable_available()->set_file("available.bin");
}

TEST(FirmwareTableTest, RequiredVersionByMachineModel) {
  nm::PBUserSettings7 table;
  SetEntry(*table.mutable_orvida(), "4.0", "");
  SetEntry(*table.mutable_orvida_1_2(), "1.5", "");
  SetEntry(*table.mutable_orvida_1_1(), "5.25", "");
  SetEntry(*table.mutable_lirret(), "8.0", "");
  SetEntry(*table.mutable_tamsel(), "9.5", "");
  SetEntry(*table.mutable_calvex_6_120(), "1.2", "");
  SetEntry(*table.mutable_ambrix_230(), "3.25", "");
  struct Case {
    nb::PBBrivexDeviceSerialized record;
    double required;
  };
  // Type 11 is resolved by its refresh type to three different entries: 1.5 and 5.25 come back as
  // stored, while the plain entry's 4.0 is raised to 4.175. Type 12 is raised as well, from 8.0 to
  // 8.03. The results -1 and 0 must stay distinct: -1 is a machine for which no entry is checked,
  // 0 an entry that exists but is empty.
  const std::vector<Case> cases = {
      {Machine(11), 4.175},  // the plain Orvida never accepts less
      {Machine(11, nb::BREKRENNIT_HRT), 1.5},
      {Machine(11, nb::LOKRENNIT_HRT), 5.25},
      {Machine(12), 8.03},
      {Machine(13), 9.5},
      {Machine(-102), 1.2},
      {Machine(-101), -1},  // a press in app mode is checked only in its update mode
      {Machine(-114), 3.25},
      {Machine(-112), 3.25},
      {Machine(16), -1},
      {Machine(19), -1},
      {Machine(7), 0},  // an entry the host left empty requires nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.device_type_enum());
    EXPECT_DOUBLE_EQ(RequiredFirmwareVersion(table, c.record), c.required);
  }
  // Unset entries must not pass for one another.
  EXPECT_DOUBLE_EQ(RequiredFirmwareVersion(nm::PBUserSettings7(), Machine(7)), 0);
  // A stored 9.1 is above 8.03 and comes back as it is, so 8.03 is a lower bound for type 12 and
  // not a fixed answer.
  table.mutable_lirret()->mutable_required()->set_version("9.1");
  EXPECT_DOUBLE_EQ(RequiredFirmwareVersion(table, Machine(12)), 9.1);
}

// The machine stands at version 1.0 throughout, and type 13 reads the entry filled here. The type
// of the update and its file are separate decisions, so a required update may still deliver the
// available file.
TEST(FirmwareTableTest, OffersTheUpdateTheMachineNeeds) {
  struct Case {
    const char* name;
    std::string required, available;
    bool bootloader;
    nb::PBConnectionType connection;
    const char* type;  // null: nothing offered
    const char* file;
  };
  // In these rows the available file is offered when its version is strictly above the required
  // one, otherwise the required file: 0.7 against 0.5 gives available.bin, 0.5 against 0.5 gives
  // required.bin. In the bootloader and on HID the machine's own 1.0 does not prevent an offer,
  // although both table versions lie below it.
  const std::vector<Case> cases = {
      {"both newer", "2.0", "3.0", false, nb::USB_CT, "Required", "available.bin"},
      {"only required newer", "2.0", "0.5", false, nb::USB_CT, "Required", "required.bin"},
      {"only available newer", "0.5", "2.0", false, nb::USB_CT, "Optional", "available.bin"},
      {"up to date", "1.0", "1.0", false, nb::USB_CT, nullptr, nullptr},
      {"bootloader, nothing newer available", "0.5", "0.5", true, nb::USB_CT, "Required", "required.bin"},
      {"bootloader, newer available", "0.5", "0.7", true, nb::USB_CT, "Required", "available.bin"},
      {"on HID", "0.5", "0.4", false, nb::HID_CT, "Required", "required.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nm::PBUserSettings7 table;
    SetEntry(*table.mutable_tamsel(), c.required, c.available);
    nb::PBBrivexDeviceSerialized record = Machine(13);
    record.set_firmware_version_simple(1.0);
    record.set_bootloader(c.bootloader);
    record.set_connection_type(c.connection);
    FillFirmwareUpdateOptions(table, record);
    if (c.type == nullptr) {
      EXPECT_EQ(record.firmware().update_options_size(), 0);
      // Has to leave here: the checks below demand one option and would compare its type with a
      // null pointer.
      continue;
    }
    // ASSERT and not EXPECT, because reading option 0 of an empty list is out of range.
    ASSERT_EQ(record.firmware().update_options_size(), 1);
    EXPECT_EQ(record.firmware().update_options(0).type(), c.type);
    EXPECT_EQ(record.firmware().update_options(0).value().file(), c.file);
  }
}

// Type 19 has no required version (-1 above) and the table is empty, yet the bootloader flag alone
// produces a required option. Its file name is empty, so users of the option must cope with that.
TEST(FirmwareTableTest, AMachineWithoutEntryInItsBootloaderIsStillAskedToUpdate) {
  nb::PBBrivexDeviceSerialized record = Machine(19);
  record.set_bootloader(true);
  FillFirmwareUpdateOptions(nm::PBUserSettings7(), record);
  ASSERT_EQ(record.firmware().update_options_size(), 1);
  EXPECT_EQ(record.firmware().update_options(0).type(), "Required");
  EXPECT_TRUE(record.firmware().update_options(0).value().file().empty());
}

TEST(FirmwareTransferTest, BootloaderBlocks) {
  struct Case {
    size_t fileSize;
    int machineType;
    std::vector<size_t> blocks;
  };
  // Types 11, 12 and 14 use 48-byte blocks once the file holds at least 48 bytes; type 10 stays at
  // 16 even for 100 bytes. One byte decides for type 14: 48 goes as one block, 47 as 16 + 16 + 15.
  // The last block is cut to what remains and never padded, and an empty file gives no blocks.
  const std::vector<Case> cases = {
      {100, 11, {48, 48, 4}},
      {100, 10, {16, 16, 16, 16, 16, 16, 4}},
      {48, 14, {48}},
      {47, 14, {16, 16, 15}},
      {96, 12, {48, 48}},
      {15, 5, {15}},
      {0, 12, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fileSize << " bytes, type " << c.machineType);
    EXPECT_EQ(FirmwareBlockSizes(c.fileSize, c.machineType), c.blocks);
  }
}

// The first argument is the bytes left, the second the total. The result is rounded down: 1 of 3
// left means 2/3 done, 66.67, reported as 66.
TEST(FirmwareTransferTest, PercentageCountsTheBytesStillToGo) {
  EXPECT_EQ(TransferPercentage(100, 100), 0);
  EXPECT_EQ(TransferPercentage(52, 100), 48);
  EXPECT_EQ(TransferPercentage(1, 3), 66);
  EXPECT_EQ(TransferPercentage(0, 100), 100);
}

// Takes an explicit length because reports contain zero bytes that would end a C string. The
// length must not exceed the report, since the iterator is not checked.
std::string ReportText(const HeatPressReport& report, size_t length) {
  return std::string(report.begin(), report.begin() + length);
}

// A packet is '$', a digit for its kind, a count byte and the data. The first three file bytes
// travel in the "$1" packet, the rest in "$2" packets of up to 61 bytes (64 less the 3 of
// framing), and "$3" closes the transfer.
TEST(FirmwareTransferTest, HeatPressPacketsFrameTheFile) {
  const auto three = HeatPressReports("abc", false);
  ASSERT_EQ(three.size(), 3u);
  // The literal is split after \x03 because a, b and c are hexadecimal digits and would be read
  // into the escape. The length 7 keeps the final zero in the comparison.
  EXPECT_EQ(ReportText(three[0], 7), std::string("$1\x03"
                                                 "abc\0",
                                                 7));
  EXPECT_EQ(ReportText(three[1], 4), std::string("$2\0\0", 4)) << "an empty data packet still goes";
  EXPECT_EQ(ReportText(three[2], 3), std::string("$3\0", 3));

  std::string sixtyFour(64, 'x');
  sixtyFour.replace(0, 3, "HDR");
  // 3 + 61 = 64, so this file exactly fills one data packet and no empty one follows it.
  const auto full = HeatPressReports(sixtyFour, false);
  ASSERT_EQ(full.size(), 3u);
  EXPECT_EQ(ReportText(full[0], 6), "$1\x03HDR");
  EXPECT_EQ(full[1][2], 61);
  EXPECT_EQ(ReportText(full[1], 64), "$2\x3d" + std::string(61, 'x'));

  // One byte more, 3 + 61 + 1, needs a second data packet with a count of 1.
  const auto longer = HeatPressReports(std::string(65, 'y'), false);
  ASSERT_EQ(longer.size(), 4u);
  EXPECT_EQ(longer[1][2], 61);
  EXPECT_EQ(ReportText(longer[2], 5), std::string("$2\x01y\0", 5));
}

// Ambrix packets end in CR LF after their data. The count byte leaves these two out: it stays 3 in
// the start packet. With 61 data bytes the report is already full at 64, so the ending is dropped
// rather than moved to another report.
TEST(FirmwareTransferTest, AmbrixPacketsEndTheirLinesWhereThereIsRoom) {
  const auto reports = HeatPressReports(std::string(64, 'z'), true);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(ReportText(reports[0], 9), std::string("$1\x03zzz\r\n\0", 9));
  EXPECT_EQ(ReportText(reports[1], 64), "$2\x3d" + std::string(61, 'z')) << "a full packet loses its ending";
  EXPECT_EQ(ReportText(reports[2], 4), "$3\r\n");
}

TEST(FirmwareTransferTest, AHeatPressFileTooShortForItsStartPacketGivesNoReports) {
  for (const std::string& file : {std::string(), std::string("a"), std::string("ab")}) {
    EXPECT_TRUE(HeatPressReports(file, false).empty()) << file.size();
  }
}

}  // namespace
