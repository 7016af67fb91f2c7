// The device-traffic log and the message traces: file names, the enciphered record
// lines (deciphered here with the log's key and IV), file rollover, and the summary
// lines and JSON dumps of bridge messages.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>

#include "BridgeTestHooks.h"
#include "ScriptedTransport.h"
#include "TestDevices.h"
#include "TrafficLogLines.h"
#include "device/channel/CommandChannel.h"
#include "device/log/DeviceTrafficLog.h"
#include "device/log/MessageTrace.h"

namespace {

namespace fs = std::filesystem;
using NativeModel::Bridge::PBCommandLog;

// Each test writes the traffic log or the message traces into its own temporary folder and reads
// the files back to check names, line counts and contents. SetUp makes the folder, points the
// logging at it and fills in a Bluetooth device record. A test changes that record first and then
// calls StartLog, because the file name and header are built from the record as it stands then.
// Commands go through the scripted transport, which answers with queued bytes or not at all. The
// log folder and paths are set through free functions rather than held by the fixture, so SetUp
// and TearDown both reset them.
class TrafficLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array, and it names the
    // real folder only after the call.
    char pattern[] = "/tmp/bdtlog-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    SetTrafficLogFolder(folder);
    ClearTrafficLogPaths();
    InstallRunningFlag(true);
    InstallNoticeRecorder();
    transport.Install();
    device.Record().set_connection_type(NativeModel::Bridge::BLUETOOTH_CT);
    device.Record().set_key("Machine-1234");
    // The header line of the log shows this 4100 as version 4.1.
    device.Record().mutable_firmware()->mutable_version()->set_firmware_hi(4100);
  }

  // An empty folder name switches the logging off, which is done before the directory is deleted
  // so that nothing is written to a path that is gone.
  void TearDown() override {
    SetTrafficLogFolder("");
    ClearTrafficLogPaths();
    fs::remove_all(folder);
  }

  // Puts the generation back to 0 on each call, so a test can change the record, call this again
  // and expect a new name that still ends in _0.
  void StartLog() {
    SetTrafficLogFileGeneration(0);
    StartDeviceTrafficLog(device.Record().key(), device.Record().connection_type(), device.Record().serial(),
                          device.MachineType(), 0);
  }

  std::string folder;
  ScriptedTransport transport;
  TestDevice device;
};

TEST_F(TrafficLogTest, FileNameTellsTimeDeviceSerialAndGeneration) {
  device.Record().set_serial("ABC");
  StartLog();
  const fs::path path = DeviceTrafficLogPath();
  EXPECT_EQ(path.parent_path(), folder);
  // Six time fields come first, then key, serial and generation, joined by underscores.
  EXPECT_TRUE(std::regex_match(path.filename().string(),
                               std::regex(R"(\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d_Machine-1234_ABC_0\.bdtlog)")))
      << path;

  // Over USB the machine type's name, ULMAR_MT, stands where the Bluetooth name had the key; the
  // serial and generation keep their places.
  device.Record().set_connection_type(NativeModel::Bridge::USB_CT);
  StartLog();
  EXPECT_TRUE(std::regex_match(fs::path(DeviceTrafficLogPath()).filename().string(),
                               std::regex(R"(\d{4}(_\d\d){5}_ULMAR_MT_ABC_0\.bdtlog)")));
}

// Key and serial both become part of the file name. A slash surviving from either would move the
// file to another parent directory, so the parent is compared as well as the characters of the
// name.
TEST_F(TrafficLogTest, OutsideNamesCannotLeaveTheFolder) {
  device.Record().set_key("../../etc/passwd");
  device.Record().set_serial("a/b\\c\n");
  StartLog();
  const fs::path path = DeviceTrafficLogPath();
  EXPECT_EQ(path.parent_path(), folder);
  EXPECT_EQ(path.filename().string().find_first_of("/\\\n"), std::string::npos);
}

TEST_F(TrafficLogTest, ExchangeIsRecordedAsEncipheredRecords) {
  // Taken before the log starts, and its counterpart after the lines are read, so the header's
  // time must fall between them. The bounds are inclusive because all of it can happen within one
  // second.
  const std::time_t before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  StartLog();
  // The reply must be queued before the command is sent. Its third byte repeats the command 0x21,
  // and its last byte 0x10 comes back below as "fifo 16".
  transport.Queue({0x05, 0x00, 0x21, 0x00, 0x00, 0x10});
  TestBeginDrawCommand command(&device);
  bool timedOut = false;
  ASSERT_TRUE(SendAndReceiveCommand(&command, timedOut, &device));

  const std::vector<std::string> lines = Lines(DeviceTrafficLogPath());
  // Asserted rather than expected, because the next lines index the header, the request and the
  // reply by position.
  ASSERT_EQ(lines.size(), 3u);
  auto header = Decipher(lines[0]);
  auto request = Decipher(lines[1]);
  auto reply = Decipher(lines[2]);
  ASSERT_TRUE(header && request && reply);
  const std::time_t after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());

  EXPECT_EQ(header->details(), "BRIDGE VERSION:v5.4.23 KEY:Machine-1234 SERIAL: FIRMWARE VERSION:4.1 PLATFORM:osx ");
  EXPECT_EQ(header->size(), 0);
  EXPECT_TRUE(std::regex_match(header->timestamp_str(), std::regex(R"(\d{4}-\d\d-\d\d_\d\d:\d\d:\d\d\.\d{3})")));
  EXPECT_GE(header->timestamp(), before);
  EXPECT_LE(header->timestamp(), after);

  EXPECT_TRUE(request->is_request());
  EXPECT_EQ(request->size(), 5);
  EXPECT_EQ(request->raw_bytes(), "4 21 0 0 0");
  EXPECT_EQ(request->command_type_new(), 0x21);
  EXPECT_EQ(request->details(), "begin draw mode 1");

  EXPECT_FALSE(reply->is_request());
  EXPECT_EQ(reply->size(), 6);
  EXPECT_EQ(reply->raw_bytes(), "5 0 21 0 0 10");
  // A reply record keeps command type 0 even though its raw bytes name command 21; only the
  // request carries the type.
  EXPECT_EQ(reply->command_type_new(), 0);
  EXPECT_EQ(reply->details(), "ack fifo 16");
  EXPECT_FALSE(reply->is_encrypted());
  EXPECT_TRUE(reply->hex_bytes().empty());
}

// Nothing is queued, so the exchange times out. The log then holds four lines: header, request,
// failure line and a record standing for the reply that never came.
TEST_F(TrafficLogTest, MissingReplyLeavesAFailureLineAndAnEmptyReplyRecord) {
  StartLog();
  TestBeginDrawCommand command(&device);
  bool timedOut = false;
  EXPECT_FALSE(SendAndReceiveCommand(&command, timedOut, &device));
  EXPECT_TRUE(timedOut);

  const std::vector<std::string> lines = Lines(DeviceTrafficLogPath());
  ASSERT_EQ(lines.size(), 4u);
  // The failure line is plain text between enciphered ones, so it is matched without deciphering.
  // Its date and time are parted by a space and carry no milliseconds, unlike a record's
  // timestamp.
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,TIMED OUT: 0x21)"))) << lines[2];
  auto missing = Decipher(lines[3]);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->size(), 0);
  EXPECT_EQ(missing->command_type_new(), kTrafficEmptyReply);
  EXPECT_TRUE(missing->raw_bytes().empty());
  EXPECT_FALSE(missing->is_request());
}

TEST_F(TrafficLogTest, FilesRollOverAfterTheirRecordsAndOnceTheSerialIsKnown) {
  StartLog();
  const std::string first = DeviceTrafficLogPath();
  // Notes 0 to 1000 go below the header of the first file, and note 1001 is the one that opens the
  // second.
  for (int i = 0; i < 1002; ++i) WriteCommandLogNote("note " + std::to_string(i), &device);
  const std::string second = DeviceTrafficLogPath();
  ASSERT_NE(first, second);
  EXPECT_EQ(Lines(first).size(), 1002u);  // header and 1001 records
  const auto secondLines = Lines(second);
  ASSERT_EQ(secondLines.size(), 2u);
  // The new file starts with a header of its own, so it can be read without the first one.
  EXPECT_EQ(Decipher(secondLines[0])->details().rfind("BRIDGE VERSION:", 0), 0u);
  EXPECT_EQ(Decipher(secondLines[1])->details(), "note 1001");
  // The serial is still empty here, which leaves two underscores side by side before the
  // generation.
  EXPECT_TRUE(second.ends_with("__1.bdtlog"));

  // Generation 0 is left as soon as the serial and firmware are known.
  StartLog();
  // The firmware was set in SetUp, so the serial is the last thing missing, and a single write is
  // enough to move from generation 0 to 1.
  device.Record().set_serial("XYZ");
  WriteCommandLogNote("known", &device);
  EXPECT_TRUE(DeviceTrafficLogPath().ends_with("_XYZ_1.bdtlog"));
}

TEST_F(TrafficLogTest, NothingIsWrittenWithoutAFolderOrForHidDevices) {
  device.Record().set_connection_type(NativeModel::Bridge::HID_CT);
  StartLog();
  EXPECT_FALSE(ShouldLogDeviceTraffic(&device));

  // A device opened after logging was switched off gets no file (nor the last one's).
  SetTrafficLogFolder("");
  device.Record().set_connection_type(NativeModel::Bridge::USB_CT);
  StartLog();
  EXPECT_TRUE(DeviceTrafficLogPath().empty());
  EXPECT_FALSE(ShouldLogDeviceTraffic(&device));
  // The fixture's own copy of the path still names the directory after the setting was emptied, so
  // this shows that neither start created a file.
  EXPECT_TRUE(fs::is_empty(folder));
}

// Each byte loses its leading zero, so 0x0C becomes "c", and a length of zero gives empty text.
TEST(TrafficLogText, BytesAreSpacedHexadecimalWithoutLeadingZeros) {
  const uint8_t bytes[] = {0x01, 0xAB, 0x0C};
  EXPECT_EQ(SpacedHexText(bytes, 3), "1 ab c");
  EXPECT_EQ(SpacedHexText(bytes, 0), "");
}

TEST(MessageTrace, SummaryLines) {
  NativeModel::Bridge::PBCommonBridge incoming;
  incoming.set_status(NativeModel::Bridge::riMATCUTSetPathData);
  // The flag picks the arrow: true gives "<-" with the status name, false gives "->".
  EXPECT_EQ(BridgeMessageSummary(incoming, true), "<- riMATCUTSetPathData ");

  NativeModel::Bridge::PBCommonBridge start;
  start.set_interaction(NativeModel::Bridge::riMATCUT);
  start.set_bridge_error(NativeModel::Bridge::kDeviceTimeout);
  // Without a current interaction in the handle, an outgoing message is shown as its interaction
  // followed by STARTING.
  EXPECT_EQ(BridgeMessageSummary(start, false), "-> riMATCUT STARTING kDeviceTimeout ");

  NativeModel::Bridge::PBCommonBridge report;
  report.mutable_handle()->set_current_interaction(NativeModel::Bridge::riMATCUT);
  report.set_status(NativeModel::Bridge::riMATCUTSetPathData);
  report.set_bridge_error(NativeModel::Bridge::kSuccess);
  report.set_reported_bridge_error(NativeModel::Bridge::CRC_ERROR_DURING_DECRYPT);
  // With a current interaction in the handle the status is shown instead, and the reported error
  // takes the place of kSuccess.
  EXPECT_EQ(BridgeMessageSummary(report, false), "-> riMATCUTSetPathData CRC_ERROR_DURING_DECRYPT ");
}

TEST_F(TrafficLogTest, MessagesAreTracedWithoutTheirSecrets) {
  NativeModel::Bridge::PBCommonBridge message;
  message.set_status(NativeModel::Bridge::riMATCUTSetPathData);
  // Both confidential values begin with "secret", so one search of the trace at the end covers the
  // two fields.
  message.mutable_auth_data()->set_settings8("secret-settings-text");
  message.set_base64_devices_key_response("secret-key-answer");
  message.set_message("visible");
  LogBridgeMessage(message, true);
  LogBridgeMessage(message, false);

  std::string summaryFile, traceFile;
  // Directory order is unspecified, so the two files are told apart by extension; their equal
  // stems then show that they belong together.
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".log") summaryFile = entry.path();
    if (entry.path().extension() == ".txt") traceFile = entry.path();
  }
  ASSERT_FALSE(summaryFile.empty());
  ASSERT_FALSE(traceFile.empty());
  EXPECT_EQ(fs::path(summaryFile).stem(), fs::path(traceFile).stem());
  // The same message reads differently when outgoing: it has no handle and no interaction set, so
  // the unset interaction shows as riError.
  EXPECT_EQ(Lines(summaryFile), (std::vector<std::string>{"<- riMATCUTSetPathData ", "-> riError STARTING "}));
  std::ifstream in(traceFile);
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(trace.find("visible"), std::string::npos);
  EXPECT_EQ(trace.find("secret"), std::string::npos);
  // Searching backwards from position 0 can match only at the very start, so the trace must open
  // with the summary line and go straight on to the JSON.
  EXPECT_EQ(trace.rfind("<- riMATCUTSetPathData \n{", 0), 0u);
}

}  // namespace
