// The host's requests while a mat cut runs on the fake tangential-tool machine, from the
// host's thread as the bridge's main loop sends them: the device requests are the job's
// to answer, everything else is answered at once, and a close or a stop ends the job
// even in the middle of an exchange the machine never answers. Built under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "JobHost.h"
#include "TangentialCuttingMachine.h"
#include "bridge/BridgeSetup.h"
#include "device/channel/ChannelState.h"
#include "testkit/TestTime.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr int kCutJob = nb::riMATCUTUseV2;
constexpr uint8_t kPackedDrawCommand = 0x43;

nb::PBCommonBridge HostAsks(nb::PBMethodAction action) {
  nb::PBCommonBridge request;
  request.set_method_action(action);
  return request;
}

nb::PBCommonBridge SerialRequest() {
  nb::PBCommonBridge request = HostAsks(nb::EXECUTE_COMMAND_MA);
  request.mutable_command()->mutable_ulmar()->mutable_get_serial();
  return request;
}

class HostRequestsDuringACut : public TangentialCutFixture {
 protected:
  void SetUp() override {
    TangentialCutFixture::SetUp();
    // A device without a key is left out of every message.
    device->Record().set_key("tangential-on-the-fake-machine");
  }

  void TearDown() override {
    machine.SetRequestObserver(nullptr);
    TangentialCutFixture::TearDown();
  }

  // Plays the host and the user until `done` holds (false on a hang).
  bool PlayUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + testkit::Scaled(std::chrono::seconds(60));
    while (std::chrono::steady_clock::now() < deadline) {
      const std::vector<int> statuses = host.Statuses();
      for (; mSeen < statuses.size(); ++mSeen) AnswerZigzagMatCut(host, machine, kCutJob, statuses[mSeen]);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  bool Heard(int status) const {
    const std::vector<int> statuses = host.Statuses();
    return std::count(statuses.begin(), statuses.end(), status) > 0;
  }

  // The answers to the host's method action `action`, in order.
  std::vector<nb::PBCommonBridge> AnswersTo(nb::PBMethodAction action) const {
    std::vector<nb::PBCommonBridge> answers;
    for (const nb::PBCommonBridge& message : host.Sent()) {
      if (message.method_action() == action) answers.push_back(message);
    }
    return answers;
  }

  JobHost host;

 private:
  size_t mSeen = 0;
};

// While the machine cuts, the host asks for the serial, the open device and the
// version from a second thread, and then closes the job: every request is answered,
// the serial by the job with the machine's, and the close ends the cut.
TEST_F(HostRequestsDuringACut, AreAnsweredWhileTheJobCutsAndTheCloseEndsIt) {
  host.Start(kCutJob);
  ASSERT_TRUE(PlayUntil([&] { return Heard(nb::riMATCUTSetProgress); }));

  constexpr int kRounds = 20;
  std::thread asking([&] {
    for (int round = 0; round < kRounds; ++round) {
      host.Manager().OnInteractionUpdate(HostAsks(nb::GET_OPEN_DEVICE_MA));
      host.Manager().OnInteractionUpdate(HostAsks(nb::GET_PLUGIN_VERSION_MA));
    }
  });
  host.Manager().OnInteractionUpdate(SerialRequest());
  ASSERT_TRUE(PlayUntil([&] { return !AnswersTo(nb::EXECUTE_COMMAND_MA).empty(); }));
  asking.join();

  host.Close(kCutJob);
  ASSERT_TRUE(host.WaitUntilEnded());
  EXPECT_FALSE(host.Manager().IsInteractionRunning());

  const std::vector<nb::PBCommonBridge> serial = AnswersTo(nb::EXECUTE_COMMAND_MA);
  ASSERT_EQ(serial.size(), 1u);
  EXPECT_TRUE(serial[0].command().success());
  // What the machine holds is no serial of its type, so the type's default stands.
  EXPECT_EQ(serial[0].device().serial(), "Q200101I1234");
  EXPECT_EQ(AnswersTo(nb::GET_OPEN_DEVICE_MA).size(), static_cast<size_t>(kRounds));
  EXPECT_EQ(AnswersTo(nb::GET_PLUGIN_VERSION_MA).size(), static_cast<size_t>(kRounds));
  for (const nb::PBCommonBridge& open : AnswersTo(nb::GET_OPEN_DEVICE_MA)) {
    EXPECT_TRUE(open.success());
    EXPECT_EQ(open.device().key(), device->Record().key());
  }
  EXPECT_FALSE(Heard(nb::riMATCUTCompleteSuccess));
}

// How the host ends the job: its close, or the stop of the whole bridge.
struct JobEnding {
  const char* name;
  std::function<void(JobHost&)> end;
};

class AJobEndedDuringAnExchange : public HostRequestsDuringACut, public ::testing::WithParamInterface<JobEnding> {};

// The machine falls silent in the middle of the cut, with every time-out at four times
// its length: the job waits in an exchange of many seconds. The host's serial request
// does not wait behind it, and the host's close or stop ends the job without waiting the
// exchange out; the request the job never came to is refused.
TEST_P(AJobEndedDuringAnExchange, EndsItAtOnceAndRefusesWhatTheJobNeverCameTo) {
  transport.SetReadWaitCap(testkit::Scaled(std::chrono::seconds(120)));
  host.Manager().OnInteractionUpdate([] {
    nb::PBCommonBridge slower;
    slower.set_status(nb::riSetCommandTimeout4x);
    return slower;
  }());
  std::atomic<int> draws{0};
  machine.SetRequestObserver([&draws](const std::vector<uint8_t>& request) {
    if (!request.empty() && request[0] == kPackedDrawCommand) ++draws;
  });
  machine.FallSilentAfter(3, kPackedDrawCommand);
  host.Start(kCutJob);
  ASSERT_TRUE(PlayUntil([&] { return draws.load() >= 4; })) << "the machine was sent a draw it never answers";

  host.Manager().OnInteractionUpdate(SerialRequest());
  EXPECT_TRUE(host.Manager().IsInteractionRunning()) << "the request returned while the job still waits";
  EXPECT_TRUE(AnswersTo(nb::EXECUTE_COMMAND_MA).empty());

  const int runOutBefore = transport.ReadsRunOut();
  GetParam().end(host);
  ASSERT_TRUE(host.WaitUntilEnded());
  EXPECT_FALSE(host.Manager().IsInteractionRunning());
  // One unanswered draw alone waits three times four seconds: the end cut the wait for
  // the machine short and sat out none.
  EXPECT_EQ(transport.ReadsRunOut(), runOutBefore);

  const std::vector<nb::PBCommonBridge> serial = AnswersTo(nb::EXECUTE_COMMAND_MA);
  ASSERT_EQ(serial.size(), 1u);
  EXPECT_EQ(serial[0].status(), nb::riError);
  EXPECT_EQ(serial[0].bridge_error(), nb::kBridgeNotRunning);
  EXPECT_FALSE(serial[0].command().success());
  SetCommandTimeoutMultiplier(1);
}

INSTANTIATE_TEST_SUITE_P(HostRequestsDuringACut, AJobEndedDuringAnExchange,
                         ::testing::Values(JobEnding{"ByTheHostsClose", [](JobHost& host) { host.Close(kCutJob); }},
                                           JobEnding{"ByTheBridgesStop",
                                                     [](JobHost&) {
                                                       nb::PBCommonBridge stop;
                                                       stop.set_method_action(nb::STOP_BRIDGE_MA);
                                                       HandleBridgeRequest(stop);
                                                     }}),
                         [](const ::testing::TestParamInfo<JobEnding>& info) { return std::string(info.param.name); });

}  // namespace
