// The device operations against the fake machine, checked by the requests it received:
// drawing sessions, moving the head, the mat, buttons and lights, status and panel
// reads, the end-of-motion wait, the answers of heat presses and unit devices, and the
// tangential-tool family's status replies that are refused and polls that give up.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "DeviceFixture.h"
#include "RecordingJob.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/DeviceOperations.h"
#include "device/operations/DrawOperations.h"
#include "device/operations/MotionWaits.h"
#include "device/operations/PanelOperations.h"
#include "device/orvida_/OrvidaDevice.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<uint8_t>;

// These tests skip Open(): the transport is opened directly, so the requests recorded are those of
// the operation under test alone. The firmware version an open would have read is put in the
// record by hand, because some operations choose their commands by it.
class Operations : public UlmarFixture {
 protected:
  void SetUp() override {
    UlmarFixture::SetUp();
    OpenTransport();
    SetFirmware(1520);
  }
  // Changes only the device's record; the fake machine keeps its own identity and still reports
  // that.
  void SetFirmware(int hi) { device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(hi); }
  // Both type fields are kept equal, so an operation sees the same type whichever it reads. The
  // abort test sets just one of them directly.
  void SetMachineType(int type) {
    device->Record().set_device_type_enum(static_cast<NativeModel::PBMachineType>(type));
    device->Record().set_device_type_bt(static_cast<NativeModel::PBMachineType>(type));
  }
};

// An acknowledgement that refuses: accepted as an exchange, but not taken.
const Bytes kRefusal{0x01, 0x21, 0x00, 0x00, 0x10, 0x3C, 0x00};

// The mode passed in does not show in the request: mode 1 here and mode 0 in the path drawing send
// the same four bytes.
TEST_F(Operations, BeginDrawIsAcknowledgedOnce) {
  EXPECT_EQ(DeviceBeginDraw(1), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x21, 0x00, 0x00, 0x00}}));
  EXPECT_EQ(DeviceEndDraw(), nb::kSuccess);
  EXPECT_EQ(Requests().back(), (Bytes{0x22, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Pauses(), std::vector<std::chrono::milliseconds>{100ms}) << "end draw waits before it asks";
}

TEST_F(Operations, BeginDrawThatIsNeverTakenIsTriedThirtyTimes) {
  // Each run is a good exchange, which the channel does not repeat, so the thirty requests are
  // thirty runs of one try. The result tells of the exchanges, not of the draw being taken.
  machine.SetReply(0x21, kRefusal);
  EXPECT_EQ(DeviceBeginDraw(1), nb::kSuccess) << "the runs themselves succeeded";
  EXPECT_EQ(Opcodes(), Bytes(30, 0x21));
  EXPECT_TRUE(Pauses().empty());
}

TEST_F(Operations, BeginDrawWithoutAnyGoodReplyTimesOut) {
  // A lone byte does not count as an exchange, unlike the refusal above, so the repeats here are
  // the channel's tries and not new runs.
  machine.SetReply(0x21, {0x05});
  EXPECT_EQ(DeviceBeginDraw(1), nb::kDeviceTimeout);
  // The first run's three tries end with the bridge stopped; no more runs follow.
  EXPECT_EQ(Opcodes(), Bytes(3, 0x21));
  EXPECT_FALSE(IsBridgeRunning());
  EXPECT_EQ(Pauses(), std::vector<std::chrono::milliseconds>{100ms});
}

TEST_F(Operations, AbortForgetsTheBladeOrientationUnlessNothingIsCutting) {
  device->SetBladeAngle(45.0, true);
  EXPECT_EQ(DeviceAbortCutting(), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x68}}));
  EXPECT_FALSE(device->BladeAngleKnown());

  ClearObservations();
  // Two cases that send nothing yet succeed: a machine in its bootloader, then an adapter type.
  // The bootloader flag is taken back in between so that the second case stands on the type alone.
  device->Record().set_bootloader(true);
  EXPECT_EQ(DeviceAbortCutting(), nb::kSuccess);
  device->Record().set_bootloader(false);
  device->Record().set_device_type_bt(NativeModel::CART_ADAPTER_MT);
  EXPECT_EQ(DeviceAbortCutting(), nb::kSuccess);
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

// Cut-path planning as far as DrawPathOnDevice needs it: the path text is kept, the
// sender sends nothing.
struct PlanningStandIn {
  std::string path;
  int sends = 0;
  // Returned for a batch that holds vectors; an empty flush succeeds regardless, so a test can
  // fail the move without failing a later flush.
  int sendResult = nb::kSuccess;
  // The callbacks keep a pointer to this object, so it has to outlive every operation that may
  // call them.
  void Install() {
    UpdateDeviceServices([this](DeviceServices& services) {
      services.appendDrawVectors = [this](const std::string& text, int, double&, bool&,
                                          nb::PBPathToPointsExportAlgorithm&, NativeModel::PBToolType&, double, double,
                                          nb::PBDrawVectors& out, int) {
        path = text;
        out.add_vectors()->set_cut_type(nb::DVT_MOVE_TO);
      };
      services.sendDrawVectors = [this](BrivexDevice*, RunningJob*, nb::PBDrawVectors& vectors,
                                        nb::PBPathToPointsExportAlgorithm, bool, int, bool flush, int,
                                        const DrawVectorSender&) {
        ++sends;
        EXPECT_TRUE(flush);
        return vectors.vectors_size() == 0 ? nb::kSuccess : sendResult;
      };
      services.defaultDrawVectorSender = [](BrivexDevice*, RunningJob*, nb::PBDrawVectors&) { return 1; };
    });
  }
};

TEST_F(Operations, DrawPathMovesTheHeadThroughOneSession) {
  PlanningStandIn planning;
  planning.Install();
  device->SetBladeAngle(10.0, true);
  EXPECT_EQ(DrawPathOnDevice(1.0, 2.0, nullptr), nb::kSuccess);
  // Coordinates are scaled by 72: 1.0 and 2.0 become 72 and 144.
  EXPECT_EQ(planning.path, "M 72.000000 144.000000");
  EXPECT_EQ(Requests(),
            (std::vector<Bytes>{{0x21, 0x00, 0x00, 0x00}, {0x22, 0x00, 0x00, 0x00}, {0x60, 0x00, 0x00, 0x00}}));
  EXPECT_TRUE(device->BladeAngleKnown()) << "a begin draw of mode 0 keeps the orientation";

  // Points are cut toward zero at the third decimal.
  EXPECT_EQ(DrawPathOnDevice(1.0000125, -0.5, nullptr), nb::kSuccess);
  // 1.0000125 times 72 is 72.0009, which rounding would turn into 72.001; cutting leaves 72.000.
  // For -0.5 the product is exactly -36.
  EXPECT_EQ(planning.path, "M 72.000000 -36.000000");
}

TEST_F(Operations, DrawPathReportsWhatStoppedIt) {
  EXPECT_EQ(DrawPathOnDevice(1.0, 1.0, nullptr), nb::kNotSupported) << "no cut-path planning installed";

  PlanningStandIn planning;
  planning.sendResult = nb::kMatExpected;
  planning.Install();
  EXPECT_EQ(DrawPathOnDevice(1.0, 1.0, nullptr), nb::kMatExpected);

  ClearObservations();
  // Last in the test, since the failed begin draw stops the bridge. Its timeout comes back as
  // kCutError, and no end draw follows a session that never began.
  machine.SetReply(0x21, {0x05});
  EXPECT_EQ(DrawPathOnDevice(1.0, 1.0, nullptr), nb::kCutError);
  EXPECT_EQ(Opcodes(), Bytes(3, 0x21));
}

TEST_F(Operations, LoadingTheMatNeedsAMat) {
  EXPECT_EQ(DeviceLoadMat(0), nb::kMatExpected);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x84, 0x03, 0x00, 0x00}}));
  // The mat starts out loaded, and the same operation both unloads and loads: the first call moves
  // it out and the second brings it back in.
  machine.Model().HandleControlLine("mat in");
  EXPECT_EQ(DeviceLoadMat(0), nb::kSuccess);
  EXPECT_FALSE(machine.Model().MatLoaded()) << "unloaded to the rollers";
  EXPECT_EQ(DeviceLoadMat(0), nb::kSuccess);
  EXPECT_TRUE(machine.Model().MatLoaded());

  SetMachineType(NativeModel::TAMSEL_MT);
  // The large-format types load with a command of their family's own, which a device
  // of another class lacks (the family's own devices: tamsel_family_test).
  EXPECT_EQ(DeviceLoadMat(0), nb::kNotSupported);
  EXPECT_EQ(Opcodes().size(), 3u) << "nothing sent";
}

TEST_F(Operations, ButtonsAreClearedByMaskAndPressedFromTypeTenOn) {
  // Go is bit 0x01 and pause bit 0x02 of the button byte, so clearing with mask 0x01 leaves 0x02.
  machine.Model().HandleControlLine("button go");
  machine.Model().HandleControlLine("button pause");
  EXPECT_EQ(DeviceClearButtonState(0x01), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x71, 0x01}}));
  EXPECT_EQ(machine.Model().ButtonByte(), 0x02);

  ClearObservations();
  // With the type left as the fixture set it, the press is refused before anything is sent; for
  // FENRIK2_MT it goes out as 0x85 with the button number.
  EXPECT_EQ(SimulateButtonPress(2), nb::kInvalidCommand);
  EXPECT_TRUE(machine.ReceivedBytes().empty());
  SetMachineType(NativeModel::FENRIK2_MT);
  EXPECT_EQ(SimulateButtonPress(3), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x85, 0x03}}));
  EXPECT_EQ(machine.Model().ButtonByte(), 0x03);
}

TEST_F(Operations, LightsAreReadBeforeTheyAreSet) {
  // With 255 for each light neither the mask nor the value byte has a bit set, yet both requests
  // still go out.
  EXPECT_EQ(SetDeviceLedStates(255, 255, 255, 255, 255, false), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x73}, {0x72, 0x00, 0x00}}));

  ClearObservations();
  machine.Model().HandleControlLine("mat in");
  EXPECT_EQ(ReapplyMachineStateFromStatus(), nb::kSuccess);
  // The status comes first because it decides the lights. In the last request 0x04 picks the mat
  // light and 0x10 is its state: each light has two bits in the value byte, the mat's being bits 4
  // and 5, here 1.
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x60, 0x00, 0x00, 0x00}, {0x73}, {0x72, 0x04, 0x10}}));
  EXPECT_EQ(machine.Model().LightByte(), 0x10);
  EXPECT_EQ(device->Record().interface_field().led().mat(), 0) << "the state read before the change";
}

TEST_F(Operations, LightsOfAStoppedBridgeAreSetOnlyWhenForced) {
  // The panel read works on a stopped bridge by lending it the running flag for a while; the light
  // command gets no such help and is skipped unless forced.
  InstallRunningFlag(false);
  EXPECT_EQ(SetDeviceLedStates(1, 1, 1, 1, 255, false), nb::kSuccess);
  EXPECT_EQ(Opcodes(), (Bytes{0x73})) << "the panel is read even while stopping";
  EXPECT_FALSE(IsBridgeRunning()) << "and the flag is left as it was";
  SetDeviceLedStates(1, 1, 1, 1, 255, true);
  EXPECT_EQ(Opcodes(), (Bytes{0x73, 0x73, 0x72}));
}

TEST_F(Operations, IdleAnimationFlashesEveryLightForTwoSecondsOnOlderFirmware) {
  EXPECT_EQ(SetIdleLedAnimation(), nb::kSuccess);
  // One panel read opens the sequence, then each light change brings its own read. In the value
  // byte 0xAA is state 2 in each of the four pairs of bits, and 0x40 leaves state 1 in the power
  // pair alone.
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x73}, {0x73}, {0x72, 0x4F, 0xAA}, {0x73}, {0x72, 0x4F, 0x40}}));
  EXPECT_EQ(Pauses(), std::vector<std::chrono::milliseconds>{2000ms});
  EXPECT_EQ(machine.Model().LightByte(), 0x40) << "power on, the others off";

  ClearObservations();
  SetFirmware(8030);
  EXPECT_EQ(SetIdleLedAnimation(), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x79, 0x05}}));
}

TEST_F(Operations, MachineStatusFillsTheRecordAndReportsErrors) {
  machine.Model().SetPaused(true);
  machine.Model().SetMachineError(7);
  nb::PBBrivexDeviceSerialized record;
  // Without notify the error only lands in the record; the last machine error stays 0 and no
  // notice goes out.
  EXPECT_EQ(ReadMachineStatus(device.get(), record, false), nb::kSuccess);
  EXPECT_EQ(record.machine().paused(), 1);
  EXPECT_EQ(record.machine().timp_error(), 1);
  EXPECT_EQ(record.machine().initialized(), 1);
  EXPECT_EQ(record.machine().cut_in_progress(), 0);
  EXPECT_EQ(record.machine().error(), 7);
  EXPECT_EQ(record.machine().bridge_error_enum(), 7);
  EXPECT_EQ(LastMachineError(), 0);
  EXPECT_TRUE(RecordedNotices().empty());

  // The same state read with notify set also updates the last machine error and raises one notice.
  // The read itself still succeeds: a machine error is data, not a failed exchange.
  EXPECT_EQ(ReadCurrentMachineStatus(record, true), nb::kSuccess);
  EXPECT_EQ(LastMachineError(), 7);
  const auto notices = RecordedNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].status(), nb::riMachineReportingNonSuccessNotification);
  EXPECT_EQ(notices[0].reported_bridge_error(), 7);
}

TEST_F(Operations, PanelFirmwarePositionAndCutCount) {
  machine.Model().HandleControlLine("button power");
  machine.Model().HandleControlLine("button go");
  nb::PBMachineInterface panel;
  EXPECT_EQ(ReadInterfaceState(panel), nb::kSuccess);
  EXPECT_EQ(panel.button().power(), 1);
  EXPECT_TRUE(panel.button().go());
  EXPECT_EQ(panel.button().mat(), 0);

  machine.Model().SetCarriagePosition(1.5f, -2.25f);
  double x = 0;
  double y = 0;
  EXPECT_EQ(ReadCarriagePosition(device.get(), x, y), nb::kSuccess);
  EXPECT_EQ(x, 1.5);
  EXPECT_EQ(y, -2.25);

  EXPECT_EQ(ReadFirmwareVersion(device.get()), nb::kSuccess);
  EXPECT_EQ(device->Record().firmware().version().hardware_v2(), 3);
  EXPECT_DOUBLE_EQ(device->Record().firmware_version_simple(), 1.520000007);

  for (int i = 0; i < 2; ++i) ASSERT_TRUE(device->CreateCommand(31)->Execute());
  EXPECT_EQ(ReadLastCutCommandCount(device.get()), nb::kSuccess);
  EXPECT_EQ(device->Record().total_cut_commands_sent_v2(), 2);
}

// The panel read lends the running flag to its command and takes it back only from a
// bridge that was stopped before; a stop that comes meanwhile, or a command that fails
// for good (the channel then stops the bridge), stands, and no panel is reported.
TEST_F(Operations, APanelReadLeavesAStopOrAFinalFailureStanding) {
  enum class During { kNothing, kFinalFailure, kStop };
  struct Case {
    const char* name;
    bool runningBefore;
    During during;
    int result;
    bool runningAfter;
  };
  // The flag survives only where it was set before and nothing went wrong. A pending stop still
  // gives a panel in the second case but is standing again afterwards.
  const std::vector<Case> cases = {
      {"running", true, During::kNothing, nb::kSuccess, true},
      {"stop pending", false, During::kNothing, nb::kSuccess, false},
      {"running, the read fails", true, During::kFinalFailure, nb::kCriticalError, false},
      {"stop pending, the read fails", false, During::kFinalFailure, nb::kCriticalError, false},
      {"running, a stop comes", true, During::kStop, nb::kBridgeNotRunning, false},
      {"stop pending, another stop comes", false, During::kStop, nb::kBridgeNotRunning, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!transport.IsOpen()) {
      ASSERT_TRUE(transport.Open());  // a final failure closes it
    }
    machine.ClearObservations();
    // A pressed button tells a panel that was read from an empty one, whose go is false.
    machine.Model().HandleControlLine("button go");
    InstallRunningFlag(c.runningBefore);
    if (c.during == During::kFinalFailure) machine.DropNextReplies(100, 0x73);
    if (c.during == During::kStop) {
      // The stop falls on the arrival of the request, after the flag was lent and before the read
      // returns. The result is then kBridgeNotRunning and the panel stays empty, though no reply
      // was dropped.
      machine.SetRequestObserver([](const std::vector<uint8_t>& request) {
        if (!request.empty() && request[0] == 0x73) SetBridgeRunning(false);
      });
    }
    nb::PBMachineInterface panel;
    EXPECT_EQ(ReadInterfaceState(panel), c.result);
    EXPECT_EQ(IsBridgeRunning(), c.runningAfter);
    EXPECT_EQ(panel.button().go(), c.result == nb::kSuccess) << "a panel only from a read that completed";
    // An observer left in place, or what remains of the hundred drops, would spoil the next case.
    machine.SetRequestObserver(nullptr);
    machine.DropNextReplies(0);
  }
  InstallRunningFlag(true);
}

TEST_F(Operations, EndOfMotionWaitsWhileTheMachineCuts) {
  RecordingJob interaction;
  machine.Model().HandleControlLine("mat in");
  machine.Model().SetCutting(true);
  // The machine finishes while the third wait passes.
  std::atomic<int> pauses{0};
  // The machine's progress is tied to the number of pauses: the third one ends the cut. The first
  // poll sees a cutting machine and the second an idle one, which gives the two requests of each
  // kind below.
  SetDevicePauser([&](std::chrono::milliseconds) {
    if (++pauses == 3) machine.Model().SetCutting(false);
  });
  ClearObservations();
  EXPECT_EQ(WaitForEndOfMotion(&interaction), nb::kSuccess);
  const auto opcodes = Opcodes();
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x60), 2);
  EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x73), 2);
  const auto statuses = interaction.SentStatuses();
  EXPECT_EQ(statuses, (std::vector<int>{nb::riWaitForEndMoveProgress, nb::riWaitForEndMoveProgress}));
  EXPECT_TRUE(device->IsMatLoaded());
  EXPECT_FALSE(device->IsPaused());
}

TEST_F(Operations, EndOfMotionStopsWhenTheHostAborts) {
  RecordingJob interaction;
  // The abort is noticed after one round of status and panel. The result is success although the
  // machine is still cutting, so success alone does not mean that the motion has ended.
  interaction.abortRequested = true;
  machine.Model().HandleControlLine("mat in");
  machine.Model().SetCutting(true);
  ClearObservations();
  EXPECT_EQ(WaitForEndOfMotion(&interaction), nb::kSuccess);
  EXPECT_EQ(Opcodes(), (Bytes{0x60, 0x73}));
}

TEST_F(Operations, MachineReadinessAfterTheMotion) {
  struct Case {
    const char* name;
    // Applied to a machine just reset to no mat, no pause and no error, so a case states only what
    // differs.
    std::function<void(fake_machine::BaseProtocolModel&)> state;
    int expected;
  };
  const std::vector<Case> cases{
      {"idle with a mat", [](auto& m) { m.HandleControlLine("mat in"); }, nb::kSuccess},
      {"no mat", [](auto&) {}, nb::kMatExpected},
      {"paused",
       [](auto& m) {
         m.HandleControlLine("mat in");
         m.SetPaused(true);
       },
       nb::kDevicePaused},
      {"motion limit error",
       [](auto& m) {
         m.HandleControlLine("mat in");
         // Error 53 makes the machine unready, while 7 below is let through: not every reported
         // error counts.
         m.SetMachineError(53);
       },
       nb::kCriticalError},
      {"other error",
       [](auto& m) {
         m.HandleControlLine("mat in");
         m.SetMachineError(7);
       },
       nb::kSuccess},
  };
  for (const Case& c : cases) {
    machine.Model().RemoveMat();
    machine.Model().SetPaused(false);
    machine.Model().SetMachineError(0);
    c.state(machine.Model());
    EXPECT_EQ(CheckMachineReady(nullptr), c.expected) << c.name;
  }
}

TEST_F(Operations, EndOfMotionSendsWhatTheSenderStillHolds) {
  bool flushed = false;
  UpdateDeviceServices([&flushed](DeviceServices& services) {
    services.sendDrawVectors = [&flushed](BrivexDevice*, RunningJob*, nb::PBDrawVectors& vectors,
                                          nb::PBPathToPointsExportAlgorithm algorithm, bool reverse, int, bool flush,
                                          int count, const DrawVectorSender&) {
      // True only for an empty batch flushed with no offset, no curves and no reversal, so the
      // wait must ask for exactly this call.
      flushed = vectors.vectors_size() == 0 && algorithm == nb::PTP_FORCE_NO_OFFSET_NO_CURVES && !reverse && flush &&
                count == 0;
      // A failure here ends the wait with the same code, before any status is asked.
      return nb::kMatExpected;
    };
    services.defaultDrawVectorSender = [](BrivexDevice*, RunningJob*, nb::PBDrawVectors&) { return 1; };
  });
  EXPECT_EQ(WaitForEndOfMotion(nullptr), nb::kMatExpected);
  EXPECT_TRUE(flushed);
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

TEST_F(Operations, PollingUntilIdle) {
  // Even an idle machine costs one pause of 50 ms and one status request; a null job is accepted.
  EXPECT_EQ(PollMachineStatusUntilIdle(nullptr), nb::kSuccess);
  EXPECT_EQ(Opcodes(), (Bytes{0x60}));
  EXPECT_EQ(Pauses(), std::vector<std::chrono::milliseconds>{50ms});
}

TEST_F(Operations, HeatPressesAreLeftAlone) {
  device->Record().set_machine_class(NativeModel::MC_CALVEX);
  SetMachineType(NativeModel::CLV_CV9_120_MT);
  nb::PBBrivexDeviceSerialized record;
  nb::PBMachineInterface panel;
  double x = 0;
  double y = 0;
  const std::vector<std::pair<const char*, std::function<int()>>> untouched{
      {"begin draw", [] { return DeviceBeginDraw(1); }},
      {"end draw", [] { return DeviceEndDraw(); }},
      {"abort", [] { return DeviceAbortCutting(); }},
      {"draw path", [] { return DrawPathOnDevice(1, 1, nullptr); }},
      {"clear buttons", [] { return DeviceClearButtonState(15); }},
      {"press", [] { return SimulateButtonPress(2); }},
      {"lights", [] { return SetDeviceLedStates(1, 1, 1, 1, 1, true); }},
      {"reapply", [] { return ReapplyMachineStateFromStatus(); }},
      {"idle lights", [] { return SetIdleLedAnimation(); }},
      {"status", [&] { return ReadMachineStatus(device.get(), record, true); }},
      {"panel", [&] { return ReadInterfaceState(panel); }},
      {"position", [&] { return ReadCarriagePosition(device.get(), x, y); }},
      {"cut count", [&] { return ReadLastCutCommandCount(device.get()); }},
      {"end of motion", [] { return WaitForEndOfMotion(nullptr); }},
      {"ready", [] { return CheckMachineReady(nullptr); }},
      {"idle", [] { return PollMachineStatusUntilIdle(nullptr); }},
  };
  for (const auto& [name, operation] : untouched) EXPECT_EQ(operation(), nb::kSuccess) << name;
  // The exceptions: loading a mat and reading the firmware fail with codes of their own, and the
  // flag read gives false.
  EXPECT_EQ(DeviceLoadMat(0), nb::kDeviceNotOpen);
  EXPECT_EQ(ReadFirmwareVersion(device.get()), nb::kNotSupported);
  EXPECT_FALSE(RefreshStatusAndReadFlag());
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

TEST_F(Operations, WithoutADeviceNothingRuns) {
  SetCurrentDevice(nullptr);
  nb::PBMachineInterface panel;
  // A braced list evaluates its calls from left to right, and each of them must notice by itself
  // that no device is current.
  for (const int result :
       {DeviceBeginDraw(1), DeviceEndDraw(), DeviceAbortCutting(), DeviceLoadMat(0), DeviceClearButtonState(1),
        SimulateButtonPress(2), SetDeviceLedStates(1, 1, 1, 1, 1, true), SetIdleLedAnimation(),
        ReadInterfaceState(panel), WaitForEndOfMotion(nullptr), DrawPathOnDevice(1, 1, nullptr)}) {
    EXPECT_EQ(result, nb::kDeviceNotOpen);
  }
  EXPECT_FALSE(RefreshStatusAndReadFlag());
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

TEST_F(Operations, UnitDevicesAnswerFromTheSimulatedStatus) {
  device->SetUnitDevice(true);
  UpdateSimulatedMachineStatus([](nb::PBMachineInterface& panel, nb::PBMachineInformationBridge& machineInfo) {
    panel.mutable_button()->set_go(true);
    panel.mutable_led()->set_mat(1);
    machineInfo.set_mat_loaded(true);
  });
  nb::PBMachineInterface panel;
  EXPECT_EQ(ReadInterfaceState(panel), nb::kSuccess);
  EXPECT_TRUE(panel.button().go());

  EXPECT_EQ(DeviceClearButtonState(15), nb::kSuccess);
  EXPECT_FALSE(SimulatedInterface().button().go());
  EXPECT_EQ(DeviceLoadMat(0), nb::kSuccess);
  EXPECT_FALSE(SimulatedMachineInformation().mat_loaded());
  EXPECT_EQ(SimulatedInterface().led().mat(), 0);

  // The light states land in the device's own record, and the power button follows its light. The
  // 255 given for go leaves that light off, and pause gets 2.
  EXPECT_EQ(SetDeviceLedStates(1, 255, 0, 2, 255, false), nb::kSuccess);
  const auto& own = device->Record().interface_field();
  EXPECT_EQ(own.led().power(), 1);
  EXPECT_EQ(own.button().power(), 1);
  EXPECT_FALSE(own.led().go());
  EXPECT_EQ(own.led().pause(), 2);

  // Pause toggles by the device's own paused state; go always clears it.
  EXPECT_EQ(SimulateButtonPress(3), nb::kSuccess);
  EXPECT_EQ(SimulatedMachineInformation().paused(), 1);
  EXPECT_EQ(SimulateButtonPress(2), nb::kSuccess);
  EXPECT_EQ(SimulatedMachineInformation().paused(), 0);
  EXPECT_TRUE(SimulatedInterface().button().go());
  // Button 1 loads: the mat was unloaded above, so it is in again, and the device's own record
  // notes the button.
  EXPECT_EQ(SimulateButtonPress(1), nb::kSuccess);
  EXPECT_TRUE(SimulatedMachineInformation().mat_loaded());
  EXPECT_EQ(device->Record().interface_field().button().mat(), 1);

  EXPECT_EQ(ReadLastCutCommandCount(device.get()), nb::kSuccess);
  EXPECT_EQ(device->Record().total_cut_commands_sent_v2(), 42);
  EXPECT_EQ(SetIdleLedAnimation(), nb::kSuccess);
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

class LirretOperations : public LongFrameUlmarFixture {
 protected:
  void SetUp() override {
    LongFrameUlmarFixture::SetUp();
    OpenTransport();
    device->Record().set_device_type_enum(NativeModel::LIRRET_MT);
    device->Record().set_device_type_bt(NativeModel::LIRRET_MT);
  }
};

TEST_F(LirretOperations, LightStatesBecomeAnimations) {
  EXPECT_EQ(SetDeviceLedStates(1, 0, 0, 0, 255, false), nb::kSuccess);
  // A light change goes out as an animation number instead of a panel read and a mask. The first
  // call sends animation 2 twice with one pause of half a second; a 2 in the third place gives
  // animation 4 once.
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x79, 0x02}, {0x79, 0x02}}));
  EXPECT_EQ(Pauses(), std::vector<std::chrono::milliseconds>{500ms});
  ClearObservations();
  EXPECT_EQ(SetDeviceLedStates(1, 0, 2, 0, 255, false), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x79, 0x04}}));
}

TEST_F(LirretOperations, LoadPressFollowsTheMachineState) {
  // A cut in progress: nothing is pressed.
  machine.Model().SetCutting(true);
  // The status is read first and decides; a running cut ends the press there, still as success.
  EXPECT_EQ(SimulateButtonPress(1), nb::kSuccess);
  EXPECT_EQ(Opcodes(), (Bytes{0x60}));

  // Paused: the cut is aborted and go pressed.
  ClearObservations();
  // Cutting stays set, so this is a cut on hold, and pause takes precedence over the cut in
  // progress.
  machine.Model().SetPaused(true);
  EXPECT_EQ(SimulateButtonPress(1), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x60, 0x00, 0x00, 0x00}, {0x68}, {0x85, 0x02}}));

  // Idle: the mat is unloaded, and a missing mat is no failure.
  ClearObservations();
  machine.Model().SetPaused(false);
  machine.Model().SetCutting(false);
  // The unload finds no mat, which a direct DeviceLoadMat reports as kMatExpected in the tests
  // above; the press turns that into success.
  EXPECT_EQ(SimulateButtonPress(1), nb::kSuccess);
  EXPECT_EQ(Opcodes(), (Bytes{0x60, 0x84}));

  // Other buttons are pressed as they are.
  ClearObservations();
  EXPECT_EQ(SimulateButtonPress(3), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x85, 0x03}}));
}

class TangentialOperations
    : public DeviceFixtureOf<OrvidaDevice, 2, fake_machine::MachineFamily::kTangential, NativeModel::ORVIDA_MT> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
    // With a mat in, a status read as all zeros would show up as mat_loaded false.
    machine.Model().InsertMat();
  }
};

// A status reply that is not this command's whole answer is refused and the status
// asked again: never all zeros, which would read as a machine without its mat.
TEST_F(TangentialOperations, AMalformedStatusReplyIsRefusedAndAskedAgain) {
  // Three replies that fail in different ways: too short, whole but belonging to 0x73, and
  // altered. Each is armed for a single reply so that the repeat succeeds.
  const std::vector<std::pair<const char*, std::function<void()>>> faults = {
      {"cut short", [&] { machine.ShortenNextReplies(1, 0x60); }},
      {"another request's reply", [&] { machine.RepeatLastReplyForNext(1, 0x60); }},
      {"a wrong echo", [&] { machine.CorruptNextReplies(1, 0x60); }},
  };
  for (const auto& [name, fault] : faults) {
    SCOPED_TRACE(name);
    nb::PBMachineInterface panel;
    ASSERT_EQ(ReadInterfaceState(panel), nb::kSuccess);  // the reply a late one repeats
    ClearObservations();
    fault();
    nb::PBBrivexDeviceSerialized record;
    EXPECT_EQ(ReadMachineStatus(device.get(), record, false), nb::kSuccess);
    EXPECT_EQ(Opcodes(), (Bytes{0x60, 0x60}));
    EXPECT_TRUE(record.machine().mat_loaded());
    EXPECT_EQ(record.machine().initialized(), 1);
    EXPECT_TRUE(IsBridgeRunning());
  }

  // A machine that never answers its status properly fails the read.
  machine.ShortenNextReplies(100, 0x60);
  nb::PBBrivexDeviceSerialized record;
  EXPECT_EQ(ReadMachineStatus(device.get(), record, false), nb::kDeviceNotOpen);
  EXPECT_FALSE(record.machine().mat_loaded());
  InstallRunningFlag(true);
}

// The two waits for the machine's buffers to empty: a refused status reply costs one
// more read, and a machine whose buffers never empty is given up two minutes on the
// interaction clock after the wait began; here each status answer takes ten seconds.
TEST_F(TangentialOperations, BufferWaitsSurviveABadReplyAndGiveUpOnAStuckMachine) {
  PlanningStandIn planning;
  planning.Install();
  const std::vector<std::pair<const char*, std::function<int()>>> waits = {
      {"move the head", [] { return DrawPathOnDevice(1.0, 1.0, nullptr); }},
      {"until idle", [] { return PollMachineStatusUntilIdle(nullptr); }},
  };
  for (const auto& [name, wait] : waits) {
    SCOPED_TRACE(name);
    nb::PBMachineInterface panel;
    ASSERT_EQ(ReadInterfaceState(panel), nb::kSuccess);  // the reply a late one repeats
    ClearObservations();
    // The repeated reply belongs to the panel read, so the first status answer is refused and the
    // second ends the wait.
    machine.RepeatLastReplyForNext(1, 0x60);
    EXPECT_EQ(wait(), nb::kSuccess);
    const Bytes opcodes = Opcodes();
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x60), 2);
  }

  // The test clock stands still except when a status request arrives, so the length of a wait
  // depends on the number of polls and not on real time.
  std::atomic<int> statusSeconds{0};
  const auto origin = InteractionClockType::now();
  SetInteractionTime({[&] { return origin + std::chrono::seconds(statusSeconds.load()); }, {}});
  machine.SetRequestObserver([&](const std::vector<uint8_t>& request) {
    if (!request.empty() && request[0] == 0x60) statusSeconds += 10;
  });
  // Initialised, cutting, a mat in, neither buffer empty.
  machine.SetReply(0x60, {0x60, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  for (const auto& [name, wait] : waits) {
    SCOPED_TRACE(name);
    ClearObservations();
    // Back to the start, so each wait gets its full two minutes: twelve answers of ten seconds
    // make 120.
    statusSeconds = 0;
    EXPECT_EQ(wait(), nb::kDeviceTimeout);
    const Bytes opcodes = Opcodes();
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), 0x60), 12) << "two minutes of ten-second answers";
    // Giving up on a stuck machine is not a channel failure; the exchanges were good, so the
    // bridge runs on.
    EXPECT_TRUE(IsBridgeRunning());
  }
  // The observer and the clock hold references to locals of this test and must be gone before it
  // ends.
  machine.SetRequestObserver(nullptr);
  SetInteractionTime({});
}

}  // namespace
