// Tries and re-synchronisation against a fake machine that drops or corrupts replies:
// recovery, the self-heal and failure notices, and which ends of a command count as
// success: false only where a machine the bridge still drives failed it.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>

#include "channel/CommandChannel.h"
#include "channel/SessionKey.h"
#include "ChannelFixture.h"
#include "device/BridgeRunning.h"
#include "device/ICommand.h"

namespace {

using NativeModel::Bridge::riCommandFailedNotice;
using NativeModel::Bridge::riFlushCutDrawCommandDroppedNotice;
using NativeModel::Bridge::riSelfHeal;

constexpr uint8_t kBeginDraw = 0x21;
constexpr uint8_t kZeroFiller = 0xFF;

// A command with the zero filler's opcode that waits for a reply the machine never
// gives, so that the rule for opcode 255 shows on its own.
class AnsweredFillerCommand : public ICommand {
 public:
  using ICommand::ICommand;
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({kZeroFiller, 0, 0}); }
  CommandType CommandId() const override { return kZeroFiller; }
  int TimeoutSeconds() const override { return 1; }
};

class RetryTest : public ChannelFixture {
 protected:
  void SetUp() override {
    ChannelFixture::SetUp();
    ASSERT_TRUE(NegotiateSessionKey(&device));
    command.SetTimeoutSeconds(1);
  }

  std::vector<int> NoticeStatuses() const {
    std::vector<int> statuses;
    for (const auto& notice : RecordedNotices()) statuses.push_back(notice.status());
    return statuses;
  }

  TestBeginDrawCommand command{&device};
};

TEST_F(RetryTest, DroppedRepliesAreRecoveredByResynchronising) {
  machine.DropNextReplies(2, kBeginDraw);
  ASSERT_TRUE(ExecuteCommand(&command, false, &device));
  EXPECT_TRUE(command.AckReceived());
  EXPECT_EQ(RequestsWithOpcode(kBeginDraw), 3u);
  // The session was renegotiated once, before the third try.
  EXPECT_EQ(machine.SessionKeysIssued(), 2);
  EXPECT_EQ(device.SessionKey(), *machine.SessionKey());
  EXPECT_EQ(NoticeStatuses(), (std::vector<int>{riFlushCutDrawCommandDroppedNotice,
                                                riFlushCutDrawCommandDroppedNotice, riSelfHeal}));
  const auto notices = RecordedNotices();
  EXPECT_EQ(notices[2].interaction(), riSelfHeal);
  EXPECT_EQ(notices[2].handle().current_interaction(), riSelfHeal);
  EXPECT_TRUE(IsBridgeRunning());
}

TEST_F(RetryTest, CorruptedRepliesFailTheChecksumAndAreRecovered) {
  machine.CorruptNextReplies(2, kBeginDraw);
  ASSERT_TRUE(ExecuteCommand(&command, false, &device));
  EXPECT_EQ(RequestsWithOpcode(kBeginDraw), 3u);
  EXPECT_EQ(machine.SessionKeysIssued(), 2);
  EXPECT_EQ(RecordedNoticeInteractions(), (std::vector<int>{riSelfHeal}));
}

TEST_F(RetryTest, TruncatedReplyTimesOutAndIsRetried) {
  machine.TruncateNextReplies(1, kBeginDraw);
  ASSERT_TRUE(ExecuteCommand(&command, false, &device));
  EXPECT_EQ(RequestsWithOpcode(kBeginDraw), 2u);
  EXPECT_EQ(machine.SessionKeysIssued(), 1);
}

TEST_F(RetryTest, ThreeTimeoutsEndWithTheFailureNoticeAndAStoppedBridge) {
  machine.DropNextReplies(1000, kBeginDraw);
  EXPECT_FALSE(ExecuteCommand(&command, false, &device));

  EXPECT_EQ(RequestsWithOpcode(kBeginDraw), 3u);
  EXPECT_EQ(machine.SessionKeysIssued(), 3);  // two re-synchronisations
  EXPECT_EQ(RecordedNoticeInteractions(),
            (std::vector<int>{riCommandFailedNotice, riCommandFailedNotice, riSelfHeal, riCommandFailedNotice,
                              riSelfHeal, riCommandFailedNotice}));
  const auto notices = RecordedNotices();
  const auto& last = notices.back();
  EXPECT_EQ(last.handle().current_interaction(), riCommandFailedNotice);
  EXPECT_EQ(last.status(), NativeModel::Bridge::riError);
  EXPECT_EQ(last.bridge_error(), NativeModel::Bridge::kDeviceTimeout);
  EXPECT_EQ(notices[0].logs(0).title().substr(19), ",TIMED OUT: 0x21\n");
  EXPECT_EQ(LastMachineError(), -1);
  EXPECT_FALSE(IsBridgeRunning());
  EXPECT_FALSE(transport.IsOpen());
}

TEST_F(RetryTest, RefusedRepliesGiveUpToThreeOtherFailures) {
  // Not an acknowledgement of this command: the command refuses it.
  machine.SetReply(kBeginDraw, {0x00, 0x55, 0x00, 0x00, 0x10});
  EXPECT_FALSE(ExecuteCommand(&command, false, &device));
  EXPECT_EQ(RequestsWithOpcode(kBeginDraw), 3u);
  const auto notices = RecordedNotices();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices[0].status(), riCommandFailedNotice);
  EXPECT_EQ(notices[0].logs(0).title().substr(19), ",FAILED: 0x21\n");
  EXPECT_EQ(notices.back().bridge_error(), NativeModel::Bridge::kDeviceTimeout);
}

TEST_F(RetryTest, DeviceInItsBootloaderFailsAtOnce) {
  device.Record().set_bootloader(true);
  machine.DropNextReplies(1000, kBeginDraw);
  EXPECT_FALSE(ExecuteCommand(&command, false, &device));
  EXPECT_EQ(RequestsWithOpcode(kBeginDraw), 1u);
  EXPECT_EQ(RecordedNoticeInteractions(), (std::vector<int>{riCommandFailedNotice}));
  EXPECT_TRUE(IsBridgeRunning());
}

TEST_F(ChannelFixture, WithoutSessionKeyFailuresAreRetriedWithoutResynchronising) {
  TestBeginDrawCommand command(&device);
  command.SetTimeoutSeconds(1);
  machine.DropNextReplies(2, kBeginDraw);
  ASSERT_TRUE(ExecuteCommand(&command, false, &device));
  EXPECT_EQ(RequestsWithOpcode(kBeginDraw), 3u);
  EXPECT_EQ(machine.SessionKeysIssued(), 0);
  EXPECT_EQ(RecordedNoticeInteractions(), (std::vector<int>{riCommandFailedNotice, riCommandFailedNotice}));
}

// How each kind of failed exchange ends a command. The machine never answers the
// command's requests in any of these cases.
struct ContractCase {
  const char* name;
  bool singleShot = false;
  bool zeroFiller = false;
  bool unitDevice = false;
  bool stoppedBefore = false;   // the bridge is stopped before the command
  bool stopsAfterFirst = false;  // the bridge stops once the first request arrived
  bool transportClosed = false;  // every write is refused
  bool expected = false;
  size_t requestsSeen = 0;      // requests of the command the machine received
  bool finalNotice = false;     // riCommandFailedNotice with kDeviceTimeout
};

void PrintTo(const ContractCase& c, std::ostream* out) { *out << c.name; }

class CommandContractTest : public ChannelFixture, public ::testing::WithParamInterface<ContractCase> {};

TEST_P(CommandContractTest, EndsAsTheContractSays) {
  const ContractCase& c = GetParam();
  transport.SetReadWaitCap(std::chrono::milliseconds(200));
  device.SetUnitDevice(c.unitDevice);
  if (c.stoppedBefore) SetBridgeRunningFlag(false);
  if (c.transportClosed) transport.Close();
  const uint8_t opcode = c.zeroFiller ? kZeroFiller : kBeginDraw;
  machine.DropNextReplies(1000, opcode);
  if (c.stopsAfterFirst) {
    machine.SetRequestObserver([opcode](const std::vector<uint8_t>& payload) {
      if (!payload.empty() && payload[0] == opcode) SetBridgeRunningFlag(false);
    });
  }
  TestBeginDrawCommand beginDraw(&device);
  beginDraw.SetTimeoutSeconds(1);
  AnsweredFillerCommand filler(&device);
  ICommand* command = c.zeroFiller ? static_cast<ICommand*>(&filler) : &beginDraw;

  EXPECT_EQ(ExecuteCommand(command, c.singleShot, &device), c.expected);

  if (c.requestsSeen > 0) ReceivedBytesOnceThere(1);
  EXPECT_EQ(RequestsWithOpcode(opcode), c.requestsSeen);
  const auto notices = RecordedNotices();
  const bool finalNotice = !notices.empty() && notices.back().bridge_error() == NativeModel::Bridge::kDeviceTimeout;
  EXPECT_EQ(finalNotice, c.finalNotice);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CommandContractTest,
    ::testing::Values(
        ContractCase{.name = "single shot without a reply", .singleShot = true, .expected = true, .requestsSeen = 1},
        ContractCase{.name = "single shot whose request is refused", .singleShot = true, .transportClosed = true},
        ContractCase{.name = "zero filler without a reply", .zeroFiller = true, .expected = true, .requestsSeen = 1},
        ContractCase{.name = "zero filler whose request is refused", .zeroFiller = true, .transportClosed = true},
        ContractCase{.name = "unit device without a recording", .unitDevice = true, .expected = true},
        ContractCase{.name = "bridge stopped before", .stoppedBefore = true, .expected = true, .requestsSeen = 1},
        ContractCase{.name = "bridge stopped during the tries", .stopsAfterFirst = true, .expected = true,
                     .requestsSeen = 1},
        ContractCase{.name = "stopped bridge with a refused request", .stoppedBefore = true, .transportClosed = true,
                     .expected = true},
        ContractCase{.name = "machine that never answers", .expected = false, .requestsSeen = 3, .finalNotice = true},
        ContractCase{.name = "machine that refuses every request", .transportClosed = true, .expected = false,
                     .finalNotice = true}),
    [](const ::testing::TestParamInfo<ContractCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
