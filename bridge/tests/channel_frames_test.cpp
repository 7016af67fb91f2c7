// The reply readers and the reply screening, driven byte by byte through a scripted
// transport: escapes, Bluetooth byte stuffing, length limits, fixed reports, refusals,
// checksums and the machine-status rule of the two-byte family.
#include <gtest/gtest.h>

#include "BridgeTestHooks.h"
#include "ScriptedTransport.h"
#include "TestDevices.h"
#include "device/RawCommand.h"
#include "device/channel/ChannelState.h"
#include "device/channel/CommandChannel.h"
#include "device/channel/CommandCipher.h"
#include "device/channel/ReplyAcceptance.h"
#include "device/channel/ReplyReader.h"
#include "fake_machine/FakeMachine.h"
#include "util/EncryptionUtil.h"

namespace {

class FramesTest : public ::testing::Test {
 protected:
  // The running flag must be set because nothing is read once the bridge has stopped. Pieces of
  // three bytes split most frames over several reads, so the readers have to put them together
  // again.
  void SetUp() override {
    InstallRunningFlag(true);
    InstallNoticeRecorder();
    ClearRecordedNotices();
    SetCommandTimeoutMultiplier(1);
    transport.Install();
    transport.SetPieceSize(3);
  }

  ScriptedTransport transport;
  TestDevice device;
  // Its frames state their length in two bytes, where those of the other device use one.
  TestLongFrameDevice longDevice;
};

TEST_F(FramesTest, EscapedHeaderAnnouncesThirtySixBytes) {
  std::vector<uint8_t> bytes{0x5E, 0xA2};
  for (int i = 0; i < 36; ++i) bytes.push_back(static_cast<uint8_t>(i));
  transport.Queue(bytes);
  // Starting from true shows that the reader clears the flag itself and does not merely leave it
  // alone.
  bool enciphered = true;
  auto frame = ReadShortFrame(device, enciphered, 1);
  ASSERT_TRUE(frame.has_value());
  EXPECT_FALSE(enciphered);
  // The escape pair 0x5E 0xA2 stands for the single byte 0x24, which is 36. The frame returned
  // holds that decoded header and the 36 body bytes. Taken unescaped, 0xA2 would have its top bit
  // set, the mark of an enciphered frame.
  EXPECT_EQ(frame->size(), 37u);
  EXPECT_EQ((*frame)[0], 0x24);
  EXPECT_EQ(frame->back(), 35);
}

TEST_F(FramesTest, BluetoothBodiesLoseTheirByteStuffing) {
  device.Record().set_connection_type(NativeModel::Bridge::BLUETOOTH_CT);
  // The announced length counts bytes as sent, stuffing included. Of the four body bytes 01 5E 5E
  // 02 three remain once the doubled escape collapses, and the header in the result is rewritten
  // from 4 to 3.
  transport.Queue({0x04, 0x01, 0x5E, 0x5E, 0x02});
  bool enciphered = false;
  auto frame = ReadShortFrame(device, enciphered, 1);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(*frame, (std::vector<uint8_t>{0x03, 0x01, 0x5E, 0x02}));

  transport.Queue({0x03, 0x5E, 0xA2, 0x5E});  // a lone escape at the end is dropped
  frame = ReadShortFrame(device, enciphered, 1);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(*frame, (std::vector<uint8_t>{0x01, 0x24}));
}

TEST_F(FramesTest, IncompleteOrOversizedFramesAreNoReply) {
  bool enciphered = false;
  transport.Queue({0x02, 0x01});  // 513 bytes announced
  EXPECT_FALSE(ReadLongFrame(longDevice, enciphered, 1).has_value());

  transport.Queue({0x05, 0x01, 0x02});  // two of five bytes
  EXPECT_FALSE(ReadShortFrame(device, enciphered, 1).has_value());

  transport.Queue(std::vector<uint8_t>(20, 0x07));  // a fixed report needs 34
  EXPECT_FALSE(ReadFixedReport(device, 1).has_value());
}

TEST_F(FramesTest, HidRepliesAreFixedReports) {
  device.Record().set_connection_type(NativeModel::Bridge::HID_CT);
  std::vector<uint8_t> report(34);
  // The first byte is 0x80, which as a length header would announce an enciphered frame. A fixed
  // report has no such header, so the byte must come through as data and the flag must end up
  // false.
  for (size_t i = 0; i < report.size(); ++i) report[i] = static_cast<uint8_t>(0x80 + i);
  transport.Queue(report);
  // This byte lies beyond the 34 of the report and must not turn up in the reply.
  transport.Queue({0xEE});
  bool enciphered = true;
  auto reply = device.read_response(enciphered, true, 1);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, report);
  EXPECT_FALSE(enciphered);
}

TEST_F(FramesTest, TransmissionRefusalCompletesWithoutReachingTheCommand) {
  // 61 and 68: the machine never took the request, so the exchange failed (and is tried
  // again); 77 is taken as delivered; 60 is the command's own refusal to read.
  struct Case {
    int code;
    // The first is the result of the whole exchange, the second says whether the command itself
    // gets to read the error code.
    bool accepted, reachesCommand;
  };
  for (const Case c : {Case{61, false, false}, Case{68, false, false}, Case{77, true, false}, Case{60, true, true}}) {
    TestBeginDrawCommand command(&device);
    // In this error frame the 1 at index 1 marks a refusal, index 2 echoes the opcode and index 6
    // holds the code.
    transport.Queue({0x07, 0x01, 0x21, 0x00, 0x00, 0x10, static_cast<uint8_t>(c.code), 0x00});
    bool timedOut = true;
    EXPECT_EQ(SendAndReceiveCommand(&command, timedOut, &device), c.accepted) << c.code;
    EXPECT_FALSE(timedOut);
    // A command that was never handed the reply still has its initial error code of 0, which is
    // how the test tells a screened refusal from a delivered one.
    EXPECT_EQ(command.ErrorCode(), c.reachesCommand ? c.code : 0) << c.code;
    EXPECT_EQ(command.CommandDropped(), c.code == 60) << c.code;
  }
}

TEST_F(FramesTest, AcknowledgementShapes) {
  struct Case {
    std::vector<uint8_t> reply;
    bool accepted, ack, motor, dropped;
  };
  // Index 1 separates an acknowledgement (0) from an error (1), and index 2 must echo the
  // request's opcode. An acknowledgement must state a length of exactly 5, while error frames pass
  // with 7 or 8. Errors 84 and 60 still count as accepted replies: they only set the motor or the
  // dropped mark on the command.
  const Case cases[] = {
      {{0x05, 0x00, 0x21, 0x20, 0x00, 0x09}, true, true, false, false},
      {{0x06, 0x00, 0x21, 0x20, 0x00, 0x09, 0x00}, false, false, false, false},  // length 6: not an ack
      {{0x07, 0x01, 0x21, 0x00, 0x00, 0x09, 84, 0x00}, true, false, true, false},
      {{0x08, 0x01, 0x21, 0x00, 0x00, 0x09, 60, 0x00, 0x00}, true, false, false, true},
      {{0x05, 0x00, 0x22, 0x00, 0x00, 0x09}, false, false, false, false},  // echoes another opcode
  };
  for (const Case& c : cases) {
    TestBeginDrawCommand command(&device);
    transport.Queue(c.reply);
    bool timedOut = false;
    EXPECT_EQ(SendAndReceiveCommand(&command, timedOut, &device), c.accepted) << int(c.reply[0]);
    EXPECT_EQ(command.AckReceived(), c.ack);
    EXPECT_EQ(command.MotorError(), c.motor);
    EXPECT_EQ(command.CommandDropped(), c.dropped);
  }
}

TEST_F(FramesTest, EncipheredReplyWithAWrongChecksumFailsWithoutTimingOut) {
  const auto key = fake_machine::FakeMachineOptions::DefaultOpeningKey();
  device.SetSessionKey(key.data());
  device.SetResponsesEnciphered(true);
  const std::vector<uint8_t> inner{0x05, 0x00, 0x21, 0x00, 0x00, 0x10};

  // Replies have the same enciphered layout as requests, so the request cipher can play the
  // machine here.
  std::vector<uint8_t> good = EncipherCommandFrame(key, inner.data(), inner.size(), 1, true);
  transport.Queue(good);
  TestBeginDrawCommand accepted(&device);
  bool timedOut = false;
  EXPECT_TRUE(SendAndReceiveCommand(&accepted, timedOut, &device));
  EXPECT_TRUE(accepted.AckReceived());

  std::vector<uint8_t> block = CipherPlaintextBlock(inner.data(), inner.size());
  // The last byte is the checksum, 0x05 + 0x21 + 0x10 = 0x36, which becomes 0x37. The change is
  // made before enciphering because a change to the cipher bytes would garble the whole block, and
  // the checksum would no longer be the only thing wrong.
  block.back() ^= 0x01;
  int length = 0;
  unsigned char* cipher = EncryptionUtil::EcbEncryption(key.data(), block.data(), 16, length);
  std::vector<uint8_t> bad{0x90};
  bad.insert(bad.end(), cipher, cipher + length);
  // The cipher buffer belongs to the caller and comes from malloc, so it is released with free
  // once its bytes are copied.
  std::free(cipher);
  transport.Queue(bad);
  TestBeginDrawCommand refused(&device);
  EXPECT_FALSE(SendAndReceiveCommand(&refused, timedOut, &device));
  // A reply did arrive, so the failure must not be reported as a time-out; the caller needs to
  // tell the two apart.
  EXPECT_FALSE(timedOut);
  EXPECT_FALSE(refused.AckReceived());
}

TEST_F(FramesTest, LongFrameStatusErrorFailsOnOlderFirmwareOnly) {
  // Status reply: stated 9, opcode 96, status bytes, error word 54.
  const std::vector<uint8_t> reply{0x00, 0x09, 0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 54, 0x00, 0x00};
  for (auto [firmwareHi, accepted] : {std::pair{4100, false}, std::pair{4200, true}}) {
    // Both passes share one device, and the first leaves the motor error set, so without this the
    // second would start with a stale flag.
    longDevice.SetMotorError(false);
    longDevice.Record().mutable_firmware()->mutable_version()->set_firmware_hi(firmwareHi);
    TestMachineStatusCommand command(&longDevice);
    transport.Queue(reply);
    bool timedOut = false;
    EXPECT_EQ(SendAndReceiveCommand(&command, timedOut, &longDevice), accepted) << firmwareHi;
    // The error word is recorded for either firmware; only its effect on the result and on the
    // device's motor error depends on the version.
    EXPECT_EQ(LastMachineError(), 54);
    EXPECT_EQ(longDevice.HasMotorError(), !accepted);
  }
}

TEST_F(FramesTest, LongFrameRefusalUsesTheAllowance) {
  const std::vector<uint8_t> frameError{0x00, 0x07, 0x01, 0x21, 0x00, 0x00, 0x10, 77, 0x00};
  TestBeginDrawCommand command(&longDevice);
  int allowance = 1;
  bool timedOut = false;
  transport.Queue(frameError);
  // Unlike the one-byte family, which keeps code 77 from the command, this family hands it over.
  // With an allowance of 1 the refusal is accepted, and the same frame with an allowance of 0
  // fails.
  EXPECT_TRUE(ReadCommandResponse(&command, allowance, timedOut, &longDevice, 1));
  EXPECT_EQ(command.ErrorCode(), 77);  // delivered to the command
  allowance = 0;
  transport.Queue(frameError);
  EXPECT_FALSE(ReadCommandResponse(&command, allowance, timedOut, &longDevice, 1));

  // A lost request is a failed exchange however much allowance is left, and the
  // command never sees it.
  for (uint8_t code : {uint8_t{61}, uint8_t{68}}) {
    TestBeginDrawCommand untouched(&longDevice);
    allowance = 5;
    transport.Queue({0x00, 0x07, 0x01, 0x21, 0x00, 0x00, 0x10, code, 0x00});
    EXPECT_FALSE(ReadCommandResponse(&untouched, allowance, timedOut, &longDevice, 1)) << int(code);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(untouched.ErrorCode(), 0) << int(code);
  }
}

TEST_F(FramesTest, AfterAStopBothFamiliesTakeRepliesUndelivered) {
  // Undelivered, and so not done: a reply after a stop never counts as the command's.
  InstallRunningFlag(false);
  TestBeginDrawCommand shortCommand(&device);
  int allowance = 5;
  // This is a well-formed acknowledgement that would be accepted while the bridge runs, so the
  // stop is the only reason for the refusal.
  EXPECT_FALSE(AcceptShortFrameReply({0x05, 0x00, 0x21, 0x20, 0x00, 0x09}, &shortCommand, allowance, &device));
  EXPECT_FALSE(shortCommand.AckReceived());
  TestBeginDrawCommand longCommand(&longDevice);
  EXPECT_FALSE(AcceptLongFrameReply({0x00, 0x05, 0x00, 0x21, 0x20, 0x00, 0x09}, &longCommand, allowance, &longDevice));
  EXPECT_FALSE(longCommand.AckReceived());
  // Nothing is read after a stop either, and a command that expects a reply is undone.
  bool timedOut = true;
  transport.Queue({0x05, 0x00, 0x21, 0x20, 0x00, 0x09});
  EXPECT_FALSE(ReadCommandResponse(&shortCommand, allowance, timedOut, &device, 1));
  // The allowance is passed by reference, and the read that is skipped after a stop brings it from
  // 5 down to zero.
  EXPECT_EQ(allowance, 0);
  EXPECT_FALSE(shortCommand.AckReceived());
}

TEST_F(FramesTest, RawCommandRequestAndReply) {
  RawCommand raw(&device);
  // Only the low byte of the command number goes on the wire, 0xA3 out of 0x1A3. The length of 3
  // covers that opcode and the two argument bytes.
  raw.Message().set_request_command(0x1A3);
  raw.Message().set_request_command_bytes(std::string("\x01\x02", 2));
  EXPECT_EQ(raw.BuildRequest(), (std::vector<uint8_t>{0x03, 0xA3, 0x01, 0x02}));

  raw.ProcessResponse({0x00});
  EXPECT_EQ(raw.Message().response_total_size(), 0);
  EXPECT_EQ(raw.Message().response_command(), 0);
  EXPECT_TRUE(raw.Message().response_command_bytes().empty());

  raw.ProcessResponse({0x03, 0x44, 0x55, 0x66, 0x77});  // a byte beyond the stated three is ignored
  EXPECT_EQ(raw.Message().response_total_size(), 3);
  EXPECT_EQ(raw.Message().response_command(), 0x44);
  // The stated 3 includes the opcode, which leaves two data bytes.
  EXPECT_EQ(raw.Message().response_command_bytes(), std::string("\x55\x66", 2));

  raw.ProcessResponse({0x09, 0x44});  // a header stating more than arrived
  // The stated size is still reported as it arrived. The data of the previous reply must be gone,
  // so each call has to rewrite the bytes even when it has none to give.
  EXPECT_EQ(raw.Message().response_total_size(), 9);
  EXPECT_TRUE(raw.Message().response_command_bytes().empty());
}

}  // namespace
