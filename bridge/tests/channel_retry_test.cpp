// Tries and re-synchronisation against a fake machine that drops, corrupts or refuses
// replies: recovery, the self-heal and failure notices, and which ends of a command
// count as success: only those where the command was done.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>

#include "ChannelFixture.h"
#include "base/BridgeRunning.h"
#include "device/ICommand.h"
#include "device/channel/CommandChannel.h"
#include "device/channel/SessionKey.h"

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
  EXPECT_EQ(NoticeStatuses(),
            (std::vector<int>{riFlushCutDrawCommandDroppedNotice, riFlushCutDrawCommandDroppedNotice, riSelfHeal}));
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
  EXPECT_EQ(RecordedNoticeInteractions(), (std::vector<int>{riCommandFailedNotice, riCommandFailedNotice, riSelfHeal,
                                                            riCommandFailedNotice, riSelfHeal, riCommandFailedNotice}));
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

TEST_F(RetryTest, ResynchronisationThatFailsForGoodFailsTheCommand) {
  // The machine has fallen silent: the second try's re-synchronisation cannot reset the
  // session, its own command fails for good and stops the bridge, and the command it
  // was mending has failed with it.
  constexpr uint8_t kSessionReset = 0xCF;
  transport.SetReadWaitCap(std::chrono::milliseconds(200));
  machine.DropNextReplies(1000);
  EXPECT_FALSE(ExecuteCommand(&command, false, &device));
  EXPECT_EQ(RequestsWithOpcode(kBeginDraw), 2u);
  EXPECT_EQ(RequestsWithOpcode(kSessionReset), 3u);
  EXPECT_EQ(LastMachineError(), -1);
  EXPECT_FALSE(IsBridgeRunning());
  EXPECT_EQ(RecordedNotices().back().bridge_error(), NativeModel::Bridge::kDeviceTimeout);
}

// Refusals by which the machine says it never took the request whole (61: it could not
// decipher it, 68: it dropped it after a time-out) are failed tries in both frame
// families: the request goes again, and the command only ever reads the machine's own
// answer, never its defaults (a status that reads as "no mat").
template <typename DeviceType, int HeaderBytes>
struct LostRequestFamily {
  using Device = DeviceType;
  static constexpr int kHeaderBytes = HeaderBytes;
};

template <typename Family>
class LostRequestTest : public ChannelFixtureOf<typename Family::Device, Family::kHeaderBytes> {
 protected:
  void SetUp() override {
    ChannelFixtureOf<typename Family::Device, Family::kHeaderBytes>::SetUp();
    this->transport.SetReadWaitCap(std::chrono::milliseconds(200));
    this->machine.Model().InsertMat();
    ASSERT_TRUE(NegotiateSessionKey(&this->device));
  }

  // After a command that failed for good: the bridge running again on an open line.
  void Restart() {
    SetBridgeRunningFlag(true);
    ClearRecordedNotices();
    ASSERT_TRUE(this->transport.Open());
    this->device.SetResponsesEnciphered(false);
    this->device.SetSessionKey(nullptr);
    ASSERT_TRUE(NegotiateSessionKey(&this->device));
  }
};

using LostRequestFamilies =
    ::testing::Types<LostRequestFamily<TestDevice, 1>, LostRequestFamily<TestLongFrameDevice, 2>>;
TYPED_TEST_SUITE(LostRequestTest, LostRequestFamilies);

constexpr uint8_t kStatusReadOpcode = 0x60;

TYPED_TEST(LostRequestTest, RefusedRequestIsSentAgainAndReadsTheMachine) {
  for (uint8_t code : {uint8_t{61}, uint8_t{68}}) {
    this->machine.ClearObservations();
    this->machine.RefuseNextRequests(2, code, kStatusReadOpcode);
    TestMachineStatusCommand status(&this->device);
    ASSERT_TRUE(ExecuteCommand(&status, false, &this->device)) << int(code);
    EXPECT_EQ(this->RequestsWithOpcode(kStatusReadOpcode), 3u) << int(code);
    EXPECT_TRUE(status.IsMatLoaded()) << int(code);
    EXPECT_TRUE(status.IsInitialized()) << int(code);

    // An acknowledged command mid-cut: the refusal never passes for the machine's answer.
    this->machine.RefuseNextRequests(1, code, kBeginDraw);
    TestBeginDrawCommand draw(&this->device);
    draw.SetTimeoutSeconds(1);
    ASSERT_TRUE(ExecuteCommand(&draw, false, &this->device)) << int(code);
    EXPECT_TRUE(draw.AckReceived()) << int(code);
    EXPECT_EQ(draw.ErrorCode(), 0) << int(code);
    EXPECT_EQ(this->RequestsWithOpcode(kBeginDraw), 2u) << int(code);
    EXPECT_TRUE(IsBridgeRunning());
  }
}

TYPED_TEST(LostRequestTest, RefusalsToTheLastTryFailTheCommand) {
  for (uint8_t code : {uint8_t{61}, uint8_t{68}}) {
    if (code != 61) this->Restart();
    this->machine.ClearObservations();
    this->machine.RefuseNextRequests(1000, code, kStatusReadOpcode);
    TestMachineStatusCommand status(&this->device);
    EXPECT_FALSE(ExecuteCommand(&status, false, &this->device)) << int(code);
    // Three failed tries that were not time-outs, with the session renegotiated between.
    EXPECT_EQ(this->RequestsWithOpcode(kStatusReadOpcode), 3u) << int(code);
    const auto notices = RecordedNotices();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.front().status(), riCommandFailedNotice);
    EXPECT_EQ(notices.front().logs(0).title().substr(19), ",FAILED: 0x60\n");
    EXPECT_EQ(notices.back().bridge_error(), NativeModel::Bridge::kDeviceTimeout);
    EXPECT_EQ(LastMachineError(), -1);
    EXPECT_FALSE(IsBridgeRunning());
  }
}

// How each kind of failed exchange ends a command. The machine never answers the
// command's requests in any of these cases.
struct ContractCase {
  const char* name;
  bool singleShot = false;
  bool zeroFiller = false;
  bool unitDevice = false;
  bool stoppedBefore = false;    // the bridge is stopped before the command
  bool stopsAfterFirst = false;  // the bridge stops once the first request arrived
  bool transportClosed = false;  // every write is refused
  bool machineAnswers = false;   // the machine answers the command (else never)
  bool expected = false;
  size_t requestsSeen = 0;   // requests of the command the machine received
  bool finalNotice = false;  // riCommandFailedNotice with kDeviceTimeout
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
  if (!c.machineAnswers) machine.DropNextReplies(1000, opcode);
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
        // A single-shot command is done once its request went out, stop or no stop.
        ContractCase{.name = "single shot after a stop",
                     .singleShot = true,
                     .stoppedBefore = true,
                     .expected = true,
                     .requestsSeen = 1},
        ContractCase{.name = "single shot after a stop whose request is refused",
                     .singleShot = true,
                     .stoppedBefore = true,
                     .transportClosed = true},
        ContractCase{.name = "zero filler without a reply", .zeroFiller = true, .expected = true, .requestsSeen = 1},
        ContractCase{.name = "zero filler whose request is refused", .zeroFiller = true, .transportClosed = true},
        ContractCase{.name = "unit device without a recording", .unitDevice = true, .expected = true},
        // A stop ends the command quietly, but what it was to read or do is not done.
        ContractCase{.name = "bridge stopped before", .stoppedBefore = true, .requestsSeen = 1},
        ContractCase{.name = "bridge stopped during the tries", .stopsAfterFirst = true, .requestsSeen = 1},
        ContractCase{.name = "bridge stopped as the machine answers",
                     .stopsAfterFirst = true,
                     .machineAnswers = true,
                     .requestsSeen = 1},
        ContractCase{.name = "stopped bridge with a refused request", .stoppedBefore = true, .transportClosed = true},
        ContractCase{.name = "machine that never answers", .expected = false, .requestsSeen = 3, .finalNotice = true},
        ContractCase{.name = "machine that refuses every request",
                     .transportClosed = true,
                     .expected = false,
                     .finalNotice = true}),
    [](const ::testing::TestParamInfo<ContractCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
