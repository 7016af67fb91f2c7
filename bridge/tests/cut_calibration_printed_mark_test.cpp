// The cut calibration (400) as the host drives it, against the fake tangential-tool
// machine with a registration mark printed on its mat and found by the real scan: the
// mark moved on the page moves every cut with it, column 21 corrects value 101 by
// -0.05 inch in the machine's store, and the draw margins (195, 196) are as they were
// afterwards. A mark never found, the mat pulled during the scan and the host closing
// during the scan end the job with the margins put back and nothing committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CutCalibrationMachine.h"
#include "fake_machine/PrintedMark.h"
#include "testkit/Eventually.h"
#include "testkit/TestTime.h"

using namespace cut_calibration_machine;
using namespace std::chrono_literals;

namespace {

constexpr uint16_t kXMargin = 195;
constexpr uint16_t kYMargin = 196;
const uint32_t kSavedXMargin = std::bit_cast<uint32_t>(0.125f);
const uint32_t kSavedYMargin = std::bit_cast<uint32_t>(-0.375f);

// The calibration page's own mark (its outer frame: the image, the padding and the
// line on each side), printed moved by (dx, dy) inches.
fake_machine::PrintedMark PageMark(double dx, double dy) {
  const double lineWidth = 0.059;
  const double rim = 2 * (0.25 + lineWidth);
  return fake_machine::PrintedMark({{0.75, 1.0}, 6.0 + rim, 7.5 + rim, lineWidth}, {0.0, 1.0, 1.0, {dx, dy}});
}

class CalibrationOnPrintedMark : public CutCalibrationMachine {
 protected:
  void SetUp() override {
    CutCalibrationMachine::SetUp();
    if (HasFatalFailure()) return;
    machine.Model().SetStoredValue(kXMargin, kSavedXMargin);
    machine.Model().SetStoredValue(kYMargin, kSavedYMargin);
    machine.ClearObservations();
    // The real job, with the real registration-mark search.
    host.Manager().SetInteractionFactory([](int code) -> std::unique_ptr<IInteraction> {
      if (code != kJob) return nullptr;
      return std::make_unique<CutCalibrationInteraction>();
    });
  }

  // Starts the job and answers it up to the scan of the page's default mark.
  void RunToTheScan() {
    RunToFiducialQuestion();
    if (HasFatalFailure()) return;
    host.Update(kJob, nb::riTVXCSetFiducialData);
  }

  void Answer(int waitFor, int status, const nb::PBCommonBridge& answer) {
    ASSERT_TRUE(host.WaitForStatus(waitFor)) << Trace();
    host.Update(kJob, status, answer);
  }

  // The wait clears the panel's buttons once it has asked for Go: a press that came
  // before the clear is pressed again, as a user would.
  void PressGoUntilSeen() {
    const auto pressedSoFar = [this] {
      const std::vector<int> statuses = host.Statuses();
      return std::count(statuses.begin(), statuses.end(), nb::riGoPressed);
    };
    const auto before = pressedSoFar();
    const auto deadline = std::chrono::steady_clock::now() + testkit::Scaled(30s);
    while (pressedSoFar() == before && std::chrono::steady_clock::now() < deadline) {
      machine.Model().PressButton(fake_machine::PanelButton::kGo);
      std::this_thread::sleep_for(50ms);
    }
  }

  // Cleared for the scan and put back after it, whatever ended it. After a close the
  // bridge no longer waits for the machine's answers, so the last writes are awaited.
  void ExpectMarginsRestored() {
    testkit::Eventually([this] { return machine.Model().StoredValue(kXMargin) == kSavedXMargin; });
    EXPECT_EQ(machine.Model().StoredValue(kXMargin), kSavedXMargin);
    EXPECT_EQ(machine.Model().StoredValue(kYMargin), kSavedYMargin);
  }

  void ExpectNothingCommittedOrCut() {
    EXPECT_EQ(Commits(), 0);
    EXPECT_EQ(machine.Model().StoredValue(kBladeToSensorX), Bits(kStoredX));
    EXPECT_EQ(machine.Model().CommittedValue(kBladeToSensorX), Bits(kStoredX));
    EXPECT_EQ(machine.Model().CommittedValue(kBladeToSensorY), Bits(kStoredY));
    for (const fake_machine::DrawnVector& vector : machine.Model().Drawing().Drawn()) {
      EXPECT_EQ(vector.kind, nb::DVT_MOVE_TO) << "a cut before the mark was found";
    }
  }
};

constexpr uint8_t kEdgeScanOpcode = 0xE2;

TEST_F(CalibrationOnPrintedMark, MarkFoundWhereItWasPrintedAndColumn21Committed) {
  machine.SetPrintedMark(PageMark(0.5, 0.25));
  RunToTheScan();
  nb::PBCommonBridge answer;
  answer.mutable_test_cut_result()->set_cut_ok(true);
  Answer(nb::riTVXCNeedTestCutResult, nb::riTVXCSetTestCutResult, answer);
  answer.Clear();
  answer.mutable_calibration_cut_result()->set_selected_x(21);
  answer.mutable_calibration_cut_result()->set_selected_y("K");
  Answer(nb::riTVXCNeedCalibrationCutResult, nb::riTVXCSetCalibrationCutResult, answer);
  answer.Clear();
  answer.mutable_confirmation_cut_result()->set_cut_ok(true);
  Answer(nb::riTVXCNeedConfirmationCutResult, nb::riTVXCSetConfirmationCutResult, answer);
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();

  const std::vector<int> statuses = host.Statuses();
  const std::vector<int> milestones = {nb::riTVXCNeedFiducialData,
                                       nb::riFiducialSearching,
                                       nb::riFiducialEdgeScanning,
                                       nb::riFiducialEdgeScanned,
                                       nb::riFiducialFound,
                                       nb::riTVXCTestCutComplete,
                                       nb::riTVXCNeedTestCutResult,
                                       nb::riTVXCCalibrationCutComplete,
                                       nb::riTVXCNeedCalibrationCutResult,
                                       nb::riTVXCConfirmationCutComplete,
                                       nb::riTVXCNeedConfirmationCutResult,
                                       nb::riTVXCDataCommited,
                                       nb::riComplete};
  auto at = statuses.begin();
  for (const int milestone : milestones) {
    at = std::find(at, statuses.end(), milestone);
    ASSERT_NE(at, statuses.end()) << "missing " << milestone << " in " << Trace();
  }
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riError), 0) << Trace();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riFiducialNotFound), 0) << Trace();

  EXPECT_EQ(machine.Model().CommittedValue(kBladeToSensorX), Bits(kStoredX + static_cast<float>(-0.05)));
  EXPECT_EQ(machine.Model().CommittedValue(kBladeToSensorY), Bits(kStoredY));
  EXPECT_EQ(Commits(), 1);
  ExpectMarginsRestored();

  // The mark was measured where it was printed: its image begins 0.309 inch (line and
  // padding) inside the frame's corner at (1.25, 1.25), half a line further in for the
  // shim the crossings measure.
  nb::PBFiducialOffset found;
  for (const auto& message : host.Sent()) {
    if (message.status() == nb::riFiducialFound) found = message.offset();
  }
  EXPECT_NEAR(found.offset().x(), 1.25 + 0.309 + 0.0295, 1e-3);
  EXPECT_NEAR(found.offset().y(), 1.25 + 0.309 + 0.0295, 1e-3);
  EXPECT_NEAR(found.angle(), 0.0, 1e-3);
  EXPECT_NEAR(found.scale().width(), 1.0, 0.01);
  EXPECT_NEAR(found.scale().height(), 1.0, 0.01);

  // The confirmation rectangle's far corner is cut on the found mark, moved by the
  // correction's 3.6 points to the right.
  const double cornerX = (325.4175 * found.scale().width() + found.offset().x() * 72 + 3.6) / 72;
  const double cornerY = (538.5825 * found.scale().height() + found.offset().y() * 72) / 72;
  const auto drawn = machine.Model().Drawing().Drawn();
  EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                          [&](const fake_machine::DrawnVector& v) {
                            return v.kind != nb::DVT_MOVE_TO && std::abs(v.x - cornerX) < 0.002 &&
                                   std::abs(v.y - cornerY) < 0.002;
                          }))
      << cornerX << " " << cornerY;
}

TEST_F(CalibrationOnPrintedMark, MarkNeverFoundEndsWithTheMatTakenOutAndNothingCommitted) {
  // Printed far off its place: no scan line crosses it.
  machine.SetPrintedMark(PageMark(4.0, 0.0));
  RunToTheScan();
  // The user is asked, tries again with Go, and finally takes the page out.
  ASSERT_TRUE(host.WaitForStatus(nb::riFiducialNotFound)) << Trace();
  ASSERT_TRUE(host.WaitForStatus(nb::riWaitOnGo, 2)) << Trace();
  PressGoUntilSeen();
  ASSERT_TRUE(host.WaitForStatus(nb::riFiducialNotFound, 2)) << Trace();
  ASSERT_TRUE(host.WaitForStatus(nb::riWaitOnGo, 3)) << Trace();
  machine.Model().RemoveMat();
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  EXPECT_EQ(Outcome().status(), nb::riError) << Trace();
  EXPECT_EQ(Outcome().bridge_error(), nb::kMatExpected);
  const std::vector<int> statuses = host.Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riFiducialFound), 0) << Trace();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riTVXCNeedTestCutResult), 0) << Trace();
  ExpectMarginsRestored();
  ExpectNothingCommittedOrCut();
}

TEST_F(CalibrationOnPrintedMark, MatPulledDuringTheScanEndsTheJobWithTheMarginsBack) {
  machine.SetPrintedMark(PageMark(0.5, 0.25));
  int scans = 0;
  machine.SetRequestObserver([this, &scans](const std::vector<uint8_t>& request) {
    if (!request.empty() && request[0] == kEdgeScanOpcode && ++scans == 2) machine.Model().RemoveMat();
  });
  RunToTheScan();
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  EXPECT_EQ(Outcome().status(), nb::riError) << Trace();
  EXPECT_EQ(Outcome().bridge_error(), nb::kMatExpected) << Trace();
  const std::vector<int> statuses = host.Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riTVXCNeedTestCutResult), 0) << Trace();
  ExpectMarginsRestored();
  ExpectNothingCommittedOrCut();
}

TEST_F(CalibrationOnPrintedMark, HostClosingDuringTheScanCommitsNothing) {
  machine.SetPrintedMark(PageMark(0.5, 0.25));
  RunToTheScan();
  ASSERT_TRUE(host.WaitForStatus(nb::riFiducialEdgeScanned, 2)) << Trace();
  host.Close(kJob);
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  const std::vector<int> statuses = host.Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riTVXCNeedTestCutResult), 0) << Trace();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riComplete), 0) << Trace();
  ExpectMarginsRestored();
  ExpectNothingCommittedOrCut();
}

}  // namespace
