// One exchange over the pty against the fake machine: plain and enciphered requests as
// written on the wire, replies delivered to the command, and the session-key handshake.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "ChannelFixture.h"
#include "FakeMachineSessionKey.h"
#include "device/channel/CommandChannel.h"
#include "device/channel/ReplyReader.h"
#include "device/channel/SessionKey.h"
#include "device/channel/SessionKeySettings.h"

namespace {

// The offset skips the clear length header, one byte for the short family and two for the long
// one. A reply that cannot be deciphered becomes an empty vector, so the caller's comparison fails
// instead of an empty optional being read. Callers check the size first, because an offset beyond
// the end would wrap the unsigned subtraction.
std::vector<uint8_t> DecipherFrom(const std::array<uint8_t, 32>& key, const std::vector<uint8_t>& bytes, size_t from) {
  auto plain = DecipherReply(key, bytes.data() + from, bytes.size() - from);
  return plain.value_or(std::vector<uint8_t>{});
}

TEST_F(ChannelFixture, PlainExchangeWritesTheFrameAndDeliversTheAcknowledgement) {
  TestBeginDrawCommand command(&device);
  ASSERT_TRUE(ExecuteCommand(&command, false, &device));

  // The leading 4 counts the opcode and the three bytes after it but not itself, so five bytes go
  // out.
  EXPECT_EQ(machine.ReceivedBytes(), (std::vector<uint8_t>{0x04, 0x21, 0x00, 0x00, 0x00}));
  EXPECT_TRUE(command.AckReceived());
  EXPECT_EQ(command.FifoCount(), 0x10);
  EXPECT_EQ(ByteCounters().requestBytes.load(), 5u);
  EXPECT_EQ(ByteCounters().writtenBytes.load(), 5u);
  EXPECT_EQ(ByteCounters().replyBytes.load(), 6u);
  EXPECT_EQ(device.CommandCounter(), 1);
  EXPECT_TRUE(RecordedNotices().empty());
}

TEST_F(ChannelFixture, NegotiatedSessionEnciphersRequestsAndReplies) {
  ASSERT_TRUE(NegotiateSessionKey(&device));
  ASSERT_TRUE(machine.SessionKey().has_value());
  EXPECT_EQ(device.SessionKey(), *machine.SessionKey());
  EXPECT_TRUE(device.ResponsesEnciphered());

  // The handshake's own traffic has to be forgotten, or it would precede the draw request in the
  // bytes examined below.
  machine.ClearObservations();
  device.SetBladeAngle(12.5, true);
  TestBeginDrawCommand command(&device);
  ASSERT_TRUE(ExecuteCommand(&command, false, &device));
  EXPECT_TRUE(command.AckReceived());
  // A begin draw with a mode forgets the blade orientation.
  EXPECT_FALSE(device.BladeAngleKnown());

  const std::vector<uint8_t> wire = machine.ReceivedBytes();
  ASSERT_EQ(wire.size(), 17u);
  EXPECT_EQ(wire[0], 0x90);  // 16 cipher bytes, enciphered flag
  std::vector<uint8_t> block(16, 0);
  // The plain length byte is enciphered along with the frame, so the block opens with 4 and the
  // checksum in its last byte covers that length too.
  block[0] = 0x04;
  block[1] = 0x21;
  block[15] = 0x25;  // 0x04 + 0x21
  EXPECT_EQ(DecipherFrom(device.SessionKey(), wire, 1), block);
}

// Sixteen bytes fill a cipher block and leave no room for the checksum, so a second block of zeros
// follows with the sum in its last byte. The header is then 0x80 + 32 = 0xA0, and 1 + 32 bytes go
// out.
TEST_F(ChannelFixture, SixteenByteFrameEnciphersIntoTwoBlocks) {
  const std::array<uint8_t, 32> key = fake_machine::FakeMachineOptions::DefaultOpeningKey();
  device.SetSessionKey(key.data());
  std::vector<uint8_t> frame(16);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i + 1);

  const std::vector<uint8_t> cipher = device.encrypt_command_bytes(frame.data(), 16);
  ASSERT_EQ(cipher.size(), 33u);
  EXPECT_EQ(cipher[0], 0xA0);
  std::vector<uint8_t> block(frame);
  block.resize(32, 0);
  block[31] = 136;  // 1 + 2 + ... + 16
  EXPECT_EQ(DecipherFrom(key, cipher, 1), block);
}

TEST_F(LongFrameChannelFixture, TwoByteFamilyNegotiatesAndExchanges) {
  ASSERT_TRUE(NegotiateSessionKey(&device));
  machine.ClearObservations();
  TestBeginDrawCommand command(&device);
  ASSERT_TRUE(ExecuteCommand(&command, false, &device));
  EXPECT_TRUE(command.AckReceived());

  const std::vector<uint8_t> wire = machine.ReceivedBytes();
  ASSERT_EQ(wire.size(), 18u);
  // The header is two bytes, high byte first: the enciphered flag is the top bit of the first and
  // the 16 cipher bytes are counted in the second. The enciphered frame likewise keeps its own two
  // length bytes, 0x00 0x04, which moves the opcode to index 2.
  EXPECT_EQ(wire[0], 0x80);
  EXPECT_EQ(wire[1], 0x10);
  std::vector<uint8_t> block(16, 0);
  block[1] = 0x04;
  block[2] = 0x21;
  block[15] = 0x25;
  EXPECT_EQ(DecipherFrom(device.SessionKey(), wire, 2), block);
}

TEST_F(ChannelFixture, CommandWithoutReplyIsDoneOnceWritten) {
  std::unique_ptr<ICommand> zeros = device.CreateCommand(35);
  // The cast to a reference throws if the created command has no such interface, so a wrong
  // command number ends the test here.
  dynamic_cast<ISendZeros&>(*zeros).SetCount(8);
  EXPECT_TRUE(zeros->Execute());
  // Execute does not wait for an answer, so the machine may still be reading; the helper waits for
  // the eight bytes, which carry no length header.
  EXPECT_EQ(ReceivedBytesOnceThere(8), std::vector<uint8_t>(8, 0));
}

}  // namespace

namespace {

TEST_F(ChannelFixture, OpeningKeyComesFromTheHostSettingsText) {
  // Without a selector the stored settings text has to supply the opening key, and matching keys
  // on both sides show that the handshake worked with it.
  SetSessionKeyMaterialSelector(nullptr);
  StoreSessionKeySettings(FakeMachineSessionKeySettings());

  ASSERT_TRUE(NegotiateSessionKey(&device));
  EXPECT_EQ(device.SessionKey(), *machine.SessionKey());
}

}  // namespace

namespace {

TEST_F(ChannelFixture, TwoThreadsNeverInterleaveTheirExchanges) {
  ASSERT_TRUE(NegotiateSessionKey(&device));
  // The delay holds each exchange open long enough for the other thread to arrive in the middle of
  // it.
  machine.SetReplyDelay(std::chrono::milliseconds(5));
  std::atomic<int> succeeded{0};
  auto run = [&] {
    for (int i = 0; i < 10; ++i) {
      TestBeginDrawCommand command(&device);
      command.SetTimeoutSeconds(2);
      if (ExecuteCommand(&command, false, &device) && command.AckReceived()) ++succeeded;
    }
  };
  std::thread interaction(run);
  run();
  interaction.join();
  EXPECT_EQ(succeeded.load(), 20);
  // Two threads with ten commands each give 20 requests. A larger number would mean that a
  // disturbed exchange was recovered by a retry, which the success count alone would hide.
  EXPECT_EQ(RequestsWithOpcode(0x21), 20u);
  EXPECT_TRUE(RecordedNotices().empty());
}

}  // namespace
