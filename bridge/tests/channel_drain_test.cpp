// The drain after a failed exchange on a line that never falls quiet: it ends at its
// byte bound or its time bound (scaled by the time-out multiplier), the command fails
// as any refused command does, and a stop during the drain is never success.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BridgeTestHooks.h"
#include "ChannelFixture.h"
#include "TtyTransport.h"
#include "VirtualClock.h"
#include "base/BridgeRunning.h"
#include "device/TransportAccess.h"
#include "device/channel/ChannelState.h"
#include "device/channel/CommandChannel.h"
#include "testkit/TestTime.h"
#include "transport/TransportClock.h"

namespace {

constexpr uint8_t kDrainBeginDraw = 0x21;
// Not an acknowledgement of begin draw: every try is refused and drained after.
const std::vector<uint8_t> kDrainForeignReply{0x00, 0x55, 0x00, 0x00, 0x10};
constexpr int kDrainTries = 3;
constexpr size_t kDrainByteBound = 2048;

// Runs the command on a thread, so that a drain that never ends fails the test rather
// than hanging it: past the deadline the bridge is stopped, which ends any drain.
bool ExecuteBeforeDeadline(ICommand& command, BrivexDevice& device, bool& endedInTime) {
  auto run = std::async(std::launch::async, [&] { return ExecuteCommand(&command, false, &device); });
  endedInTime = run.wait_for(testkit::Scaled(std::chrono::seconds(60))) == std::future_status::ready;
  if (!endedInTime) SetBridgeRunningFlag(false);
  return run.get();
}

// A line in lockstep with the bridge: every request is answered with `reply`, and every
// read past the reply gets one noise byte after `perByte` of line time has passed on
// the virtual clock. It never falls quiet.
class EndlessLine {
 public:
  EndlessLine(std::vector<uint8_t> reply, std::chrono::milliseconds perByte)
      : mReply(std::move(reply)), mPerByte(perByte) {}

  void Install() {
    BridgeTransport entries;
    entries.read = [this](int count, uint8_t* buffer, int& received, int) { received = Read(count, buffer); };
    entries.write = [this](const uint8_t*, int count, int& status, int) {
      std::lock_guard<std::mutex> lock(mMutex);
      mPending.assign(mReply.begin(), mReply.end());
      mNoisePerRequest.push_back(0);
      status = count;
    };
    entries.closeTransport = [this] {
      std::lock_guard<std::mutex> lock(mMutex);
      ++mCloses;
    };
    SetBridgeTransport(std::move(entries));
  }

  // Stops the bridge as the `count`-th noise byte is read.
  void StopBridgeAtNoiseByte(size_t count) { mStopAt = count; }

  std::vector<size_t> NoisePerRequest() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mNoisePerRequest;
  }
  int Closes() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCloses;
  }

 private:
  int Read(int count, uint8_t* buffer) {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (!mPending.empty()) {
        int got = 0;
        for (; got < count && !mPending.empty(); ++got) {
          buffer[got] = mPending.front();
          mPending.pop_front();
        }
        return got;
      }
    }
    if (mPerByte.count() > 0) TransportSleep(mPerByte);
    std::lock_guard<std::mutex> lock(mMutex);
    size_t& noise = mNoisePerRequest.empty() ? mNoiseBeforeAny : mNoisePerRequest.back();
    ++noise;
    if (mStopAt && ++mNoiseTotal == *mStopAt) SetBridgeRunningFlag(false);
    buffer[0] = 0x00;
    return 1;
  }

  const std::vector<uint8_t> mReply;
  const std::chrono::milliseconds mPerByte;
  std::optional<size_t> mStopAt;
  mutable std::mutex mMutex;
  std::deque<uint8_t> mPending;
  std::vector<size_t> mNoisePerRequest;
  size_t mNoiseBeforeAny = 0;
  size_t mNoiseTotal = 0;
  int mCloses = 0;
};

struct DrainCase {
  const char* name;
  std::chrono::milliseconds perByte{0};
  int multiplier = 1;
  std::optional<size_t> stopAtNoiseByte = std::nullopt;
  std::vector<size_t> noisePerRequest = {};  // noise bytes drained after each try's reply
};

void PrintTo(const DrainCase& c, std::ostream* out) { *out << c.name; }

class DrainBoundTest : public ::testing::TestWithParam<DrainCase> {
 protected:
  void SetUp() override { PrepareChannelTest(); }
  void TearDown() override { UninstallTransport(); }

  VirtualClock clock;
  TestDevice device;
};

TEST_P(DrainBoundTest, EndlessLineEndsTheDrainAndTheCommandFails) {
  const DrainCase& c = GetParam();
  SetCommandTimeoutMultiplier(c.multiplier);
  std::vector<uint8_t> reply{static_cast<uint8_t>(kDrainForeignReply.size())};
  reply.insert(reply.end(), kDrainForeignReply.begin(), kDrainForeignReply.end());
  EndlessLine line(reply, c.perByte);
  if (c.stopAtNoiseByte) line.StopBridgeAtNoiseByte(*c.stopAtNoiseByte);
  line.Install();
  TestBeginDrawCommand command(&device);
  command.SetTimeoutSeconds(1);

  bool endedInTime = false;
  EXPECT_FALSE(ExecuteBeforeDeadline(command, device, endedInTime));
  ASSERT_TRUE(endedInTime);
  EXPECT_EQ(line.NoisePerRequest(), c.noisePerRequest);
  EXPECT_FALSE(command.AckReceived());
  EXPECT_FALSE(IsBridgeRunning());
  const auto notices = RecordedNotices();
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.front().logs(0).title().substr(19), ",FAILED: 0x21\n");
  // A stop is a quiet end: no final failure notice, and the line is left to the stop.
  const bool stopped = c.stopAtNoiseByte.has_value();
  EXPECT_EQ(notices.back().bridge_error() == NativeModel::Bridge::kDeviceTimeout, !stopped);
  EXPECT_EQ(line.Closes(), stopped ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Bounds, DrainBoundTest,
                         ::testing::Values(DrainCase{.name = "fast line ends at the byte bound",
                                                     .noisePerRequest = std::vector<size_t>(kDrainTries,
                                                                                            kDrainByteBound)},
                                           DrainCase{.name = "byte a second ends at the time bound",
                                                     .perByte = std::chrono::seconds(1),
                                                     .noisePerRequest = std::vector<size_t>(kDrainTries, 5)},
                                           DrainCase{.name = "time bound scales with the multiplier",
                                                     .perByte = std::chrono::seconds(1),
                                                     .multiplier = 2,
                                                     .noisePerRequest = std::vector<size_t>(kDrainTries, 10)},
                                           DrainCase{.name = "stop during the drain",
                                                     .perByte = std::chrono::seconds(1),
                                                     .stopAtNoiseByte = 3,
                                                     .noisePerRequest = std::vector<size_t>{3}}),
                         [](const ::testing::TestParamInfo<DrainCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// The same against the fake machine over its pty: after every reply the machine keeps
// sending noise as fast as the line takes it, until spoken to again.
TEST_F(ChannelFixture, NoisyMachineLineEndsEachDrainAtItsBound) {
  machine.SetReply(kDrainBeginDraw, kDrainForeignReply);
  machine.SendNoiseAfterNextReplies(1000, std::chrono::milliseconds(1), 64, kDrainBeginDraw);
  TestBeginDrawCommand command(&device);
  command.SetTimeoutSeconds(1);

  bool endedInTime = false;
  EXPECT_FALSE(ExecuteBeforeDeadline(command, device, endedInTime));
  ASSERT_TRUE(endedInTime);
  EXPECT_EQ(RequestsWithOpcode(kDrainBeginDraw), static_cast<size_t>(kDrainTries));
  // Each try asks for a reply (a header and at most 127 bytes) and then at most the
  // drain's bound, one byte at a time.
  EXPECT_LE(ByteCounters().askedBytes.load(), static_cast<uint64_t>(kDrainTries * (1 + 127 + kDrainByteBound)));
  EXPECT_GT(machine.NoiseBytesSent(), 0u);
  EXPECT_EQ(RecordedNotices().back().bridge_error(), NativeModel::Bridge::kDeviceTimeout);
  EXPECT_FALSE(IsBridgeRunning());
}

}  // namespace
