// The pressure and theta calibrations held by bridge-probe with the device bridge
// against a fake tangential-tool machine (type 11): what the host sees, step by step,
// and what the machine's persistent store holds afterwards. A calibration that fails
// or is closed leaves every committed value as it was, and the trial theta values are
// back in working memory whichever way the trial rows end.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "ChildClockSpeed.h"
#include "FakeMachineSessionKey.h"
#include "NativeModel.Bridge.pb.h"
#include "OrvidaSerialPort.h"
#include "device/operations/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "settings/TestSerialPorts.h"
#include "testkit/ProgramRun.h"

using namespace std::chrono_literals;

namespace {

// Each test runs the bridge-probe program on a dialogue script while a fake machine lives in the
// test's own process. The fixture seeds the machine with known tables, loads a mat and takes a
// snapshot of the committed values. Hold then runs one script, and the test compares the machine's
// committed values, and the write requests it received, with what the script should have caused.
// The seeding must come before the snapshot, and any request observer must be set before Hold,
// which returns only once the run is over.
constexpr uint16_t kThetaHomeIndex = 171;
// Theta home before the calibration: 0.3 degrees in radians.
const uint32_t kThetaHomeBefore = std::bit_cast<uint32_t>(0.3f * 0.017453292f);

// The machine's pressure tables: row i of a block holds (i + 1) times the block's
// grams and positions.
struct TableBlock {
  uint16_t firstIndex;
  uint32_t grams;
  uint32_t position;
};
// Only 16 rows from each first index are used: 1 to 16, 33 to 48 and 65 to 80. Grams and positions
// differ between blocks, so a row written into the wrong block shows up as a wrong value.
constexpr TableBlock kBlocks[] = {{1, 20, 1000}, {33, 10, 500}, {65, 30, 2000}};

// Packs grams into the upper 16 bits and the position into the lower 16: row 0 of the first block
// is 20 << 16 | 1000 = 1311720. The shift is added before the ratio is applied, and the cast drops
// any fraction. The position is not masked, so callers must keep the result within 0 to 65535 or
// it spills into the grams.
uint32_t RowValue(const TableBlock& block, int row, int shift = 0, double ratio = 1.0) {
  const auto position = static_cast<uint32_t>(static_cast<double>(block.position * (row + 1) + shift) * ratio);
  return (block.grams * (row + 1)) << 16 | position;
}

std::vector<uint16_t> WatchedIndexes() {
  std::vector<uint16_t> indexes{kThetaHomeIndex};
  for (const TableBlock& block : kBlocks) {
    for (int row = 0; row < 16; ++row) indexes.push_back(static_cast<uint16_t>(block.firstIndex + row));
  }
  return indexes;
}

fake_machine::FakeMachineOptions TangentialOptions() {
  fake_machine::FakeMachineOptions options;
  options.family = fake_machine::MachineFamily::kTangential;
  options.machineType = NativeModel::ORVIDA_MT;
  options.headerBytes = 2;
  options.identity.firmwareHi = 8030;
  return options;
}

class PressureCalibrationDialogues : public ::testing::Test {
 protected:
  PressureCalibrationDialogues() : machine(TangentialOptions()) {}

  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test sees a half-seeded
    // machine.
    if (!BuiltInDeviceClass(NativeModel::ORVIDA_MT).make) GTEST_SKIP() << "no device class for machine type 11";
    for (const TableBlock& block : kBlocks) {
      for (int row = 0; row < 16; ++row) machine.Model().SetStoredValue(block.firstIndex + row, RowValue(block, row));
    }
    // Gear ratios 1.0, so that millimetres and encoder counts convert plainly.
    machine.Model().SetStoredValue(155, std::bit_cast<uint32_t>(1.0f));
    machine.Model().SetStoredValue(163, std::bit_cast<uint32_t>(1.0f));
    machine.Model().SetStoredValue(kThetaHomeIndex, kThetaHomeBefore);
    machine.Model().InsertMat();
    // Taken last, so that the seeding above belongs to the starting state and is not mistaken for
    // a change made by a dialogue.
    committedBefore = Committed();
  }

  // The optional keeps an index without a committed value distinct from one that holds 0 when two
  // snapshots are compared.
  std::map<uint16_t, std::optional<uint32_t>> Committed() {
    std::map<uint16_t, std::optional<uint32_t>> values;
    for (const uint16_t index : WatchedIndexes()) values[index] = machine.Model().CommittedValue(index);
    return values;
  }

  // The caller's variables, such as ADJUSTMENT, go in first and the fixed ones are assigned
  // afterwards, so a test cannot redirect the probe to another port by accident. The port list and
  // DEVICE_KEY are both built from the same device path and must stay in step.
  testkit::ProgramResult Hold(const std::string& name, std::map<std::string, std::string> environment = {}) {
    testkit::ProgramRun run;
    run.path = testkit::ProgramPath("bridge-probe");
    run.arguments = {"--timeout-ms", "60000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/" + name};
    run.environment = std::move(environment);
    run.environment[kTestSerialPortsVariable] = probe_test::OrvidaSerialPort(machine.DevicePath());
    run.environment["DEVICE_KEY"] = "USB: " + machine.DevicePath();
    run.environment["SESSION_SETTINGS"] = FakeMachineSessionKeySettings();
    SpeedUpChildClock(run.environment);
    run.timeout = 300s;
    return testkit::RunProgram(run);
  }

  // Both signs are required: the exit status and the closing line in the output. They do not stop
  // the test, so the checks on the machine's state still run and help to explain a failure.
  void ExpectHeld(const testkit::ProgramResult& result) {
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
  }

  void ExpectNothingCommitted() { EXPECT_EQ(Committed(), committedBefore); }

  // The values written to persistent value `index`, in order.
  std::vector<uint32_t> WritesTo(uint16_t index) const {
    std::vector<uint32_t> values;
    for (const auto& request : machine.PlainRequests()) {
      // A write request is the opcode, a two-byte index and a four-byte value, high byte first.
      // For example A1 00 01 00 14 03 E8 writes 1311720 to index 1. Shorter requests are passed
      // over before their bytes are read.
      if (request.size() < 7 || request[0] != kWriteOpcode || (request[1] << 8 | request[2]) != index) continue;
      // The top byte is widened to unsigned before the shift, because a byte of 0x80 or more
      // shifted by 24 does not fit a signed int.
      values.push_back(static_cast<uint32_t>(request[3]) << 24 | request[4] << 16 | request[5] << 8 | request[6]);
    }
    return values;
  }

  // The user pressing the machine's load button takes the mat out.
  void LoadButtonTakesTheMatOut() {
    machine.SetRequestObserver([this](const std::vector<uint8_t>& request) {
      if (!request.empty() && request[0] == kButtonPressOpcode) machine.Model().RemoveMat();
    });
  }

  static constexpr uint8_t kWriteOpcode = 0xA1;
  static constexpr uint8_t kButtonPressOpcode = 0x85;

  fake_machine::FakeMachine machine;
  std::map<uint16_t, std::optional<uint32_t>> committedBefore;
};

TEST_F(PressureCalibrationDialogues, AdjustmentShiftsTheChosenAccessorysRowsAndCommits) {
  ExpectHeld(Hold("adjust-pressure-values.dialogue"));
  for (int row = 0; row < 16; ++row) {
    // Only the position moves: row 0 goes from 1000 to 980 and row 15 from 16000 to 15980, with
    // the grams kept.
    EXPECT_EQ(machine.Model().CommittedValue(1 + row), RowValue(kBlocks[0], row, -20)) << row;
    EXPECT_EQ(machine.Model().CommittedValue(33 + row), RowValue(kBlocks[1], row)) << row;
    EXPECT_EQ(machine.Model().CommittedValue(65 + row), RowValue(kBlocks[2], row)) << row;
  }
}

// The first two adjustments sit just past the limits: 1000 - 1001 is -1, and 16000 + 49536 is
// 65536, one above the largest 16-bit value. The third is the largest 32-bit signed integer, so
// adding any row's position to it overflows that type.
TEST_F(PressureCalibrationDialogues, AnAdjustmentOutOfSixteenBitsChangesNothing) {
  // Row 0 sits at 1000 and row 15 at 16000 counts.
  for (const char* adjustment : {"-1001", "49536", "2147483647"}) {
    SCOPED_TRACE(adjustment);
    ExpectHeld(Hold("adjust-pressure-values-refused.dialogue", {{"ADJUSTMENT", adjustment}}));
    EXPECT_TRUE(WritesTo(1).empty());
    ExpectNothingCommitted();
  }
}

TEST_F(PressureCalibrationDialogues, CutSquaresScaleTheChosenAccessorysRowsAndCommit) {
  const testkit::ProgramResult result = Hold("cut-squares-pressure.dialogue");
  ExpectHeld(result);
  for (const int grams : {140, 170, 200, 230, 260}) {
    EXPECT_NE(result.out.find("gram_pressure: " + std::to_string(grams)), std::string::npos) << grams;
  }
  for (int row = 0; row < 16; ++row) {
    // With ratio 1.1, row 0 goes from 1000 to 1100 and row 15 from 16000 to 17600.
    EXPECT_EQ(machine.Model().CommittedValue(1 + row), RowValue(kBlocks[0], row, 0, 1.1)) << row;
    EXPECT_EQ(machine.Model().CommittedValue(33 + row), RowValue(kBlocks[1], row)) << row;
  }
  EXPECT_FALSE(machine.Model().MatLoaded()) << "unloaded before the host chose";
}

TEST_F(PressureCalibrationDialogues, CutSquaresWithoutToolsStillAskAndRewriteTheTable) {
  ExpectHeld(Hold("cut-squares-pressure-no-tools.dialogue"));
  EXPECT_FALSE(machine.Model().MatLoaded());
  // Comparing whole lists checks the number of writes as well as the value: row 0 is rewritten
  // exactly once.
  EXPECT_EQ(WritesTo(1), std::vector<uint32_t>{RowValue(kBlocks[0], 0)});
  EXPECT_EQ(WritesTo(33), std::vector<uint32_t>{});
  ExpectNothingCommitted();  // the same values again
}

TEST_F(PressureCalibrationDialogues, CutSquaresWithoutAUsableRatioChangeNothing) {
  struct Answer {
    const char* selected;
    const char* nominal;
  };
  // No nominal counts, no chosen counts, a negative ratio, and 16000 times 5.
  for (const Answer& answer :
       {Answer{"1100", "0"}, Answer{"0", "1000"}, Answer{"-1100", "1000"}, Answer{"5000", "1000"}}) {
    SCOPED_TRACE(std::string(answer.selected) + "/" + answer.nominal);
    // A cut-squares dialogue can leave the mat unloaded, so it is put back before each answer is
    // tried.
    machine.Model().InsertMat();
    ExpectHeld(
        Hold("cut-squares-pressure-refused.dialogue", {{"SELECTED", answer.selected}, {"DEFAULT", answer.nominal}}));
    // With 5000/1000 the ratio is 5: row 0 would become 5000 and still fit, while row 13 would
    // become 70000 and not. An empty list here therefore shows that the whole table is judged
    // before its first row is written.
    EXPECT_TRUE(WritesTo(1).empty());
    ExpectNothingCommitted();
  }
}

TEST_F(PressureCalibrationDialogues, CutSquaresClosedInEachWaitChangeNothing) {
  ExpectHeld(Hold("cut-squares-pressure-host-closes.dialogue"));
  EXPECT_TRUE(WritesTo(1).empty());
  ExpectNothingCommitted();
}

TEST_F(PressureCalibrationDialogues, CutSquaresEndWhenTheMatComesOutDuringAWait) {
  LoadButtonTakesTheMatOut();
  ExpectHeld(Hold("cut-squares-pressure-mat-removed.dialogue"));
  EXPECT_TRUE(WritesTo(1).empty());
  ExpectNothingCommitted();
}

// The trial rows write 0, 0.5, 1, 1.5 and 2 degrees (radians as floats) to value 171
// and then the value found there; nothing is committed.
TEST_F(PressureCalibrationDialogues, CustomerThetaTrialRowsPutTheValueBack) {
  ExpectHeld(Hold("customer-theta-trial-rows.dialogue"));
  std::vector<uint32_t> expected;
  for (const float degrees : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f}) {
    // The product is formed in long double and rounded once to float. The test compares bit
    // patterns, so a different rounding path could fail by one bit.
    expected.push_back(std::bit_cast<uint32_t>(static_cast<float>(degrees * (3.14159265358979323846L / 180.0L))));
  }
  expected.push_back(kThetaHomeBefore);
  EXPECT_EQ(WritesTo(kThetaHomeIndex), expected);
  // This reads the working value, which the trial rows change; the committed values are compared
  // separately below.
  EXPECT_EQ(machine.Model().StoredValue(kThetaHomeIndex), kThetaHomeBefore);
  ExpectNothingCommitted();
}

// Reference lines, then the verification row at 1 degree and the commit: only that
// value is made permanent.
TEST_F(PressureCalibrationDialogues, CustomerThetaCommitsTheVerifiedValue) {
  ExpectHeld(Hold("customer-theta-verify-commit.dialogue"));
  const uint32_t oneDegree = std::bit_cast<uint32_t>(static_cast<float>(3.14159265358979323846L / 180.0L));
  EXPECT_EQ(WritesTo(kThetaHomeIndex), std::vector<uint32_t>{oneDegree});
  EXPECT_EQ(machine.Model().CommittedValue(kThetaHomeIndex), oneDegree);
  // The expected change is entered into the snapshot, so the next check demands that every other
  // watched value stayed the same.
  committedBefore[kThetaHomeIndex] = oneDegree;
  ExpectNothingCommitted();
}

TEST_F(PressureCalibrationDialogues, CustomerThetaClosedOrStoppedPutsTheTrialValueBack) {
  for (const char* name : {"customer-theta-host-closes.dialogue", "customer-theta-bridge-stops.dialogue"}) {
    SCOPED_TRACE(name);
    // Forgets the first dialogue's requests, so that its writes cannot satisfy the checks meant
    // for the second.
    machine.ClearObservations();
    ExpectHeld(Hold(name));
    const std::vector<uint32_t> writes = WritesTo(kThetaHomeIndex);
    // This has to stop the test, since back() on an empty list is undefined. Only the last write
    // is compared, because the trial writes before it depend on how far the dialogue got.
    ASSERT_FALSE(writes.empty()) << "the value was put back";
    EXPECT_EQ(writes.back(), kThetaHomeBefore);
    EXPECT_EQ(machine.Model().StoredValue(kThetaHomeIndex), kThetaHomeBefore);
    ExpectNothingCommitted();
  }
}

TEST_F(PressureCalibrationDialogues, CustomerThetaEndsWhenTheMatComesOutDuringAWait) {
  LoadButtonTakesTheMatOut();
  ExpectHeld(Hold("customer-theta-mat-removed.dialogue"));
  EXPECT_TRUE(WritesTo(kThetaHomeIndex).empty());
  ExpectNothingCommitted();
}

}  // namespace
