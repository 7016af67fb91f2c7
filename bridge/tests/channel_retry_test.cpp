// Tries and re-synchronisation against a fake machine that drops or corrupts replies:
// recovery, the self-heal and failure notices, and no failed exchange ever reported as
// success.
#include <gtest/gtest.h>

#include "channel/CommandChannel.h"
#include "channel/SessionKey.h"
#include "ChannelFixture.h"
#include "device/BridgeRunning.h"

namespace {

using NativeModel::Bridge::riCommandFailedNotice;
using NativeModel::Bridge::riFlushCutDrawCommandDroppedNotice;
using NativeModel::Bridge::riSelfHeal;

constexpr uint8_t kBeginDraw = 0x21;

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

TEST_F(RetryTest, SingleShotReportsTheExchangeItself) {
  machine.DropNextReplies(1, kBeginDraw);
  EXPECT_FALSE(ExecuteCommand(&command, true, &device));
  EXPECT_TRUE(ExecuteCommand(&command, true, &device));
  EXPECT_EQ(RequestsWithOpcode(kBeginDraw), 2u);
}

TEST_F(RetryTest, StoppedBridgeEndsTheTriesWithoutSuccess) {
  SetBridgeRunningFlag(false);
  machine.ClearObservations();
  EXPECT_FALSE(ExecuteCommand(&command, false, &device));
  EXPECT_EQ(ReceivedBytesOnceThere(17).size(), 17u);  // one enciphered request
  EXPECT_EQ(RequestsWithOpcode(kBeginDraw), 1u);
  EXPECT_TRUE(RecordedNotices().empty());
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

}  // namespace
