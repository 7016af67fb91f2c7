// The cut calibration (400) in-process against the fake tangential-tool machine on its
// pty, driven as the host drives it, with the registration-mark scan replaced by one
// that reports a fixed mark: the test square, the 21 + 21 lines, the choice, 101 and
// 102 corrected and committed after the confirmation rectangle (421); a bad test cut
// ending in an unload and 418; choices outside the pattern refused; a mat taken out
// while an answer is awaited; the host closing the job; a failed scan. After each, the
// machine's store shows what was written and what was committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CutCalibrationMachine.h"

using namespace cut_calibration_machine;
using namespace std::chrono_literals;

namespace {

class CutCalibrationJob : public CutCalibrationMachine {
 protected:
  void SetUp() override {
    CutCalibrationMachine::SetUp();
    if (HasFatalFailure()) return;
    host.Manager().SetInteractionFactory([this](int code) -> std::unique_ptr<IInteraction> {
      if (code != kJob) return nullptr;
      return std::make_unique<CutCalibrationInteraction>(
          [this](nb::PBMatFiducialData& mark, const nm::PBSize&, IInteraction* interaction) {
            scannedMark = mark;
            if (scanResult == nb::kSuccess) {
              nb::PBFiducialOffset& offset = *interaction->Message().mutable_offset();
              offset.mutable_scale()->set_width(1.0);
              offset.mutable_scale()->set_height(1.0);
              offset.mutable_offset()->set_x(0.5);
              offset.mutable_offset()->set_y(0.25);
            }
            return scanResult;
          });
    });
  }

  // Starts the job and answers it up to the test square's question (406).
  void RunToTestCutQuestion() {
    RunToFiducialQuestion();
    if (HasFatalFailure()) return;
    nb::PBCommonBridge fiducial;
    fiducial.mutable_fiducial()->mutable_location()->set_x(0.5);  // no y: the default mark stays
    host.Update(kJob, nb::riTVXCSetFiducialData, fiducial);
    ASSERT_TRUE(host.WaitForStatus(nb::riTVXCNeedTestCutResult)) << Trace();
  }

  void AnswerTestCut(bool ok) {
    nb::PBCommonBridge answer;
    answer.mutable_test_cut_result()->set_cut_ok(ok);
    host.Update(kJob, nb::riTVXCSetTestCutResult, answer);
  }

  void AnswerChoice(int column, const std::string& row) {
    ASSERT_TRUE(host.WaitForStatus(nb::riTVXCNeedCalibrationCutResult)) << Trace();
    nb::PBCommonBridge answer;
    answer.mutable_calibration_cut_result()->set_selected_x(column);
    answer.mutable_calibration_cut_result()->set_selected_y(row);
    host.Update(kJob, nb::riTVXCSetCalibrationCutResult, answer);
  }

  void AnswerConfirmation(bool ok) {
    ASSERT_TRUE(host.WaitForStatus(nb::riTVXCNeedConfirmationCutResult)) << Trace();
    nb::PBCommonBridge answer;
    answer.mutable_confirmation_cut_result()->set_cut_ok(ok);
    host.Update(kJob, nb::riTVXCSetConfirmationCutResult, answer);
  }

  std::vector<uint16_t> WrittenIndexes() const {
    std::vector<uint16_t> indexes;
    for (const auto& request : machine.PlainRequests()) {
      if (request.size() >= 3 && request[0] == kWriteOpcode) indexes.push_back(request[1] << 8 | request[2]);
    }
    return indexes;
  }
  void ExpectCommittedAsBefore() {
    EXPECT_EQ(machine.Model().CommittedValue(kBladeToSensorX), Bits(kStoredX));
    EXPECT_EQ(machine.Model().CommittedValue(kBladeToSensorY), Bits(kStoredY));
    EXPECT_EQ(Commits(), 0);
  }

  int scanResult = nb::kSuccess;
  nb::PBMatFiducialData scannedMark;
};

TEST_F(CutCalibrationJob, SquareLinesChoiceConfirmationAndCommit) {
  RunToTestCutQuestion();
  // The host's mark had no place on the page: the default one was scanned.
  EXPECT_DOUBLE_EQ(scannedMark.location().x(), 0.75);
  EXPECT_DOUBLE_EQ(scannedMark.location().y(), 1.0);
  EXPECT_DOUBLE_EQ(scannedMark.image_size().height(), 7.5);
  const size_t squareVectors = machine.Model().Drawing().Drawn().size();
  EXPECT_GE(squareVectors, 5u);

  AnswerTestCut(true);
  AnswerChoice(21, "K");
  AnswerConfirmation(true);
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();

  const std::vector<int> statuses = host.Statuses();
  const std::vector<int> milestones = {nb::riTVXCNeedFiducialData,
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

  // Column 21 of the fine pattern: the blade lands 0.05 inch further left.
  const float correctedX = kStoredX + static_cast<float>(-0.05);
  EXPECT_EQ(machine.Model().CommittedValue(kBladeToSensorX), Bits(correctedX));
  EXPECT_EQ(machine.Model().CommittedValue(kBladeToSensorY), Bits(kStoredY + 0.0f));
  EXPECT_EQ(Commits(), 1);
  EXPECT_EQ(WrittenIndexes(), (std::vector<uint16_t>{kBladeToSensorX, kBladeToSensorY}));

  nb::PBCommonBridge committed;
  for (const auto& message : host.Sent()) {
    if (message.status() == nb::riTVXCDataCommited) committed = message;
  }
  EXPECT_FLOAT_EQ(committed.offsets().blade_to_sensor_x_old(), kStoredX);
  EXPECT_FLOAT_EQ(committed.offsets().blade_to_sensor_x_new(), correctedX);
  EXPECT_FLOAT_EQ(committed.offsets().blade_to_sensor_y_new(), kStoredY);
  // The offsets read before the pattern carry the machine's float words as numbers.
  const std::vector<nb::PBCommonBridge> sent = host.Sent();
  const auto read = std::find_if(sent.begin(), sent.end(), [](const nb::PBCommonBridge& message) {
    return message.offsets().blade_to_sensor_x_ram() != 0.0f;
  });
  ASSERT_NE(read, sent.end()) << Trace();
  EXPECT_FLOAT_EQ(read->offsets().blade_to_sensor_x_ram(), kStoredX);
  EXPECT_FLOAT_EQ(read->offsets().blade_to_sensor_y_ram(), kStoredY);
  EXPECT_EQ(committed.device().firmware_values_v2().bladetosensorx(), static_cast<int32_t>(Bits(correctedX)));

  // The square, 42 lines (each down and back up) and the rectangle were all cut.
  const auto drawn = machine.Model().Drawing().Drawn();
  EXPECT_GE(drawn.size(), squareVectors + 84 + 5);
  // The rectangle's far corner, moved by the mark's offset (36, 18 points) and the
  // correction (3.6 points).
  const bool cornerCut = std::any_of(drawn.begin(), drawn.end(), [](const fake_machine::DrawnVector& v) {
    return std::abs(v.x - (325.4175 + 36.0 + 3.6) / 72.0) < 0.002 && std::abs(v.y - (538.5825 + 18.0) / 72.0) < 0.002;
  });
  EXPECT_TRUE(cornerCut);
}

TEST_F(CutCalibrationJob, ABadTestCutStillCutsTheCoarsePatternThenAsksForARestartWithoutCommitting) {
  RunToTestCutQuestion();
  AnswerTestCut(false);
  AnswerChoice(11, "K");
  ASSERT_TRUE(host.WaitForStatus(nb::riWaitOnMatUnload)) << Trace();
  machine.Model().RemoveMat();
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  const std::vector<int> statuses = host.Statuses();
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), nb::riTVXCNeedInteractionRestart), statuses.end()) << Trace();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riTVXCNeedConfirmationCutResult), 0);
  EXPECT_EQ(Outcome().status(), nb::riComplete);
  ExpectCommittedAsBefore();
  // The coarse pattern's outermost line stands at x -3.2 points from the mark.
  const auto drawn = machine.Model().Drawing().Drawn();
  EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const fake_machine::DrawnVector& v) {
    return std::abs(v.x - (-3.2 + 36.0) / 72.0) < 0.002;
  }));
}

TEST_F(CutCalibrationJob, AColumnOutsideThePatternIsRefusedAndNothingIsWritten) {
  RunToTestCutQuestion();
  AnswerTestCut(true);
  AnswerChoice(0, "K");
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  EXPECT_EQ(Outcome().status(), nb::riError);
  EXPECT_EQ(Outcome().bridge_error(), nb::kInvalidData);
  EXPECT_TRUE(WrittenIndexes().empty());
  ExpectCommittedAsBefore();
}

TEST_F(CutCalibrationJob, AnEmptyRowIsRefused) {
  RunToTestCutQuestion();
  AnswerTestCut(true);
  AnswerChoice(11, "");
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  EXPECT_EQ(Outcome().bridge_error(), nb::kInvalidData);
  EXPECT_TRUE(WrittenIndexes().empty());
  ExpectCommittedAsBefore();
}

TEST_F(CutCalibrationJob, AMatTakenOutWhileTheChoiceIsAwaitedEndsTheJob) {
  RunToTestCutQuestion();
  AnswerTestCut(true);
  ASSERT_TRUE(host.WaitForStatus(nb::riTVXCNeedCalibrationCutResult)) << Trace();
  machine.Model().RemoveMat();
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  EXPECT_EQ(Outcome().status(), nb::riError);
  EXPECT_EQ(Outcome().bridge_error(), nb::kMatExpected);
  EXPECT_TRUE(WrittenIndexes().empty());
  ExpectCommittedAsBefore();
}

TEST_F(CutCalibrationJob, TheHostClosingTheJobAtTheConfirmationCommitsNothing) {
  RunToTestCutQuestion();
  AnswerTestCut(true);
  AnswerChoice(1, "A");
  ASSERT_TRUE(host.WaitForStatus(nb::riTVXCNeedConfirmationCutResult)) << Trace();
  host.Close(kJob);
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  // What the job says after the host closed it goes nowhere: the host has moved on.
  const std::vector<int> statuses = host.Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riComplete), 0) << Trace();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riTVXCDataCommited), 0);
  // The corrections stay in working memory only.
  EXPECT_EQ(machine.Model().StoredValue(kBladeToSensorX), Bits(kStoredX + static_cast<float>(0.05)));
  ExpectCommittedAsBefore();
}

TEST_F(CutCalibrationJob, AMachineErrorDuringThePatternIsReportedAndNothingIsWritten) {
  RunToTestCutQuestion();
  // The machine faults as the pattern begins: it refuses the lines with its error.
  machine.Model().SetMachineError(nb::XYMOTION_FAILED_X_ERROR_LIM);
  AnswerTestCut(true);
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  int reported = 0;
  for (const auto& message : host.Sent()) {
    reported += message.status() == nb::riError && message.bridge_error() == nb::kMotorError;
  }
  // At once, as the drawing and as the cut failed, then as the job's end.
  EXPECT_EQ(reported, 3) << Trace();
  const std::vector<int> statuses = host.Statuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riTVXCNeedCalibrationCutResult), 0);
  EXPECT_TRUE(WrittenIndexes().empty());
  ExpectCommittedAsBefore();
}

TEST_F(CutCalibrationJob, AMarkThatCannotBeFoundEndsTheJobBeforeAnyCut) {
  scanResult = nb::kNotSupported;
  ASSERT_NO_FATAL_FAILURE(RunToFiducialQuestion());
  host.Update(kJob, nb::riTVXCSetFiducialData);
  ASSERT_TRUE(host.WaitUntilEnded()) << Trace();
  EXPECT_EQ(Outcome().bridge_error(), nb::kNotSupported);
  EXPECT_TRUE(machine.Model().Drawing().Drawn().empty());
  ExpectCommittedAsBefore();
}

}  // namespace
