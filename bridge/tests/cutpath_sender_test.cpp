// The draw-vector sender against the fake machine: batches sized by the machine's free
// buffer, vectors held back, refusals, pause, mat out, motor errors, the 60-second
// windows on an injected clock, resuming after a pause without cutting anything twice
// or losing anything, no stale vectors after an abort, the acknowledge notice, blade
// orientation, and the head move of the device layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "DrawVectorText.h"
#include "RecordingJob.h"
#include "TrafficLogLines.h"
#include "base/BridgeRunning.h"
#include "cutpath/BladeOrientation.h"
#include "cutpath/CutPathServices.h"
#include "cutpath/DrawVectorSender.h"
#include "cutpath/PendingDrawVectors.h"
#include "cutpath/SenderClock.h"
#include "device/DeviceOperations.h"
#include "device/log/DeviceTrafficLog.h"

namespace nb = NativeModel::Bridge;
using std::chrono::milliseconds;

namespace {

SenderClock::time_point gNow{};
SenderClock::time_point FakeNow() { return gNow; }

nb::PBDrawVectors Lines(int count, int first = 0, nb::PBDrawVectorType kind = nb::DVT_LINE_TO) {
  nb::PBDrawVectors vectors;
  // Whole and half inches: exact once the machine has them as floats.
  for (int i = first; i < first + count; ++i) AddVector(vectors, kind, 72.0 * i, 36.0 * i);
  return vectors;
}

// The index (x in inches) of every vector the machine took, in order.
std::vector<int> DrawnIndexes(fake_machine::FakeMachine& machine) {
  std::vector<int> indexes;
  for (const fake_machine::DrawnVector& v : machine.Model().Drawing().Drawn()) indexes.push_back(static_cast<int>(v.x));
  return indexes;
}

std::vector<int> Range(int first, int count) {
  std::vector<int> range(count);
  for (int i = 0; i < count; ++i) range[i] = first + i;
  return range;
}

// The acknowledge notices among what the host was sent (the channel's own notices of
// failed exchanges aside).
size_t AckNotices() {
  size_t count = 0;
  for (const nb::PBCommonBridge& notice : RecordedNotices()) {
    count += notice.status() == nb::riFlushCutDrawCommandDroppedNotice && notice.interaction() == nb::riMATCUT;
  }
  return count;
}

// Packed draw commands sent, with their vector counts.
std::vector<int> PackedCounts(const std::vector<std::vector<uint8_t>>& requests) {
  std::vector<int> counts;
  for (const auto& request : requests) {
    if (!request.empty() && request[0] == 0x43) counts.push_back(static_cast<int>((request.size() - 1) / 9));
  }
  return counts;
}

template <typename Fixture>
class SenderTest : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    DiscardPendingDrawVectors();
    gNow = SenderClock::time_point{};
    SetSenderClock(&FakeNow);
    // Every pause moves the clock on instead of sleeping.
    SetDevicePauser([this](milliseconds pause) {
      gNow += pause;
      pauses.push_back(pause);
    });
    ASSERT_EQ(this->device->Open(), nb::kSuccess);
    // Firmware that reports machine errors in the status instead of refusing it.
    this->device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(4200);
    this->machine.Model().InsertMat();  // fed and pulled in
    this->machine.ClearObservations();
    this->machine.Model().Drawing().ClearDrawn();
    ClearRecordedNotices();
    pauses.clear();
  }

  void TearDown() override {
    SetSenderClock(nullptr);
    DiscardPendingDrawVectors();
    Fixture::TearDown();
  }

  int Send(nb::PBDrawVectors& vectors, bool flush = true, RunningJob* interaction = nullptr,
           int algorithm = nb::PTP_FORCE_USE_CURVES) {
    return SendDrawVectors(this->device.get(), interaction, vectors, algorithm, false, 0, flush, 0,
                           &DefaultDrawVectorSender);
  }

  std::vector<milliseconds> pauses;
};

// Machine type 7: packed commands of at most 13 vectors, every list sent at once.
using ShortFrameSender = SenderTest<UlmarFixture>;
// Machine type 11: packed commands of at most 56 vectors, lists held back.
using LongFrameSender = SenderTest<LongFrameUlmarFixture>;

}  // namespace

TEST_F(LongFrameSender, BatchesFollowTheFreeBufferAndNeverExceedTheDeviceLimit) {
  machine.Model().Drawing().SetCapacity(80);
  machine.Model().Drawing().SetDrainPerRequest(12);
  nb::PBDrawVectors vectors = Lines(300);
  ASSERT_EQ(Send(vectors), nb::kSuccess);

  EXPECT_EQ(DrawnIndexes(machine), Range(0, 300));
  const std::vector<int> counts = PackedCounts(Requests());
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.front(), 56);
  for (const int count : counts) EXPECT_LE(count, 56);
  // After the first batch the machine reports 24 free slots: the next batch takes 24.
  ASSERT_GT(counts.size(), 2u);
  EXPECT_EQ(counts[1], 24);
  EXPECT_EQ(AckNotices(), 0u);
  // The caller's list comes back as it went in.
  EXPECT_FALSE(vectors.vectors(0).completed());
}

TEST_F(LongFrameSender, FullBufferIsRetriedUntilItTakesTheBatch) {
  // The machine refuses three times with "dropped" and no error: its buffer is full.
  machine.Model().Drawing().ScriptAnswers({{}, {}, {}});
  nb::PBDrawVectors vectors = Lines(40);
  ASSERT_EQ(Send(vectors), nb::kSuccess);
  EXPECT_EQ(DrawnIndexes(machine), Range(0, 40));
  EXPECT_EQ(machine.Model().Drawing().DrawCommands(), 4);
  // Each refusal is followed by a status read.
  const std::vector<uint8_t> opcodes = Opcodes();
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x60), 3);
  EXPECT_EQ(AckNotices(), 0u);
}

TEST_F(LongFrameSender, NoFreeSlotStillLetsOneVectorThrough) {
  machine.Model().Drawing().SetCapacity(56);
  machine.Model().Drawing().SetDrainPerRequest(0);
  nb::PBDrawVectors vectors = Lines(56);
  ASSERT_EQ(Send(vectors), nb::kSuccess);
  EXPECT_EQ(device->PackedCommandLimit(), 1);
}

TEST_F(LongFrameSender, ListsWaitUntilEnoughArePending) {
  nb::PBDrawVectors first = Lines(20);
  nb::PBDrawVectors second = Lines(30, 20);
  nb::PBDrawVectors third = Lines(10, 50);
  ASSERT_EQ(Send(first, false), nb::kSuccess);
  ASSERT_EQ(Send(second, false), nb::kSuccess);
  EXPECT_EQ(PendingDrawVectorCount(), 50u);
  EXPECT_TRUE(PackedCounts(Requests()).empty());
  // 60 pending reach the device's 56: all go.
  ASSERT_EQ(Send(third, false), nb::kSuccess);
  EXPECT_EQ(PendingDrawVectorCount(), 0u);
  EXPECT_EQ(DrawnIndexes(machine), Range(0, 60));

  // An empty list with flush sends nothing when nothing is pending.
  nb::PBDrawVectors none;
  ASSERT_EQ(Send(none), nb::kSuccess);
  EXPECT_EQ(DrawnIndexes(machine).size(), 60u);
}

TEST_F(ShortFrameSender, EveryListGoesAtOnceUpToMachineType10) {
  nb::PBDrawVectors vectors = Lines(30);
  ASSERT_EQ(Send(vectors, false), nb::kSuccess);
  EXPECT_EQ(PendingDrawVectorCount(), 0u);
  EXPECT_EQ(DrawnIndexes(machine), Range(0, 30));
  for (const int count : PackedCounts(Requests())) EXPECT_LE(count, 13);
}

TEST_F(LongFrameSender, MachineStatesEndTheSendWithTheirCodes) {
  struct Case {
    const char* name;
    std::function<void(fake_machine::BaseProtocolModel&)> set;
    int result;
    bool notice;
  };
  const std::vector<Case> cases = {
      {"paused", [](auto& m) { m.SetPaused(true); }, nb::kDevicePaused, false},
      {"mat out", [](auto& m) { m.RemoveMat(); }, nb::kMatExpected, true},
      {"motor X", [](auto& m) { m.SetMachineError(53); }, nb::kMotorError, true},
      {"motor Y", [](auto& m) { m.SetMachineError(54); }, nb::kMotorError, true},
      {"other error", [](auto& m) { m.SetMachineError(7); }, nb::kCutError, true},
  };
  for (const Case& c : cases) {
    c.set(machine.Model());
    ClearRecordedNotices();
    nb::PBDrawVectors vectors = Lines(10);
    EXPECT_EQ(Send(vectors), c.result) << c.name;
    EXPECT_EQ(AckNotices(), c.notice ? 1u : 0u) << c.name;
    EXPECT_TRUE(DrawnIndexes(machine).empty()) << c.name;
    // Restore a machine ready to cut, and forget what the failed send kept.
    machine.Model().SetPaused(false);
    machine.Model().SetMachineError(0);
    machine.Model().InsertMat();
    DiscardPendingDrawVectors();
  }
}

TEST_F(LongFrameSender, RefusalNoticeCarriesTheMachinesAcknowledgeFields) {
  RecordingJob interaction;
  machine.Model().SetMachineError(84);
  nb::PBDrawVectors vectors = Lines(10);
  ASSERT_EQ(Send(vectors, true, &interaction), nb::kCutError);
  ASSERT_EQ(AckNotices(), 1u);
  const nb::PBCommonBridge notice = RecordedNotices().back();
  EXPECT_EQ(notice.handle().current_interaction(), nb::riSINGREQ);
  EXPECT_EQ(notice.interaction(), nb::riMATCUT);
  EXPECT_EQ(notice.status(), nb::riFlushCutDrawCommandDroppedNotice);
  EXPECT_EQ(notice.result(), 2);
  const nb::PBAck& ack = notice.command().ulmar().set_machine_state().ack();
  EXPECT_FALSE(ack.ack_received());
  EXPECT_FALSE(ack.command_dropped());
  EXPECT_TRUE(ack.motor_error());
  EXPECT_EQ(ack.error_code(), std::string(1, '\x54'));
  EXPECT_EQ(ack.fifo_count(), std::string(1, '\x40'));
  EXPECT_EQ(ack.status_byte1(), std::string(1, '\0'));
  EXPECT_EQ(ack.bridge_error_enum(), nb::XYMOTION_FAILED_Z_ERROR_LIM);
  // The free buffer the machine reported is the interaction's progress.
  EXPECT_EQ(interaction.Message().progress().buffer_current_count(), 64);
}

TEST_F(LongFrameSender, SixtySecondsOfRefusalsOrSilenceEndTheSend) {
  // Refused without an error at every try, five seconds apart on the machine's clock.
  machine.SetRequestObserver([](const std::vector<uint8_t>&) { gNow += std::chrono::seconds(5); });
  std::vector<fake_machine::ScriptedDrawAnswer> refusals(40);
  machine.Model().Drawing().ScriptAnswers(refusals);
  nb::PBDrawVectors vectors = Lines(10);
  EXPECT_EQ(Send(vectors), nb::kCutMachineSendingNacksForOverNSeconds);
  EXPECT_EQ(AckNotices(), 1u);

  // No valid answer at all: the exchange window ends the send.
  DiscardPendingDrawVectors();
  ClearRecordedNotices();
  machine.SetRequestObserver([](const std::vector<uint8_t>&) { gNow += std::chrono::seconds(40); });
  machine.DropNextReplies(1000, 0x43);
  nb::PBDrawVectors more = Lines(10);
  EXPECT_EQ(Send(more), nb::kInvalidCommand);
  EXPECT_EQ(AckNotices(), 1u);
}

// A pause hits a batch that holds the end of one list and the start of the next. The
// caller sends its list again; the earlier list's tail is still pending, and nothing is
// cut twice or lost.
TEST_F(LongFrameSender, PauseInABatchOfTwoListsLosesNothingAndRepeatsNothing) {
  bool pausedOnce = false;
  machine.SetRequestObserver([this, &pausedOnce](const std::vector<uint8_t>& request) {
    // The second packed command meets a paused machine.
    if (!request.empty() && request[0] == 0x43 && !pausedOnce && machine.Model().Drawing().DrawCommands() == 1) {
      machine.Model().SetPaused(true);
      pausedOnce = true;
    }
  });
  device->SetPackedCommandLimit(10);
  nb::PBDrawVectors earlier = Lines(20);
  nb::PBDrawVectors later = Lines(30, 20);
  ASSERT_EQ(Send(earlier, false), nb::kSuccess);
  ASSERT_EQ(Send(later), nb::kDevicePaused);
  // The first batch (earlier 0-9) was taken; the second (earlier 10-19, later 0-29) not.
  EXPECT_EQ(DrawnIndexes(machine), Range(0, 10));
  EXPECT_EQ(PendingDrawVectorCount(), 20u);
  for (const nb::PBDrawVector& v : later.vectors()) EXPECT_FALSE(v.completed());

  machine.Model().SetPaused(false);
  ASSERT_EQ(Send(later), nb::kSuccess);
  EXPECT_EQ(DrawnIndexes(machine), Range(0, 50));
  // The resumed run starts with a move to the first point not yet taken.
  EXPECT_EQ(machine.Model().Drawing().Drawn()[10].kind, nb::DVT_MOVE_TO);
  EXPECT_EQ(machine.Model().Drawing().Drawn()[11].kind, nb::DVT_LINE_TO);
  EXPECT_EQ(PendingDrawVectorCount(), 0u);
}

TEST_F(LongFrameSender, PauseWithinOneListResumesAfterItsLastTakenVector) {
  int packed = 0;
  machine.SetRequestObserver([this, &packed](const std::vector<uint8_t>& request) {
    if (!request.empty() && request[0] == 0x43 && ++packed == 3) machine.Model().SetPaused(true);
  });
  device->SetPackedCommandLimit(10);
  machine.Model().Drawing().SetCapacity(20);
  nb::PBDrawVectors vectors = Lines(40);
  ASSERT_EQ(Send(vectors), nb::kDevicePaused);
  EXPECT_EQ(DrawnIndexes(machine), Range(0, 20));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(vectors.vectors(i).completed(), i < 20) << i;
  EXPECT_EQ(PendingDrawVectorCount(), 0u);

  machine.Model().SetPaused(false);
  ASSERT_EQ(Send(vectors), nb::kSuccess);
  EXPECT_EQ(DrawnIndexes(machine), Range(0, 40));
  EXPECT_EQ(machine.Model().Drawing().Drawn()[20].kind, nb::DVT_MOVE_TO);
}

TEST_F(LongFrameSender, AbortedCutLeavesNoStaleVectorsForTheNextJob) {
  RecordingJob aborted;
  nb::PBDrawVectors stale = Lines(25);
  ASSERT_EQ(Send(stale, false, &aborted), nb::kSuccess);
  EXPECT_EQ(PendingDrawVectorCount(), 25u);
  aborted.abortRequested = true;
  nb::PBDrawVectors rest = Lines(5, 25);
  EXPECT_EQ(Send(rest, false, &aborted), nb::kMatExpected);
  EXPECT_EQ(PendingDrawVectorCount(), 0u);

  RecordingJob next;
  nb::PBDrawVectors fresh = Lines(10, 100);
  ASSERT_EQ(Send(fresh, true, &next), nb::kSuccess);
  EXPECT_EQ(DrawnIndexes(machine), Range(100, 10));
}

TEST_F(LongFrameSender, VectorsPendingForAnotherDeviceAreDropped) {
  nb::PBDrawVectors stale = Lines(25);
  ASSERT_EQ(Send(stale, false), nb::kSuccess);
  // The device is replaced (closed, another one opened in its place).
  SetCurrentDevice(nullptr);
  auto replaced = std::make_shared<LongFrameUlmarDevice>();
  SetCurrentDevice(replaced);
  device.reset();
  ASSERT_EQ(replaced->Open(), nb::kSuccess);
  machine.Model().Drawing().ClearDrawn();
  nb::PBDrawVectors fresh = Lines(10, 100);
  ASSERT_EQ(SendDrawVectors(replaced.get(), nullptr, fresh, 1, false, 0, true, 0, &DefaultDrawVectorSender),
            nb::kSuccess);
  EXPECT_EQ(DrawnIndexes(machine), Range(100, 10));
  device = replaced;
}

TEST_F(LongFrameSender, ReverseSendsBackwardsAndRestoresTheList) {
  nb::PBDrawVectors vectors = Lines(5);
  ASSERT_EQ(SendDrawVectors(device.get(), nullptr, vectors, 1, true, 0, true, 0, &DefaultDrawVectorSender),
            nb::kSuccess);
  EXPECT_EQ(DrawnIndexes(machine), (std::vector<int>{4, 3, 2, 1, 0}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(vectors.vectors(i).point().x(), 72.0 * i);
}

TEST_F(LongFrameSender, PointsThatAreNotFiniteNeverReachTheMachine) {
  nb::PBDrawVectors vectors = Lines(5);
  vectors.mutable_vectors(3)->mutable_point()->set_y(std::numeric_limits<double>::infinity());
  EXPECT_EQ(Send(vectors), nb::kInvalidCommand);
  EXPECT_EQ(PendingDrawVectorCount(), 0u);
  EXPECT_TRUE(PackedCounts(Requests()).empty());
}

TEST_F(LongFrameSender, CompletedVectorsAreNotSentAgainAboveMachineType12OrOneByOne) {
  // Without command packing every vector goes alone; completed ones are skipped and the
  // first one sent becomes a move.
  device->Close(false);
  ASSERT_FALSE(device->CommandPacking());
  nb::PBDrawVectors vectors = Lines(4);
  vectors.mutable_vectors(0)->set_completed(true);
  vectors.mutable_vectors(1)->set_completed(true);
  ASSERT_EQ(DefaultDrawVectorSender(device.get(), nullptr, vectors), nb::kSuccess);
  EXPECT_EQ(DrawnIndexes(machine), (std::vector<int>{2, 3}));
  EXPECT_EQ(machine.Model().Drawing().Drawn()[0].kind, nb::DVT_MOVE_TO);
  for (const nb::PBDrawVector& v : vectors.vectors()) EXPECT_TRUE(v.completed());

  // All taken: nothing to send.
  machine.Model().Drawing().ClearDrawn();
  ASSERT_EQ(DefaultDrawVectorSender(device.get(), nullptr, vectors), nb::kSuccess);
  EXPECT_TRUE(DrawnIndexes(machine).empty());
}

TEST_F(LongFrameSender, SingleVectorsRetryDropsAndStopOnPauseWithoutNotice) {
  nb::PBDrawVector vector = Lines(1, 3).vectors(0);
  machine.Model().Drawing().ScriptAnswers({{}, {}});
  EXPECT_EQ(SendSingleDrawVector(device.get(), vector), nb::kSuccess);
  EXPECT_EQ(machine.Model().Drawing().DrawCommands(), 3);
  EXPECT_EQ(pauses, (std::vector<milliseconds>{milliseconds(100), milliseconds(100)}));
  EXPECT_EQ(AckNotices(), 0u);

  machine.Model().Drawing().ScriptAnswers({{60, true, false}});
  EXPECT_EQ(SendSingleDrawVector(device.get(), vector), nb::kDevicePaused);
  EXPECT_EQ(AckNotices(), 0u);

  // A refusal other than "dropped" fails at once, with the notice.
  machine.Model().Drawing().ScriptAnswers({{53, false, false}});
  EXPECT_EQ(SendSingleDrawVector(device.get(), vector), 0);
  EXPECT_EQ(AckNotices(), 1u);
}

TEST_F(LongFrameSender, UnitDeviceOnlyWaits) {
  device->SetUnitDevice(true);
  nb::PBDrawVectors vectors = Lines(3);
  EXPECT_EQ(DefaultDrawVectorSender(device.get(), nullptr, vectors), nb::kSuccess);
  EXPECT_EQ(pauses, std::vector<milliseconds>(3, milliseconds(100)));
  EXPECT_TRUE(Requests().empty());
  UpdateSimulatedMachineStatus(
      [](nb::PBMachineInterface& panel, nb::PBMachineInformationBridge&) { panel.mutable_led()->set_pause(1); });
  EXPECT_EQ(DefaultDrawVectorSender(device.get(), nullptr, vectors), nb::kDevicePaused);
  device->SetUnitDevice(false);
}

TEST_F(LongFrameSender, DragKnifeBladeIsTurnedByTheMachineOnce) {
  nb::PBDrawVectors vectors = Lines(4);
  vectors.set_in_blade_angle(-45.0);
  ASSERT_EQ(SendDrawVectors(device.get(), nullptr, vectors, nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET, false,
                            nb::PBBridgeSelectedTools::BLO_FIRMWARE_ALIGN, true, 2, &DefaultDrawVectorSender),
            nb::kSuccess);
  EXPECT_TRUE(device->BladeAngleKnown());
  EXPECT_EQ(device->CurrentBladeAngle(), -45.0);
  // Status, end draw, orient, begin draw; the blade is then known, so the repeat
  // stops asking the machine.
  const std::vector<uint8_t> opcodes = Opcodes();
  const auto orient = std::find(opcodes.begin(), opcodes.end(), 0x76);
  ASSERT_NE(orient, opcodes.end());
  EXPECT_EQ(*(orient - 1), 0x22);
  EXPECT_EQ(*(orient + 1), 0x21);
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x76), 2);
  EXPECT_EQ(std::count(pauses.begin(), pauses.end(), milliseconds(1000)), 2);

  // Other algorithms only take the angle as the blade's, without turning it.
  device->SetBladeAngle(0.0, false);
  nb::PBDrawVectors plain = Lines(2);
  plain.set_in_blade_angle(30.1);
  ASSERT_EQ(Send(plain), nb::kSuccess);
  EXPECT_FALSE(device->BladeAngleKnown());
  EXPECT_EQ(device->CurrentBladeAngle(), static_cast<double>(30.1f));
}

TEST_F(LongFrameSender, PreOrientationStopsWhenTheBridgeStops) {
  machine.SetRequestObserver([](const std::vector<uint8_t>& request) {
    if (!request.empty() && request[0] == 0x76) InstallRunningFlag(false);
  });
  nb::PBDrawVectors vectors = Lines(2);
  SendDrawVectors(device.get(), nullptr, vectors, nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET, false, 0, true, 50,
                  &DefaultDrawVectorSender);
  const std::vector<uint8_t> opcodes = Opcodes();
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x76), 1);
  EXPECT_EQ(std::count(pauses.begin(), pauses.end(), milliseconds(1000)), 1);
  InstallRunningFlag(true);
}

TEST_F(LongFrameSender, SoftwareOrientationDragsTheBladeAndNotesIt) {
  char pattern[] = "/tmp/cutpath-log-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  SetTrafficLogFolder(pattern);
  StartDeviceTrafficLog(device->Record().key(), device->Record().connection_type(), device->Record().serial(),
                        device->MachineType(), 0);
  ASSERT_EQ(OrientBlade(device.get(), nb::PBBridgeSelectedTools::BLO_SOFTWARE_ALIGN, 90.0f), nb::kSuccess);
  const std::string log = DeviceTrafficLogPath();
  SetTrafficLogFolder("");
  ClearTrafficLogPaths();

  const auto drawn = machine.Model().Drawing().Drawn();
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].kind, nb::DVT_MOVE_TO);
  EXPECT_EQ(drawn[1].kind, nb::DVT_LINE_TO);
  EXPECT_EQ(drawn[2].kind, nb::DVT_LINE_TO);
  EXPECT_EQ(drawn[3].kind, nb::DVT_MOVE_TO);
  EXPECT_EQ(drawn[0].x, 0.125f);
  EXPECT_EQ(drawn[0].y, 0.125f);
  EXPECT_NEAR(drawn[2].x, 0.125f, 1e-7);
  EXPECT_NEAR(drawn[2].y, 0.0620079f, 1e-6);
  EXPECT_TRUE(device->BladeAngleKnown());

  bool noted = false;
  for (const std::string& line : Lines(log)) {
    if (const auto record = Decipher(line)) {
      noted |= record->details() == "SOFTWARE BLADE ORIENTATION: 90.000000 (0.125000,0.062008)";
    }
  }
  EXPECT_TRUE(noted);
  std::filesystem::remove_all(pattern);
}

TEST_F(LongFrameSender, NoBladeTurnWithoutAMat) {
  machine.Model().RemoveMat();
  EXPECT_EQ(OrientBlade(device.get(), 0, 10.0f), nb::kSuccess);
  EXPECT_FALSE(device->BladeAngleKnown());
  const std::vector<uint8_t> opcodes = Opcodes();
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x76), 0);
}

TEST_F(LongFrameSender, HeadMoveDrawsOneMoveAndWaitsForTheMachine) {
  InstallCutPathServices();
  machine.Model().Drawing().SetDrainPerRequest(1);
  ASSERT_EQ(DrawPathOnDevice(1.0, 2.0, nullptr), nb::kSuccess);
  const auto drawn = machine.Model().Drawing().Drawn();
  ASSERT_EQ(drawn.size(), 2u);
  for (const auto& v : drawn) {
    EXPECT_EQ(v.kind, nb::DVT_MOVE_TO);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
  }
  // Begin draw, the move, end draw, then the status until the buffer is empty.
  const std::vector<uint8_t> opcodes = Opcodes();
  ASSERT_GE(opcodes.size(), 4u);
  EXPECT_EQ(opcodes[0], 0x21);
  EXPECT_EQ(opcodes[1], 0x43);
  EXPECT_EQ(opcodes[2], 0x22);
  EXPECT_EQ(opcodes.back(), 0x60);
  EXPECT_EQ(machine.Model().Drawing().Queued(), 0);
}

TEST_F(LongFrameSender, EndOfMotionWaitSendsWhatIsStillPending) {
  InstallCutPathServices();
  nb::PBDrawVectors vectors = Lines(20);
  ASSERT_EQ(Send(vectors, false), nb::kSuccess);
  ASSERT_EQ(PendingDrawVectorCount(), 20u);
  EXPECT_EQ(WaitForEndOfMotion(nullptr), nb::kSuccess);
  EXPECT_EQ(PendingDrawVectorCount(), 0u);
  EXPECT_EQ(DrawnIndexes(machine), Range(0, 20));
}

TEST_F(LongFrameSender, ToolSettingsFollowTheToolRules) {
  InstallCutPathServices();
  NativeModel::PBSize size;
  nb::PBToolInfo knife;
  knife.set_tool(NativeModel::DRAG_KNIFE_TT);
  knife.set_line(NativeModel::CUT_ART_TYPE);
  ASSERT_EQ(device->ApplyToolSettings(size, knife, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kSuccess);
  EXPECT_EQ(device->PathToPointsAlgorithm(), nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET);
  EXPECT_EQ(device->ToolOffset(), 1.133858323097229);
  EXPECT_EQ(device->CuttingToolFlag(), 1);  // the blade clamp
  EXPECT_EQ(device->ToolSelector(), 0);     // low cutting force

  nb::PBToolInfo pen;
  pen.set_tool(NativeModel::PEN_DT_TT);
  pen.set_line(NativeModel::DRAW_ART_TYPE);
  ASSERT_EQ(device->ApplyToolSettings(size, pen, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kSuccess);
  EXPECT_EQ(device->PathToPointsAlgorithm(), nb::PTP_FORCE_USE_CURVES);
  EXPECT_EQ(device->CuttingToolFlag(), 0);  // the accessory clamp
  EXPECT_EQ(device->ToolSelector(), 2);
  EXPECT_EQ(device->GetToolState(), NativeModel::PEN_DT_TT);
}

TEST_F(LongFrameSender, StoppedBridgeEndsTheWaitWithANotice) {
  std::vector<fake_machine::ScriptedDrawAnswer> refusals(1000);
  machine.Model().Drawing().ScriptAnswers(refusals);
  machine.SetRequestObserver([this](const std::vector<uint8_t>& request) {
    if (!request.empty() && request[0] == 0x43 && machine.Model().Drawing().DrawCommands() == 3) {
      InstallRunningFlag(false);
    }
  });
  nb::PBDrawVectors vectors = Lines(10);
  EXPECT_EQ(Send(vectors), nb::kSuccess);
  EXPECT_EQ(AckNotices(), 1u);
  EXPECT_LE(machine.Model().Drawing().DrawCommands(), 4);
  InstallRunningFlag(true);
}
