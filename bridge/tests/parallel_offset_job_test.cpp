// The parallel-offset calibration (1400) in-process against the fake tangential-tool
// machine, driven as the host and the user drive it: after the seven test lines the
// user takes the mat out to look at them while the job waits for the answer; that is
// reported (112) and the wait goes on until the answer, which ends the job complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CutCalibrationMachine.h"
#include "interaction/ParallelOffsetCalibrationInteraction.h"
#include "testkit/TestTime.h"

using namespace cut_calibration_machine;

namespace {

constexpr int kOffsetJob = nb::riPARALLELOFFSET;

class ParallelOffsetJob : public CutCalibrationMachine {
 protected:
  void SetUp() override {
    CutCalibrationMachine::SetUp();
    if (HasFatalFailure()) return;
    host.Manager().SetInteractionFactory([](int code) -> std::unique_ptr<IInteraction> {
      if (code != kOffsetJob) return nullptr;
      return std::make_unique<ParallelOffsetCalibrationInteraction>();
    });
  }

  // Plays the host and the user until the job asks which line is best (false on a hang).
  bool AnswerUntilTheLinesAreCut() {
    const auto deadline = std::chrono::steady_clock::now() + testkit::Scaled(std::chrono::seconds(60));
    size_t seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::vector<int> statuses = host.Statuses();
      for (; seen < statuses.size(); ++seen) {
        switch (statuses[seen]) {
          case nb::riWaitOnGo: machine.Model().PressButton(fake_machine::PanelButton::kGo); break;
          case nb::riSendToolArray: host.Update(kOffsetJob, nb::riToolInfoReceived); break;
          case nb::riTVXCSetCalibrationCutResult: return true;
          case nb::riCloseInteractionSuccess: return false;
          default: break;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  int Count(int status) const {
    const std::vector<int> statuses = host.Statuses();
    return static_cast<int>(std::count(statuses.begin(), statuses.end(), status));
  }
};

TEST_F(ParallelOffsetJob, TakingTheMatOutWhileTheAnswerIsAwaitedIsReportedAndTheWaitGoesOn) {
  host.Start(kOffsetJob);
  nb::PBCommonBridge select;
  select.mutable_device()->set_key(device->Record().key());
  host.Update(kOffsetJob, nb::riSelectDevice, select);
  ASSERT_TRUE(AnswerUntilTheLinesAreCut()) << Trace();
  const int errorsBefore = Count(nb::riError);

  machine.Model().RemoveMat();
  ASSERT_TRUE(host.WaitForStatus(nb::riMatUnloaded)) << Trace();
  EXPECT_EQ(Count(nb::riError), errorsBefore) << Trace();

  // The answer still counts: the job ends complete, without the mat.
  nb::PBCommonBridge answer;
  answer.mutable_calibration_cut_result()->set_selected_y("4");
  answer.set_result(1);  // look only, store nothing
  host.Update(kOffsetJob, nb::riTVXCSetCalibrationCutResult, answer);
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  EXPECT_EQ(Count(nb::riComplete), 1) << Trace();
  EXPECT_EQ(Count(nb::riError), errorsBefore) << Trace();
}

}  // namespace
