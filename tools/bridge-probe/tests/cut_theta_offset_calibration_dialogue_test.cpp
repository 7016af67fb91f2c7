// The cutting calibrations held through bridge-probe with the device bridge against the
// fake tangential-tool machine, as the host holds them: the theta-bias calibration
// (2300), the parallel-offset calibration (1400) and the cut calibration (400) on a
// printed registration mark, end to end; after each, the
// machine's persistent store is read back: what was written, what was committed, and
// that every refusal and failure left the committed values as they were.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ChildClockSpeed.h"
#include "FakeMachineSessionKey.h"
#include "NativeModel.Bridge.pb.h"
#include "OrvidaSerialPort.h"
#include "device/operations/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "fake_machine/PrintedMark.h"
#include "fake_machine/TangentialToolModel.h"
#include "settings/TestSerialPorts.h"
#include "testkit/ProgramRun.h"

using namespace std::chrono_literals;

namespace {

constexpr uint8_t kWriteOpcode = 0xA1;
constexpr uint8_t kCommitOpcode = 0xA3;
constexpr uint8_t kStatusOpcode = 0x60;
// After this many status reads in a row with nothing else between them, the job is
// waiting for the host's answer.
constexpr int kStatusReadsWhileWaiting = 5;

uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

fake_machine::FakeMachineOptions TangentialMachine() {
  fake_machine::FakeMachineOptions options;
  options.family = fake_machine::MachineFamily::kTangential;
  options.machineType = NativeModel::ORVIDA_MT;
  options.headerBytes = 2;
  options.identity.firmwareHi = 8030;  // the family asks for 4.175 and later
  return options;
}

// A machine on the test serial port with a mat in and values already committed.
class CalibrationMachine {
 public:
  explicit CalibrationMachine(const std::map<uint16_t, uint32_t>& committed = {}) : machine(TangentialMachine()) {
    for (const auto& [index, value] : committed) machine.Model().SetStoredValue(index, value);
    (void)machine.Model().Answer({kCommitOpcode, 0xFF, 0xFF, 0xFF});
    machine.Model().InsertMat();
    machine.SetRequestObserver([this](const std::vector<uint8_t>& request) { Observe(request); });
  }

  // Runs `name` from the dialogues folder; `environment` adds to the usual variables.
  testkit::ProgramResult Hold(const std::string& name, const std::map<std::string, std::string>& environment = {}) {
    testkit::ProgramRun run;
    run.path = testkit::ProgramPath("bridge-probe");
    run.arguments = {"--timeout-ms", "60000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/" + name};
    run.environment[kTestSerialPortsVariable] = probe_test::OrvidaSerialPort(machine.DevicePath());
    run.environment["DEVICE_KEY"] = "USB: " + machine.DevicePath();
    run.environment["SESSION_SETTINGS"] = FakeMachineSessionKeySettings();
    SpeedUpChildClock(run.environment);
    for (const auto& [variable, value] : environment) run.environment[variable] = value;
    run.timeout = 300s;
    return testkit::RunProgram(run);
  }

  // The mat comes out once the job waits for the host's answer after cutting.
  void TakeMatOutWhileTheAnswerIsAwaited() { mTakeMatOut = true; }

  // The values the bridge wrote to `index`, in order (the presets are no requests).
  std::vector<uint32_t> WritesTo(uint16_t index) const {
    std::vector<uint32_t> values;
    for (const auto& request : machine.PlainRequests()) {
      if (request.size() >= 7 && request[0] == kWriteOpcode && (request[1] << 8 | request[2]) == index) {
        values.push_back(static_cast<uint32_t>(request[3]) << 24 | request[4] << 16 | request[5] << 8 | request[6]);
      }
    }
    return values;
  }
  int Commits() const {
    int commits = 0;
    for (const auto& request : machine.PlainRequests()) commits += !request.empty() && request[0] == kCommitOpcode;
    return commits;
  }
  std::vector<int> WrittenIndexes() const {
    std::vector<int> indexes;
    for (const auto& request : machine.PlainRequests()) {
      if (request.size() >= 3 && request[0] == kWriteOpcode) indexes.push_back(request[1] << 8 | request[2]);
    }
    return indexes;
  }

  fake_machine::FakeMachine machine;

 private:
  void Observe(const std::vector<uint8_t>& request) {
    if (!mTakeMatOut || request.empty()) return;
    mStatusRun = request[0] == kStatusOpcode ? mStatusRun + 1 : 0;
    if (mStatusRun >= kStatusReadsWhileWaiting && !machine.Model().Drawing().Drawn().empty()) {
      mTakeMatOut = false;
      machine.Model().RemoveMat();
    }
  }

  std::atomic<bool> mTakeMatOut{false};
  int mStatusRun = 0;
};

void ExpectHeld(const testkit::ProgramResult& result) {
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
}

bool HaveOrvida() { return BuiltInDeviceClass(NativeModel::ORVIDA_MT).make != nullptr; }

// --- Theta bias ---

constexpr float kDegreesToRadians = 0.017453292f;
constexpr uint16_t kTBias1 = 180;
constexpr uint16_t kTBias1Diameter = 181;
constexpr uint16_t kTBias2 = 182;

std::map<uint16_t, uint32_t> StoredBiases() {
  return {{kTBias1, Bits(12.5f * kDegreesToRadians)}, {kTBias1Diameter, Bits(0.5f)}, {kTBias2, Bits(0.1f)}};
}

TEST(ThetaBiasCalibrationDialogue, TrialRowsCarryTheirBiasThenTheStoredOneComesBackAndTheChoiceIsCommitted) {
  if (!HaveOrvida()) GTEST_SKIP() << "no device class for machine type 11";
  CalibrationMachine calibration(StoredBiases());
  ExpectHeld(calibration.Hold("theta-bias.dialogue"));

  // A trial bias before each row, the stored word after the pattern, exactly.
  EXPECT_EQ(calibration.WritesTo(kTBias1),
            (std::vector<uint32_t>{Bits(10.0f * kDegreesToRadians), Bits(15.0f * kDegreesToRadians),
                                   Bits(20.0f * kDegreesToRadians), StoredBiases()[kTBias1]}));
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kTBias1), StoredBiases()[kTBias1]);
  // The store action: written and committed, once.
  EXPECT_EQ(calibration.WritesTo(kTBias2), (std::vector<uint32_t>{Bits(0.25f)}));
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kTBias2), Bits(0.25f));
  EXPECT_EQ(calibration.Commits(), 1);
  EXPECT_FALSE(calibration.machine.Model().Drawing().Drawn().empty());
}

TEST(ThetaBiasCalibrationDialogue, APatternThatFailsPutsTheStoredBiasBackAndReportsTheFailure) {
  if (!HaveOrvida()) GTEST_SKIP() << "no device class for machine type 11";
  CalibrationMachine calibration(StoredBiases());
  // The machine raises an error as the second row begins: its draw commands are refused.
  std::atomic<int> trialWrites{0};
  calibration.machine.SetRequestObserver([&](const std::vector<uint8_t>& request) {
    if (request.size() >= 3 && request[0] == kWriteOpcode && (request[1] << 8 | request[2]) == kTBias1 &&
        ++trialWrites == 2) {
      calibration.machine.Model().SetMachineError(53);
    }
  });
  ExpectHeld(calibration.Hold("theta-bias-fails.dialogue"));

  const std::vector<uint32_t> writes = calibration.WritesTo(kTBias1);
  ASSERT_GE(writes.size(), 3u);
  EXPECT_EQ(writes[1], Bits(15.0f * kDegreesToRadians));
  EXPECT_EQ(writes.back(), StoredBiases()[kTBias1]) << "the stored bias is back in working memory";
  EXPECT_EQ(calibration.machine.Model().StoredValue(kTBias1), StoredBiases()[kTBias1]);
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kTBias1), StoredBiases()[kTBias1]);
  EXPECT_EQ(calibration.Commits(), 0);
}

TEST(ThetaBiasCalibrationDialogue, TheHostClosingTheJobMidPatternStillPutsTheStoredBiasBack) {
  if (!HaveOrvida()) GTEST_SKIP() << "no device class for machine type 11";
  CalibrationMachine calibration(StoredBiases());
  ExpectHeld(calibration.Hold("theta-bias-host-closes.dialogue"));
  const std::vector<uint32_t> writes = calibration.WritesTo(kTBias1);
  ASSERT_GE(writes.size(), 3u);
  EXPECT_EQ(writes.back(), StoredBiases()[kTBias1]);
  EXPECT_EQ(calibration.machine.Model().StoredValue(kTBias1), StoredBiases()[kTBias1]);
  EXPECT_EQ(calibration.Commits(), 0);
}

TEST(ThetaBiasCalibrationDialogue, AStoreActionForAModeWithoutABiasIsRefused) {
  if (!HaveOrvida()) GTEST_SKIP() << "no device class for machine type 11";
  CalibrationMachine calibration(StoredBiases());
  ExpectHeld(calibration.Hold("theta-bias-unknown-mode.dialogue"));
  EXPECT_TRUE(calibration.WrittenIndexes().empty());
  EXPECT_EQ(calibration.Commits(), 0);
}

// --- Parallel offset ---

constexpr uint16_t kTangentialParallelOffset = 208;
constexpr uint16_t kTangentialLaggingOffset = 209;
constexpr float kTangentialStep = 1.0f / 600.0f;
constexpr float kStoredParallelOffset = 0.01f;
constexpr float kStoredLaggingOffset = 0.125f;

std::map<uint16_t, uint32_t> StoredOffsets() {
  return {{kTangentialParallelOffset, Bits(kStoredParallelOffset)},
          {kTangentialLaggingOffset, Bits(kStoredLaggingOffset)}};
}

TEST(ParallelOffsetCalibrationDialogue, SevenLinesThenTheChosenLinesOffsetIsCommittedWithTheLaggingOffset) {
  if (!HaveOrvida()) GTEST_SKIP() << "no device class for machine type 11";
  CalibrationMachine calibration(StoredOffsets());
  ExpectHeld(calibration.Hold("parallel-offset.dialogue", {{"ANSWER", "5"}}));

  // Line 5 was cut one step above the stored offset.
  const float firstLine = kStoredParallelOffset - 3 * kTangentialStep;
  const float chosen = 4.0f * kTangentialStep + firstLine;
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kTangentialParallelOffset), Bits(chosen));
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kTangentialLaggingOffset), Bits(kStoredLaggingOffset));
  EXPECT_EQ(calibration.Commits(), 1);
  // Seven lines, each out and half back: 0.5 inch long, a quarter inch apart from y 2.5.
  const auto drawn = calibration.machine.Model().Drawing().Drawn();
  int cuts = 0;
  for (const auto& vector : drawn) cuts += vector.kind != 2;  // moves aside
  EXPECT_GE(cuts, 14);
}

TEST(ParallelOffsetCalibrationDialogue, AnAnswerThatNamesNoLineWritesNothing) {
  if (!HaveOrvida()) GTEST_SKIP() << "no device class for machine type 11";
  for (const char* answer : {"seven", "0", "8"}) {
    SCOPED_TRACE(std::string("'") + answer + "'");
    CalibrationMachine calibration(StoredOffsets());
    ExpectHeld(calibration.Hold("parallel-offset-refused.dialogue", {{"ANSWER", answer}}));
    EXPECT_TRUE(calibration.WritesTo(kTangentialParallelOffset).empty());
    EXPECT_TRUE(calibration.WritesTo(kTangentialLaggingOffset).empty());
    EXPECT_EQ(calibration.Commits(), 0) << ::testing::PrintToString(calibration.WrittenIndexes());
    EXPECT_EQ(calibration.machine.Model().CommittedValue(kTangentialParallelOffset), Bits(kStoredParallelOffset));
  }
}

TEST(ParallelOffsetCalibrationDialogue, AMatTakenOutWhileTheAnswerIsAwaitedIsReportedAndTheWaitGoesOn) {
  if (!HaveOrvida()) GTEST_SKIP() << "no device class for machine type 11";
  CalibrationMachine calibration(StoredOffsets());
  calibration.TakeMatOutWhileTheAnswerIsAwaited();
  ExpectHeld(calibration.Hold("parallel-offset-mat-removed.dialogue"));
  const float firstLine = kStoredParallelOffset - 3 * kTangentialStep;
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kTangentialParallelOffset),
            Bits(4.0f * kTangentialStep + firstLine));
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kTangentialLaggingOffset), Bits(kStoredLaggingOffset));
  EXPECT_EQ(calibration.Commits(), 1) << ::testing::PrintToString(calibration.WrittenIndexes());
}

// --- Cut calibration ---

constexpr uint16_t kBladeToSensorX = 101;
constexpr uint16_t kBladeToSensorY = 102;
constexpr uint16_t kXMargin = 195;
constexpr uint16_t kYMargin = 196;
constexpr uint8_t kDragKnifeCode = 2;
constexpr uint8_t kEdgeScanOpcode = 0xE2;
constexpr float kStoredBladeToSensorX = 0.25f;
constexpr float kStoredBladeToSensorY = -0.125f;
constexpr float kSavedXMargin = 0.125f;
constexpr float kSavedYMargin = -0.375f;

std::map<uint16_t, uint32_t> StoredCutCalibration() {
  return {{kBladeToSensorX, Bits(kStoredBladeToSensorX)},
          {kBladeToSensorY, Bits(kStoredBladeToSensorY)},
          {kXMargin, Bits(kSavedXMargin)},
          {kYMargin, Bits(kSavedYMargin)}};
}

// The calibration page's own mark (its outer frame: the image, the padding and the
// line on each side), printed half an inch right and a quarter inch down of its place.
fake_machine::PrintedMark CalibrationPageMark() {
  const double lineWidth = 0.059;
  const double rim = 2 * (0.25 + lineWidth);
  return fake_machine::PrintedMark({{0.75, 1.0}, 6.0 + rim, 7.5 + rim, lineWidth}, {0.0, 1.0, 1.0, {0.5, 0.25}});
}

// A tangential machine that reports the plain knife in its holder, ready for the page.
void PrepareForTheCutCalibration(CalibrationMachine& calibration) {
  dynamic_cast<fake_machine::TangentialToolModel&>(*calibration.machine.Family()).SetToolReply({kDragKnifeCode});
}

void ExpectMarginsAsTheyWere(CalibrationMachine& calibration) {
  EXPECT_EQ(calibration.machine.Model().StoredValue(kXMargin), Bits(kSavedXMargin));
  EXPECT_EQ(calibration.machine.Model().StoredValue(kYMargin), Bits(kSavedYMargin));
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kXMargin), Bits(kSavedXMargin));
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kYMargin), Bits(kSavedYMargin));
}

TEST(CutCalibrationDialogue, TheMarkIsFoundAndColumn21CorrectsTheBladeToSensorOffsetInTheStore) {
  if (!HaveOrvida()) GTEST_SKIP() << "no device class for machine type 11";
  CalibrationMachine calibration(StoredCutCalibration());
  PrepareForTheCutCalibration(calibration);
  calibration.machine.SetPrintedMark(CalibrationPageMark());
  ExpectHeld(calibration.Hold("cut-calibration.dialogue"));

  EXPECT_EQ(calibration.machine.Model().CommittedValue(kBladeToSensorX),
            Bits(kStoredBladeToSensorX + static_cast<float>(-0.05)));
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kBladeToSensorY), Bits(kStoredBladeToSensorY));
  EXPECT_EQ(calibration.Commits(), 1);
  ExpectMarginsAsTheyWere(calibration);
}

TEST(CutCalibrationDialogue, AMarkNeverFoundIsSearchedAgainAfterGoAndTheMatTakenOutEndsTheJob) {
  if (!HaveOrvida()) GTEST_SKIP() << "no device class for machine type 11";
  CalibrationMachine calibration(StoredCutCalibration());
  PrepareForTheCutCalibration(calibration);
  // No mark on the page: each search gives up after nine scan lines. The mat comes out
  // in the wait for Go after the second search, the status read there again and again.
  constexpr int kScanLinesPerSearch = 9;
  std::atomic<int> scanLines{0};
  std::atomic<bool> matTakenOut{false};
  int statusReadsAfterTheSearches = 0;
  calibration.machine.SetRequestObserver([&](const std::vector<uint8_t>& request) {
    if (request.empty() || matTakenOut) return;
    if (request[0] == kEdgeScanOpcode) ++scanLines;
    if (scanLines == 2 * kScanLinesPerSearch && request[0] == kStatusOpcode &&
        ++statusReadsAfterTheSearches == kStatusReadsWhileWaiting) {
      matTakenOut = true;
      calibration.machine.Model().RemoveMat();
    }
  });
  ExpectHeld(calibration.Hold("cut-calibration-mark-missing.dialogue"));

  EXPECT_EQ(scanLines, 2 * kScanLinesPerSearch);
  EXPECT_TRUE(matTakenOut);
  EXPECT_EQ(calibration.Commits(), 0);
  EXPECT_EQ(calibration.machine.Model().StoredValue(kBladeToSensorX), Bits(kStoredBladeToSensorX));
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kBladeToSensorX), Bits(kStoredBladeToSensorX));
  EXPECT_EQ(calibration.machine.Model().CommittedValue(kBladeToSensorY), Bits(kStoredBladeToSensorY));
  ExpectMarginsAsTheyWere(calibration);
  for (const fake_machine::DrawnVector& vector : calibration.machine.Model().Drawing().Drawn()) {
    EXPECT_EQ(vector.kind, NativeModel::Bridge::DVT_MOVE_TO) << "a cut without the mark";
  }
}

}  // namespace
