// The whole mat-cut job on the fake tangential-tool machine, driven as the host and the
// user drive it, with the machine failing in the middle of the cut: it stops answering
// after a few draw commands, or its port closes. A mat the machine did not finish is
// never reported complete: the job ends with riError and -45, which the host hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DeviceFixture.h"
#include "JobHost.h"
#include "TangentialCuttingMachine.h"
#include "base/BridgeRunning.h"
#include "device/DeviceOperations.h"
#include "device/channel/ChannelState.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/DrawingFifo.h"
#include "interaction/MatCutInteraction.h"
#include "testkit/TestTime.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

// Each parameter arms one failure before the job starts. The test then polls the host's record,
// answering each new status until the closing one appears. Afterwards it checks two separate
// records against each other: the messages the host was sent and the vectors the fake machine
// drew. Both failures are tied to packed draw commands, so neither can strike before the job has
// begun to draw.
constexpr int kFailingJob = nb::riMATCUTUseV2;
constexpr uint8_t kPackedDrawOpcode = 0x43;

class MatCutOnAFailingMachine : public TangentialCutFixture {
 protected:
  // Plays the host and the user until the job has removed itself (false on a hang).
  bool AnswerUntilTheJobEnds() {
    const auto deadline = std::chrono::steady_clock::now() + testkit::Scaled(std::chrono::seconds(120));
    // Statuses() returns the whole list on every poll, so this index outlives the loop pass: with
    // 5 answered and 7 returned, only entries 5 and 6 are answered.
    size_t seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::vector<int> statuses = host.Statuses();
      for (; seen < statuses.size(); ++seen) {
        // The closing status ends the loop before it is answered, and nothing after it is looked
        // at.
        if (statuses[seen] == nb::riCloseInteractionSuccess) return true;
        AnswerZigzagMatCut(host, machine, kFailingJob, statuses[seen]);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Moves are left out because travel without cutting would not show that the cut had begun.
  size_t CutVectors() const {
    const auto drawn = const_cast<fake_machine::FakeMachine&>(machine).Model().Drawing().Drawn();
    return static_cast<size_t>(std::count_if(
        drawn.begin(), drawn.end(), [](const fake_machine::DrawnVector& v) { return v.kind != nb::DVT_MOVE_TO; }));
  }

  // Lists the statuses in sending order, with a nonzero error in brackets, as in "riError(-45)",
  // so a failed check shows how far the job came.
  std::string Trace() const {
    std::string text;
    for (const nb::PBCommonBridge& m : host.Sent()) {
      text += nb::PBInteractionStatus_Name(m.status());
      if (m.bridge_error() != 0) text += "(" + std::to_string(m.bridge_error()) + ")";
      text += " ";
    }
    return text;
  }

  JobHost host;
};

// How the machine fails, once the cut is under way.
struct MidCutFailure {
  // Becomes part of the gtest name, so it may hold only letters, digits and underscores.
  const char* name;
  // Runs before the job starts, so it can only arm the failure, not wait for it.
  std::function<void(fake_machine::FakeMachine&, TtyTransport&)> arrange;
};

class MachineFailingMidCut : public MatCutOnAFailingMachine, public ::testing::WithParamInterface<MidCutFailure> {};

TEST_P(MachineFailingMidCut, EndsTheJobWithTheFailureAndNoCompletedMat) {
  GetParam().arrange(machine, transport);
  host.Start(kFailingJob);
  ASSERT_TRUE(AnswerUntilTheJobEnds()) << Trace();
  machine.SetRequestObserver(nullptr);

  const std::vector<nb::PBCommonBridge> sent = host.Sent();
  const std::vector<int> statuses = host.Statuses();
  // Without this, the zero counts below would also pass for a job that failed before cutting.
  EXPECT_GT(std::count(statuses.begin(), statuses.end(), nb::riMATCUTSetProgress), 0) << "the cut began";
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riMATCUTCompleteSuccess), 0) << Trace();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riComplete), 0) << Trace();
  const auto error = std::find_if(sent.begin(), sent.end(), [](const nb::PBCommonBridge& m) {
    return m.status() == nb::riError && m.handle().current_interaction() == kFailingJob;
  });
  ASSERT_NE(error, sent.end()) << Trace();
  EXPECT_EQ(error->bridge_error(), nb::kCriticalError);
  EXPECT_EQ(sent.back().status(), nb::riCloseInteractionSuccess);
  EXPECT_EQ(sent.back().bridge_error(), nb::kCriticalError);
  EXPECT_GT(CutVectors(), 0u);
  // Searches from the back, since the last progress sent is the one that must stay below 100.
  const auto progress = std::find_if(sent.rbegin(), sent.rend(),
                                     [](const nb::PBCommonBridge& m) { return m.status() == nb::riMATCUTSetProgress; });
  ASSERT_NE(progress, sent.rend());
  EXPECT_LT(progress->progress().mat().pct(), 100) << "the machine stopped part way";
}

INSTANTIATE_TEST_SUITE_P(
    MatCut, MachineFailingMidCut,
    ::testing::Values(MidCutFailure{"StopsAnsweringAfterThreePackedDrawCommands",
                                    [](fake_machine::FakeMachine& m, TtyTransport&) {
                                      m.FallSilentAfter(3, kPackedDrawOpcode);
                                    }},
                      MidCutFailure{"ItsPortClosesAtTheThirdPackedDrawCommand",
                                    [](fake_machine::FakeMachine& m, TtyTransport& port) {
                                      // The observer outlives this function, so it shares
                                      // ownership of the counter; a reference to a local would
                                      // dangle.
                                      auto draws = std::make_shared<int>(0);
                                      m.SetRequestObserver([&port, draws](const std::vector<uint8_t>& request) {
                                        // Only packed draws reach the increment: opcodes 0x43,
                                        // 0x60, 0x43, 0x43 count 1, 1, 2, 3, and the port closes
                                        // on the last. Testing for equality means a fourth draw
                                        // does not close it again.
                                        if (!request.empty() && request[0] == kPackedDrawOpcode && ++*draws == 3)
                                          port.Close();
                                      });
                                    }}),
    [](const ::testing::TestParamInfo<MidCutFailure>& info) { return std::string(info.param.name); });

}  // namespace
