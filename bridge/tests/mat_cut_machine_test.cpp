// The mat cut's classic cut against the fake machine in its tangential-tool mode: the
// machine's own record of the vectors it took shows every planned vector cut once and
// in plan order (moves aside, which a resume inserts), also when the user pauses
// inside a batch; a mat pulled during the cut; a motor error on a tangential blade's
// path, recovered with the user's Go.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "HostCapture.h"
#include "TangentialCuttingMachine.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "cutpath/CutPathServices.h"
#include "cutpath/MatCutExecutionPlan.h"
#include "device/DeviceOperations.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/channel/ChannelState.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/DrawingFifo.h"
#include "interaction/MatCutInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

constexpr uint8_t kMultiDrawOpcode = 0x43;
constexpr uint8_t kAbortCuttingOpcode = 0x68;

struct Planned {
  int kind;
  float x;
  float y;
};

class MatCutOnMachine : public TangentialCutFixture {
 protected:
  void SetUp() override {
    TangentialCutFixture::SetUp();
    if (HasFatalFailure()) return;
    InteractionTime time;
    time.pause = [this](std::chrono::milliseconds) {
      if (++cycles > 3000) SetBridgeRunningFlag(false);  // a wait that never ends fails instead
      if (onCycle) onCycle(cycles);
    };
    SetInteractionTime(time);
  }
  void TearDown() override {
    SetInteractionTime({});
    DeviceFixtureOf::TearDown();
  }

  // A plan of `paths` zigzag paths side by side, cut with the tangential blade.
  void PlanZigzags(int paths, int tool = nm::TANGENTIAL_BLADE_TT) {
    nb::PBCommonBridge tools;
    nb::PBToolInfo& info = *tools.mutable_tool_info()->add_tools();
    info.set_tool(static_cast<nm::PBToolType>(tool));
    info.set_line(nm::CUT_ART_TYPE);
    job.ApplyToolInfo(tools);

    nb::PBMatPathData mat;
    for (int i = 0; i < paths; ++i) {
      nb::PBMatPathData& path = *mat.add_image_data();
      path.set_path_data(ZigzagPathText(72 + i * 100));
      path.set_actual_path_type(nm::CUT_ART_TYPE);
      path.set_path_color("#000000");
      path.set_fiducial_id(-1);  // on no registration mark
    }
    double bladeAngle = 0;
    LineToolMap lines = job.ToolTypesByArtType();
    ASSERT_EQ(GenerateMatCutExecutionPlan({}, job.SelectedTools(), false, nm::ORVIDA_MT, &lines, mat, bladeAngle,
                                          *job.Message().mutable_progress(),
                                          *job.Message().mutable_matcut_execution_plan(), true, false, 144),
              nb::kSuccess);
  }

  std::vector<Planned> PlannedVectors() {
    std::vector<Planned> planned;
    for (const auto& path : job.Message().matcut_execution_plan().mat_path_data().image_data()) {
      for (const auto& split : path.path_split_data()) {
        for (const auto& vector : split.vectors().vectors()) {
          planned.push_back({vector.cut_type(), static_cast<float>(vector.point().x() / 72.0),
                             static_cast<float>(vector.point().y() / 72.0)});
        }
      }
    }
    return planned;
  }

  // The machine's record without moves: what it cut.
  std::vector<Planned> CutVectors(const std::vector<fake_machine::DrawnVector>& drawn) {
    std::vector<Planned> cut;
    for (const auto& vector : drawn) {
      if (vector.kind != nb::DVT_MOVE_TO) cut.push_back({vector.kind, vector.x, vector.y});
    }
    return cut;
  }
  static std::vector<Planned> WithoutMoves(const std::vector<Planned>& all) {
    std::vector<Planned> cut;
    for (const Planned& vector : all) {
      if (vector.kind != nb::DVT_MOVE_TO) cut.push_back(vector);
    }
    return cut;
  }

  void ExpectSame(const std::vector<Planned>& expected, const std::vector<Planned>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(expected[i].kind, actual[i].kind) << i;
      EXPECT_NEAR(expected[i].x, actual[i].x, 1e-4) << i;
      EXPECT_NEAR(expected[i].y, actual[i].y, 1e-4) << i;
    }
  }

  fake_machine::DrawingFifo& Fifo() { return machine.Model().Drawing(); }

  HostCapture host;
  MatCutInteractionV2 job;
  int cycles = 0;
  std::function<void(int cycle)> onCycle;
};

TEST_F(MatCutOnMachine, EveryPlannedVectorIsCutOnceInPlanOrder) {
  PlanZigzags(3);
  EXPECT_EQ(job.RunClassicCut(), nb::kSuccess);
  ExpectSame(WithoutMoves(PlannedVectors()), CutVectors(Fifo().Drawn()));
  EXPECT_EQ(job.Message().progress().mat().pct(), 100);
}

TEST_F(MatCutOnMachine, APauseInsideABatchResumesWhereTheMachineStopped) {
  PlanZigzags(3);
  // The user presses pause as the first batch arrives, and resumes a few polls later.
  std::atomic<bool> pausedOnce{false};
  machine.SetRequestObserver([this, &pausedOnce](const std::vector<uint8_t>& request) {
    if (!request.empty() && request[0] == kMultiDrawOpcode && !pausedOnce.exchange(true)) {
      machine.Model().SetPaused(true);
    }
  });
  Fifo().ScriptAnswers({fake_machine::ScriptedDrawAnswer{60, true, false}});
  int resumeAt = 0;
  onCycle = [this, &pausedOnce, &resumeAt](int cycle) {
    if (pausedOnce && resumeAt == 0) resumeAt = cycle + 5;
    if (cycle == resumeAt) machine.Model().SetPaused(false);
  };
  EXPECT_EQ(job.RunClassicCut(), nb::kSuccess);
  ExpectSame(WithoutMoves(PlannedVectors()), CutVectors(Fifo().Drawn()));
  const std::vector<int> statuses = host.SentStatuses();
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), nb::riDevicePaused), statuses.end());
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), nb::riDeviceResumed), statuses.end());
}

// The user resumes a paused cut and the machine refuses the rest the pause sends it
// again (a passing machine error): the job is still told the rest has to go, and sends
// it, so the split is cut whole and nothing twice.
TEST_F(MatCutOnMachine, ARestThePauseCouldNotSendGoesAgain) {
  PlanZigzags(3);
  constexpr uint8_t kStatusOpcode = 0x60;
  constexpr int32_t kPassingError = 99;
  std::atomic<bool> pausedOnce{false};
  std::atomic<bool> resumed{false};
  std::atomic<bool> refused{false};
  std::atomic<int> statusReadsSinceRefusal{0};
  machine.SetRequestObserver([&](const std::vector<uint8_t>& request) {
    if (request.empty()) return;
    if (request[0] == kMultiDrawOpcode && !pausedOnce.exchange(true)) machine.Model().SetPaused(true);
    if (request[0] == kMultiDrawOpcode && resumed && !refused.exchange(true)) {
      machine.Model().SetMachineError(kPassingError);
    }
    // The status read that finds the refusal reports the error; it is gone by the next.
    if (request[0] == kStatusOpcode && refused && ++statusReadsSinceRefusal == 2) machine.Model().SetMachineError(0);
  });
  Fifo().ScriptAnswers({fake_machine::ScriptedDrawAnswer{60, true, false}});
  int resumeAt = 0;
  onCycle = [&](int cycle) {
    if (pausedOnce && resumeAt == 0) resumeAt = cycle + 5;
    if (cycle == resumeAt) {
      machine.Model().SetPaused(false);
      resumed = true;
    }
  };
  EXPECT_EQ(job.RunClassicCut(), nb::kSuccess);
  EXPECT_TRUE(refused) << "the pause's resend met the refusal";
  EXPECT_FALSE(job.ResendPending());
  ExpectSame(WithoutMoves(PlannedVectors()), CutVectors(Fifo().Drawn()));
}

TEST_F(MatCutOnMachine, AMatPulledMidCutEndsTheCutAsMatExpected) {
  PlanZigzags(3);
  // The user pulls the mat out as the second batch arrives.
  std::atomic<int> batches{0};
  machine.SetRequestObserver([this, &batches](const std::vector<uint8_t>& request) {
    if (!request.empty() && request[0] == kMultiDrawOpcode && ++batches == 2) machine.Model().RemoveMat();
  });
  int result = job.RunClassicCut();
  EXPECT_TRUE(result == nb::kMatExpected || result == nb::kCutAborted) << result;
  EXPECT_TRUE(job.AbortRequested());
  EXPECT_GT(CutVectors(Fifo().Drawn()).size(), 0u);
  EXPECT_LT(CutVectors(Fifo().Drawn()).size(), WithoutMoves(PlannedVectors()).size());
  // Nothing was cut twice.
  const auto cut = CutVectors(Fifo().Drawn());
  const auto planned = WithoutMoves(PlannedVectors());
  ExpectSame(std::vector<Planned>(planned.begin(), planned.begin() + static_cast<long>(cut.size())), cut);

  bool resume = false;
  bool again = false;
  EXPECT_EQ(job.DecideNextMat(resume, again), nb::kSuccess);
  EXPECT_TRUE(again) << "the job waits for the next mat";
  const std::vector<int> statuses = host.SentStatuses();
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), nb::riMatUnloaded), statuses.end());
}

TEST_F(MatCutOnMachine, AMotorErrorOnATangentialBladeIsRecoveredWithGoAndThePathCutAgain) {
  PlanZigzags(2);
  // The X axis hits its limit as the first batch arrives.
  std::atomic<bool> failedOnce{false};
  machine.SetRequestObserver([this, &failedOnce](const std::vector<uint8_t>& request) {
    if (!request.empty() && request[0] == kMultiDrawOpcode && !failedOnce.exchange(true)) {
      machine.Model().SetMachineError(nb::XYMOTION_FAILED_X_ERROR_LIM);
    }
  });
  onCycle = [this](int cycle) {
    if (cycle == 10) machine.Model().PressButton(fake_machine::PanelButton::kGo);
  };
  EXPECT_EQ(job.RunClassicCut(), nb::kSuccess);
  const std::vector<int> statuses = host.SentStatuses();
  // The error, the wait for Go (the machine's own report of the press between), then
  // the path again.
  const std::vector<int> told{nb::riError, nb::riWaitOnGo};
  const std::vector<int> resumed{nb::riWaitClear, nb::riGoPressed};
  const auto error = std::search(statuses.begin(), statuses.end(), told.begin(), told.end());
  ASSERT_NE(error, statuses.end()) << ::testing::PrintToString(statuses);
  EXPECT_NE(std::search(error, statuses.end(), resumed.begin(), resumed.end()), statuses.end());
  const auto sent = host.Sent();
  const auto reported = std::find_if(sent.begin(), sent.end(), [](const auto& m) { return m.status() == nb::riError; });
  ASSERT_NE(reported, sent.end());
  EXPECT_EQ(reported->bridge_error(), nb::kRecoverableError);
  // The refused batch was not cut; the path cut again brings every vector once.
  ExpectSame(WithoutMoves(PlannedVectors()), CutVectors(Fifo().Drawn()));
}

// The host aborts during the cut, twice over: the machine is told to abort, nothing is
// cut twice, and the plan stays to be resumed.
TEST_F(MatCutOnMachine, AnAbortByTheHostStopsTheCutAndKeepsThePlan) {
  PlanZigzags(3);
  nb::PBCommonBridge abort;
  abort.set_status(nb::riMATCUTAbortCut);
  abort.set_abort_cut(true);
  // The host's two aborts arrive while the first batch goes to the machine.
  std::atomic<bool> queued{false};
  machine.SetRequestObserver([&](const std::vector<uint8_t>& request) {
    if (!request.empty() && request[0] == kMultiDrawOpcode && !queued.exchange(true)) {
      job.QueueUpdate(abort);
      job.QueueUpdate(abort);
    }
  });
  EXPECT_EQ(job.RunClassicCut(), nb::kCutAborted);
  const auto cut = CutVectors(Fifo().Drawn());
  const auto planned = WithoutMoves(PlannedVectors());
  ASSERT_LT(cut.size(), planned.size());
  ExpectSame(std::vector<Planned>(planned.begin(), planned.begin() + static_cast<long>(cut.size())), cut);

  bool resume = false;
  bool again = false;
  EXPECT_EQ(job.DecideNextMat(resume, again), nb::kSuccess);
  EXPECT_TRUE(again);
  EXPECT_TRUE(resume) << "the host's abort keeps the plan to resume";
  EXPECT_FALSE(job.Message().matcut_execution_plan().id().empty());
  const std::vector<int> statuses = host.SentStatuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riMATCUTCompleteSuccess), 0);
  const std::vector<uint8_t> opcodes = Opcodes();
  EXPECT_GE(std::count(opcodes.begin(), opcodes.end(), kAbortCuttingOpcode), 1) << "the machine was told";
}

// A change out of the pen-tip lines presents the carriage lowered for the partial
// unload; the machine's y draw margin is put back after the move.
TEST_F(MatCutOnMachine, APartialUnloadRestoresTheDrawMargin) {
  PlanZigzags(1);
  constexpr uint16_t kYDrawMarginIndex = 196;
  machine.Model().SetStoredValue(kYDrawMarginIndex, 0x3F800000);  // 1.0f
  nb::PBMatPathData previous = job.Message().matcut_execution_plan().mat_path_data().image_data(0);
  previous.set_actual_path_type(nm::CORVEL_FINE_ART_TYPE);
  nb::PBMatPathData& path =
      *job.Message().mutable_matcut_execution_plan()->mutable_mat_path_data()->mutable_image_data(0);
  onCycle = [this](int cycle) {
    if (cycle == 5) machine.Model().PressButton(fake_machine::PanelButton::kGo);
  };
  job.ChangeAccessoryIfNeeded(path, &previous);
  const std::vector<int> statuses = host.SentStatuses();
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), nb::riMATCUTNeedAccessoryChange), statuses.end());
  const auto sent = host.Sent();
  const auto change = std::find_if(sent.begin(), sent.end(),
                                   [](const auto& m) { return m.status() == nb::riMATCUTNeedAccessoryChange; });
  ASSERT_NE(change, sent.end());
  EXPECT_TRUE(change->accessory_v2().requires_partial_unload());
  EXPECT_EQ(machine.Model().StoredValue(kYDrawMarginIndex), 0x3F800000u);
}

}  // namespace
