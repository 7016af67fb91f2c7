// Loading and measuring material with the sensors, against the fake machine's material
// feed: the single-clamp load with its progress, stall, pause and resume, material that
// ends too soon or is taken out, the large-format load with its end of material and
// standard mat lengths, and the single measuring steps. The job's clock is replaced, so
// every wait passes at once and the test acts on the machine between the job's polls.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "DeviceFixture.h"
#include "DeviceWorld.h"
#include "HostCapture.h"
#include "TangentialFamilyTests.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "cutpath/CutPathServices.h"
#include "device/SimulatedMachineStatus.h"
#include "device/brelloc_/BrellocDevice.h"
#include "device/channel/ChannelState.h"
#include "device/lirret_/LirretDevice.h"
#include "device/loading/MaterialLoading.h"
#include "device/loading/MaterialMeasuring.h"
#include "device/tamsel_/TamselDevice.h"
#include "fake_machine/TangentialToolModel.h"
#include "interaction/IInteraction.h"
#include "interaction/MatCutInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using fake_machine::MachineFamily;

namespace {

// The start of a feed and the readings that follow it share this opcode. It serves to count those
// requests, and to silence just them while the machine still answers everything else.
constexpr uint8_t kMeasureOpcode = 0xEE;

// A job whose host chose material (and whose queued updates the test may add).
class LoadingJob : public BareInteraction {
 public:
  LoadingJob() { SetMaterialSelected(true); }
  using IInteraction::SetMaterialSelected;
};

// One setup for the three machine families below, chosen by device class, fake machine family and
// device type. The base depends on the template parameters, so inherited members need this-> to be
// found.
template <typename Device, MachineFamily Family, int Type>
class LoadingFixture : public DeviceFixtureOf<Device, 2, Family, Type> {
  using Base = DeviceFixtureOf<Device, 2, Family, Type>;

 protected:
  void SetUp() override {
    Base::SetUp();
    this->OpenTransport();
    InstallCutPathServices();
    // From this firmware on the channel lets a status with a machine error through.
    this->device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(8030);
    nb::PBToolSetting pen;
    pen.set_tool(nm::PEN_DT_TT);
    *this->device->ToolSettings().add_known_settings() = pen;
    // The mat is put into the fake machine and also into the device record. The two are separate:
    // a load whose record says no mat ends without asking the machine.
    this->machine.Model().InsertMat();
    this->device->Record().mutable_machine()->set_mat_loaded(true);
    InteractionTime time;
    // Nothing really sleeps: the requested time is only added up, so a test can check how long the
    // job meant to wait. The callback runs last and therefore sees the counter and the sum with
    // this pause included.
    time.pause = [this](std::chrono::milliseconds pause) {
      slept += pause;
      if (++cycles > 400) SetBridgeRunningFlag(false);  // a wait that never ends fails instead
      if (onPause) onPause();
    };
    SetInteractionTime(time);
  }
  void TearDown() override {
    // The clock's lambda holds a pointer to this fixture, so it has to go before the fixture does.
    SetInteractionTime({});
    Base::TearDown();
  }

  // Gives access to the simulated sensor. The cast relies on the fake machine's family model being
  // a TangentialToolModel, which the Tamsel fixture needs as much as the tangential ones.
  fake_machine::MaterialFeed& Feed() {
    return dynamic_cast<fake_machine::TangentialToolModel*>(this->machine.Family())->Feed();
  }
  int MeasurementRequests() {
    const auto opcodes = this->Opcodes();
    return static_cast<int>(std::count(opcodes.begin(), opcodes.end(), kMeasureOpcode));
  }
  // The messages sent with a status, in order.
  std::vector<nb::PBCommonBridge> SentWith(int status) const {
    std::vector<nb::PBCommonBridge> found;
    for (const auto& message : host.Sent()) {
      if (message.status() == status) found.push_back(message);
    }
    return found;
  }
  // Delivers a status to the job as an update from the host. The job acts on it when it next looks
  // at its queue, so calling this from onPause places it between two polls.
  void Queue(int status) {
    nb::PBCommonBridge update;
    update.set_status(static_cast<nb::PBInteractionStatus>(status));
    job.QueueUpdate(update);
  }

  HostCapture host;
  LoadingJob job;
  int cycles = 0;
  // Sum of every pause the job asked for, polls included, so tests compare it as a lower bound and
  // not as an exact time.
  std::chrono::milliseconds slept{0};
  // Runs inside each pause and stands in for the user, the host or the machine. It may fire many
  // times in the same state, so callbacks that must act once keep their own guard.
  std::function<void()> onPause;
};

using SingleClampLoad = LoadingFixture<LirretDevice, MachineFamily::kTangential, nm::LIRRET_MT>;
using TwoClampLoad = LoadingFixture<BrellocDevice, MachineFamily::kTangential, nm::BRELLOC_MT>;
using LargeFormatLoad = LoadingFixture<TamselDevice, MachineFamily::kTamsel, nm::TAMSEL_MT>;

// Fixes the arguments the single-clamp tests don't vary: no aligning, a feed of 8 inches a second
// at 100 a second squared, and a normal mat.
int LoadWithSensors(LoadingJob& job, double length, bool& loaded) {
  return LoadMaterialWithSensors(loaded, &job, false, length, 8.0, 100.0, nb::MAT_MODE_NORMAL_MAT);
}

TEST_F(SingleClampLoad, FeedsToTheLengthReportingProgress) {
  // Thirty inches of material that gains two inches with each reading, so a 12 inch load finishes
  // well before the material runs out.
  Feed().SetMaterial(30.0f, 2.0f);
  bool loaded = false;
  EXPECT_EQ(LoadWithSensors(job, 12.0, loaded), nb::kSuccess);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(Feed().FeedRequests(), std::vector<float>{12.0f});

  const std::vector<int> statuses = host.SentStatuses();
  ASSERT_GE(statuses.size(), 3u);
  EXPECT_EQ(statuses.back(), nb::riMatInMotionSuccess);
  const auto progress = SentWith(nb::riMatInMotion);
  // Every two inches up to ten, then the length once the machine measured it all.
  const std::vector<double> readings{2.001, 4.001, 6.001, 8.001, 10.001, 12.0};
  ASSERT_EQ(progress.size(), readings.size());
  for (size_t i = 0; i < readings.size(); ++i) {
    EXPECT_EQ(progress[i].material_selected_payload().mat_height(), 12.0);
    EXPECT_NEAR(progress[i].message_progress(), readings[i], 1e-9);
  }
  EXPECT_EQ(progress.front().bridge_error(), nb::kSuccess);
  EXPECT_TRUE(progress.front().device().machine().mat_loaded()) << "progress carries the device";
  // The single-clamp machine measures nothing after the feed: it waits the feed's time.
  EXPECT_GE(slept, std::chrono::milliseconds(4000));
}

TEST_F(SingleClampLoad, MaterialAlreadyMeasuredOrNothingToLoadFeedsNothing) {
  bool loaded = false;
  // The measured length already equals the 12 inches asked for, so the first reading settles the
  // matter and the load succeeds while leaving the loaded flag alone.
  Feed().SetMeasured(12.0f);
  EXPECT_EQ(LoadWithSensors(job, 12.0, loaded), nb::kSuccess);
  EXPECT_EQ(MeasurementRequests(), 1) << "one reading, no feed";
  EXPECT_FALSE(loaded);

  // Starting from empty records lets the checks at the end cover the five calls that follow
  // together: no material chosen, zero length, no job, measurement skipped, and no mat in the
  // record. Each has to succeed without a request or a status.
  ClearObservations();
  job.SetMaterialSelected(false);
  EXPECT_EQ(LoadWithSensors(job, 12.0, loaded), nb::kSuccess);
  // Each condition is undone before the next is tried, so that the zero length alone, and not the
  // missing choice of material, is what ends this load.
  job.SetMaterialSelected(true);
  EXPECT_EQ(LoadWithSensors(job, 0.0, loaded), nb::kSuccess);
  EXPECT_EQ(LoadMaterialWithSensors(loaded, nullptr, false, 12.0, 8.0, 100.0, nb::MAT_MODE_NORMAL_MAT), nb::kSuccess);
  job.Message().mutable_material_selected_payload()->set_skip_mat_measure(true);
  EXPECT_EQ(LoadWithSensors(job, 12.0, loaded), nb::kSuccess);
  // Only the record loses its mat; the fake machine still holds one. That no request goes out
  // shows that the load decides from the record.
  device->Record().mutable_machine()->set_mat_loaded(false);
  job.Message().mutable_material_selected_payload()->set_skip_mat_measure(false);
  EXPECT_EQ(LoadWithSensors(job, 12.0, loaded), nb::kSuccess);
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(host.SentStatuses().empty());
  EXPECT_FALSE(loaded);
}

TEST_F(SingleClampLoad, StalledMaterialPausesAndGoRestartsTheMeasurement) {
  Feed().SetMaterial(30.0f, 2.0f);
  Feed().SetJammed(true);
  // The pause status stays the last one sent while the job waits, so without this guard every
  // further pause would queue another Go.
  bool resumed = false;
  onPause = [&] {
    if (!resumed && job.LastStatusSent() == nb::riMatInMotionDevicePaused) {
      resumed = true;
      // The jam is cleared before Go is queued, because the restarted measurement would otherwise
      // stall again and report a second pause.
      Feed().SetJammed(false);
      Queue(nb::riMATCUTSimulateBrivexButtonPressed);  // the host's Go
    }
  };
  bool loaded = false;
  EXPECT_EQ(LoadWithSensors(job, 12.0, loaded), nb::kSuccess);
  const auto paused = SentWith(nb::riMatInMotionDevicePaused);
  ASSERT_EQ(paused.size(), 1u);
  EXPECT_EQ(paused[0].bridge_error(), nb::kDevicePaused);
  // The jammed feed never got past its first reading of 0.001, and the pause message reports that
  // last reading as its progress.
  EXPECT_NEAR(paused[0].message_progress(), 0.001, 1e-9);
  EXPECT_EQ(paused[0].material_selected_payload().mat_height(), 12.0);
  EXPECT_EQ(Feed().FeedRequests(), (std::vector<float>{12.0f, 12.0f})) << "measured again after Go";
  EXPECT_EQ(host.SentStatuses().back(), nb::riMatInMotionSuccess);
}

TEST_F(SingleClampLoad, PauseButtonWaitsForGoOnThePanel) {
  Feed().SetMaterial(30.0f, 1.0f);
  int pauses = 0;
  onPause = [&] {
    if (cycles == 3) Queue(nb::riMATCUTSimulatePauseButtonPressed);
    // The counter only moves once the job has reported the pause, because the status is tested
    // first. The panel's Go therefore comes on the third wait after that, which proves the load
    // keeps waiting instead of resuming by itself.
    if (job.LastStatusSent() == nb::riMatInMotionDevicePaused && ++pauses == 3) machine.HandleControlLine("button go");
  };
  bool loaded = false;
  EXPECT_EQ(LoadWithSensors(job, 8.0, loaded), nb::kSuccess);
  EXPECT_EQ(SentWith(nb::riMatInMotionDevicePaused).size(), 1u);
  EXPECT_GE(pauses, 3) << "the load waited for the panel";
  // One feed before the pause and one after Go: resuming starts the measurement over.
  EXPECT_EQ(Feed().FeedRequests().size(), 2u);
  EXPECT_EQ(host.SentStatuses().back(), nb::riMatInMotionSuccess);
}

TEST_F(SingleClampLoad, StallLimitsOfTheTwoLoads) {
  // The first reading moves; six (large format: 21) equal ones pause.
  Feed().SetMaterial(30.0f, 1.0f);
  Feed().SetJammed(true);
  int requestsAtPause = 0;
  onPause = [&] {
    // Zero doubles as the sign that the pause hasn't been seen yet, so the count is taken once, at
    // the first wait after the pause was reported.
    if (requestsAtPause == 0 && job.LastStatusSent() == nb::riMatInMotionDevicePaused) {
      requestsAtPause = MeasurementRequests();
      SetBridgeRunningFlag(false);  // the host closes the job in the pause
    }
  };
  bool loaded = false;
  EXPECT_EQ(LoadWithSensors(job, 12.0, loaded), nb::kSuccess) << "a closed job ends quietly";
  // The reading before the feed, the start, a moving reading and six equal ones.
  EXPECT_EQ(requestsAtPause, 1 + 1 + 1 + 6);
}

TEST_F(LargeFormatLoad, StallLimitIsTwentyOneReadings) {
  Feed().SetMaterial(60.0f, 1.0f);
  Feed().SetJammed(true);
  int requestsAtPause = 0;
  onPause = [&] {
    if (requestsAtPause == 0 && job.LastStatusSent() == nb::riMatInMotionDevicePaused) {
      requestsAtPause = MeasurementRequests();
      SetBridgeRunningFlag(false);
    }
  };
  bool loaded = false;
  // Starts at a value no load returns, so a result the load failed to write would show up.
  float measured = -1.0f;
  EXPECT_EQ(
      TamselLoadMaterial(loaded, &job, false, nb::MAT_MODE_NORMAL_MAT, device.get(), 24.0, 30.0, 8.0, 100.0, measured),
      nb::kSuccess);
  // Twenty-four requests, against nine for the single-clamp load: the same sequence with a longer
  // run of equal readings before the pause.
  EXPECT_EQ(requestsAtPause, 1 + 1 + 1 + 21);
}

TEST_F(SingleClampLoad, MaterialEndingEarlyIsRefusedUntilTakenOut) {
  // Only 8 inches for a 12 inch load, and the machine announces the end. The load must refuse at
  // the reading of 8.001 instead of treating the missing movement as a stall.
  Feed().SetMaterial(8.0f, 1.0f);
  Feed().SetReportsEndOfMaterial(true);
  onPause = [&] {
    // Removing the mat only on every fifth cycle can leave it in for several polls after the
    // request, so the job has to go on waiting for the unload.
    if (job.LastStatusSent() == nb::riWaitOnMatUnload && cycles % 5 == 0) machine.Model().RemoveMat();
  };
  bool loaded = false;
  EXPECT_EQ(LoadWithSensors(job, 12.0, loaded), nb::kInvalidMatSize);
  const std::vector<int> statuses = host.SentStatuses();
  // Two entries must exist before the range of the last two statuses can be formed.
  ASSERT_GE(statuses.size(), 2u);
  EXPECT_EQ(std::vector<int>(statuses.end() - 2, statuses.end()),
            (std::vector<int>{nb::riMatInMotionInvalidMatLength, nb::riWaitOnMatUnload}));
  const auto refused = SentWith(nb::riMatInMotionInvalidMatLength);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].bridge_error(), nb::kInvalidMatSize);
  EXPECT_NEAR(refused[0].message_progress(), 8.001, 1e-9);
  EXPECT_EQ(refused[0].material_selected_payload().mat_height(), 12.0);
  EXPECT_FALSE(device->Record().machine().mat_loaded()) << "waited for the unload";
  EXPECT_EQ(LastMachineError(), 0) << "the end of the material was reported once";
}

TEST_F(SingleClampLoad, MaterialTakenOutMidFeedIsRefused) {
  Feed().SetMaterial(30.0f, 1.0f);
  onPause = [&] {
    // The mat disappears while the feed is still short of its 12 inches. The outcome is the same
    // refusal as for a short mat, but the record already shows the mat gone when the unload is
    // asked for.
    if (cycles == 4) machine.Model().RemoveMat();
  };
  bool loaded = false;
  EXPECT_EQ(LoadWithSensors(job, 12.0, loaded), nb::kInvalidMatSize);
  EXPECT_EQ(host.SentStatuses().back(), nb::riWaitOnMatUnload);
  EXPECT_LT(cycles, 10) << "no wait for an unload that already happened";
}

TEST_F(SingleClampLoad, AMachineFallingSilentMidFeedIsCritical) {
  Feed().SetMaterial(30.0f, 1.0f);
  onPause = [&] {
    // Only the replies to measuring are dropped, from the third pause on, so the feed has already
    // started when the reading fails. The error is final: the load neither pauses for Go nor
    // reports success.
    if (cycles == 3) machine.DropNextReplies(1000, kMeasureOpcode);
  };
  bool loaded = false;
  EXPECT_EQ(LoadWithSensors(job, 12.0, loaded), nb::kCriticalError);
  const std::vector<int> statuses = host.SentStatuses();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), nb::riMatInMotionSuccess), 0);
}

TEST_F(LargeFormatLoad, MatsAreReportedByTheirStandardLength) {
  // The last two fields are what is expected back: the return code, and the length reported both
  // through the out parameter and in the job's payload.
  struct Case {
    float material;
    double target;
    double materialLength;
    int result;
    float length;
  };
  // The target, not the material length, picks the standard size: 25.2 gives 24 and 27.0 gives 28,
  // though both rows ask for a 24 inch mat. A target of 10.9 matches no standard size, which
  // yields 0 but is still a success.
  const Case cases[] = {
      {60.0f, 25.2, 24.0, nb::kSuccess, 24.0f},  // measured to the target
      {60.0f, 27.0, 24.0, nb::kSuccess, 28.0f},
      {60.0f, 10.9, 10.0, nb::kSuccess, 0.0f},
      // The mat ends before the target: measured out at its end, plus the settling step.
      {25.2f, 30.0, 24.0, nb::kSuccess, 24.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    SCOPED_TRACE(c.target);
    machine.Model().InsertMat();
    device->Record().mutable_machine()->set_mat_loaded(true);
    // Each round starts with fresh material, since inches measured in the round before could
    // already cover the next target and end the load without a feed.
    Feed().SetMaterial(c.material, 1.0f);
    Feed().SetReportsEndOfMaterial(true);
    bool loaded = false;
    float measured = -1.0f;
    EXPECT_EQ(TamselLoadMaterial(loaded, &job, false, nb::MAT_MODE_NORMAL_MAT, device.get(), c.materialLength, c.target,
                                 8.0, 100.0, measured),
              c.result);
    // Exact comparison is fine here, as the standard lengths are whole numbers that a float holds
    // without rounding.
    EXPECT_EQ(measured, c.length);
    EXPECT_EQ(job.Message().material_selected_payload().mat_height(), c.length);
    EXPECT_EQ(host.SentStatuses().back(), nb::riMatInMotionSuccess);
    EXPECT_EQ(LastMachineError(), 0);
  }
}

TEST_F(LargeFormatLoad, AMatShorterThanItsLengthIsRefused) {
  // Twenty inches end short of the 24 inch material length, so the mat is refused. Ending before
  // the 30 inch target alone would not be enough: a 25.2 inch mat with the same target passes.
  Feed().SetMaterial(20.0f, 1.0f);
  Feed().SetReportsEndOfMaterial(true);
  onPause = [&] {
    if (job.LastStatusSent() == nb::riWaitOnMatUnload) machine.Model().RemoveMat();
  };
  bool loaded = false;
  float measured = -1.0f;
  EXPECT_EQ(
      TamselLoadMaterial(loaded, &job, false, nb::MAT_MODE_NORMAL_MAT, device.get(), 24.0, 30.0, 8.0, 100.0, measured),
      nb::kInvalidMatSize);
  // A refusal overwrites the starting -1 with 0, so the caller gets no length for a mat that was
  // turned away.
  EXPECT_EQ(measured, 0.0f);
  const auto refused = SentWith(nb::riMatInMotionInvalidMatLength);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].material_selected_payload().mat_height(), 24.0) << "the material length, not the target";
}

TEST_F(LargeFormatLoad, MatlessMaterialIsMeasuredSevenInchesFurther) {
  Feed().SetMaterial(100.0f, 4.0f);
  bool loaded = false;
  float measured = -1.0f;
  EXPECT_EQ(
      TamselLoadMaterial(loaded, &job, false, nb::MAT_MODE_MAT_LESS, device.get(), 40.0, 40.0, 8.0, 100.0, measured),
      nb::kSuccess);
  // 40 inches asked plus 7 make the 47 sent to the machine, while the progress messages go on
  // naming the 40 the job knows about.
  EXPECT_EQ(Feed().FeedRequests(), std::vector<float>{47.0f});
  EXPECT_EQ(measured, 0.0f) << "only mats have a standard length";
  const auto progress = SentWith(nb::riMatInMotion);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front().material_selected_payload().mat_height(), 40.0);

  // Aligning asks for the length itself.
  ClearObservations();
  // Without new material the 47 inches already measured would exceed the 40 asked for, and the
  // aligning load would end without a feed.
  Feed().SetMaterial(100.0f, 4.0f);
  EXPECT_EQ(
      TamselLoadMaterial(loaded, &job, true, nb::MAT_MODE_MAT_LESS, device.get(), 40.0, 40.0, 8.0, 100.0, measured),
      nb::kSuccess);
  // Clearing the observations does not empty the feed's own list, so the request of the first load
  // is still in front.
  EXPECT_EQ(Feed().FeedRequests(), (std::vector<float>{47.0f, 40.0f}));
  EXPECT_EQ(host.SentStatuses().back(), nb::riMatInMotionAligningSuccess);
}

TEST_F(LargeFormatLoad, EarlyEndsOfTheLargeFormatLoad) {
  bool loaded = false;
  float measured = -1.0f;
  // Skipping the measurement takes the material length as measured.
  job.Message().mutable_material_selected_payload()->set_skip_mat_measure(true);
  EXPECT_EQ(
      TamselLoadMaterial(loaded, &job, false, nb::MAT_MODE_NORMAL_MAT, device.get(), 24.0, 30.0, 8.0, 100.0, measured),
      nb::kSuccess);
  // The result is the 24 inch material length and not the 30 inch target, and it is taken without
  // a reading.
  EXPECT_EQ(measured, 24.0f);
  job.Message().mutable_material_selected_payload()->set_skip_mat_measure(false);
  // Material already measured past the target.
  Feed().SetMeasured(31.0f);
  EXPECT_EQ(
      TamselLoadMaterial(loaded, &job, false, nb::MAT_MODE_NORMAL_MAT, device.get(), 24.0, 30.0, 8.0, 100.0, measured),
      nb::kSuccess);
  EXPECT_EQ(measured, 30.0f);
  EXPECT_FALSE(loaded);
  // Without a job, the default mat cut has no material chosen: nothing happens.
  ClearObservations();
  EXPECT_EQ(TamselLoadMaterial(loaded, nullptr, false, nb::MAT_MODE_NORMAL_MAT, device.get(), 24.0, 30.0, 8.0, 100.0,
                               measured),
            nb::kSuccess);
  // The call before left 30 here, so a zero proves that the early return still writes the result.
  EXPECT_EQ(measured, 0.0f);
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(TamselLoadMaterial(loaded, &job, false, nb::MAT_MODE_NORMAL_MAT, nullptr, 24.0, 30.0, 8.0, 100.0, measured),
            nb::kDeviceNotOpen);
  // Confirms what the call without a job rests on: the default mat cut reports that no material is
  // chosen.
  EXPECT_FALSE(CreateDefaultMatCutInteraction()->MaterialSelected());
}

// The families' own loads hand over to the sensor loads: the single-clamp machine at
// the caller's feed or else its own, 3 inches a second and 10 a second squared.
TEST_F(SingleClampLoad, TheDeviceLoadFeedsAtTheCallersFeedOrItsOwn) {
  // Holds the caller's arguments and what must reach the machine: the feed as speed and
  // acceleration, and the size as mode byte, width and length.
  struct Case {
    const char* name;
    double speed;
    double acceleration;
    nb::PBMatMode mode;
    double length;
    FeedSpeedSent feed;
    MaterialSizeSent size;
  };
  // In the first row a speed of 0 replaces both feed values: the caller's acceleration of 50 is
  // dropped along with it and 3 and 10 are sent. The mode byte is 2 for the card mat and 0 for the
  // normal one.
  const Case cases[] = {
      {"no speed: its own feed", 0, 50, nb::MAT_MODE_CARD_MAT, 11.0, {3.0, 10.0}, {2, 4.8f, 11.0f}},
      {"the caller's feed", 5, 20, nb::MAT_MODE_NORMAL_MAT, 12.0, {5.0, 20.0}, {0, 4.8f, 12.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearObservations();
    Feed().SetMaterial(30.0f, 2.0f);
    LoadingJob caseJob;
    bool loaded = false;
    EXPECT_EQ(device->LoadMaterial(loaded, &caseJob, c.speed, c.acceleration, c.mode, c.length), nb::kSuccess);
    EXPECT_TRUE(loaded);
    // The feed's list grows over both rows, so only its last entry belongs to this one.
    EXPECT_EQ(Feed().FeedRequests().back(), static_cast<float>(c.length));
    EXPECT_EQ(FeedSpeedsSent(Requests()), std::vector<FeedSpeedSent>{c.feed});
    EXPECT_EQ(MaterialSizesSent(Requests()), std::vector<MaterialSizeSent>{c.size}) << "the mode goes with the feed";
  }
}

// The two-clamp machines draw long matless material in straight over 10 inches before
// the whole load, both at their gentle feed unless the caller gives one.
TEST_F(TwoClampLoad, LongMatlessMaterialIsAlignedBeforeTheLoad) {
  Feed().SetMaterial(30.0f, 2.0f);
  bool loaded = false;
  EXPECT_EQ(device->LoadMaterial(loaded, &job, 0, 0, nb::MAT_MODE_MAT_LESS, 12), nb::kSuccess);
  EXPECT_TRUE(loaded);
  // A single call makes two feeds: 10 inches to align, then the full 12, counted from the start
  // and not as the remaining 2.
  EXPECT_EQ(Feed().FeedRequests(), (std::vector<float>{10.0f, 12.0f}));
  EXPECT_EQ(FeedSpeedsSent(Requests()), (std::vector<FeedSpeedSent>{{4.0, 10.0}, {4.0, 10.0}}));
  const std::vector<int> statuses = host.SentStatuses();
  // The aligning success may stand anywhere in the list, but the plain success must come last,
  // since that one ends the whole load.
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), nb::riMatInMotionAligningSuccess), statuses.end());
  EXPECT_EQ(statuses.back(), nb::riMatInMotionSuccess);
}

// The large-format machine measures a mat to 30 inches and tells the machine the
// standard length it found, with the job's material width; matless material is
// measured to its own length and sized by nobody; the variant that skips loads nothing.
TEST_F(LargeFormatLoad, TheDeviceLoadMeasuresAndSizesOnlyAMat) {
  Feed().SetMaterial(60.0f, 1.0f);
  Feed().SetReportsEndOfMaterial(true);
  bool loaded = false;
  EXPECT_EQ(device->LoadMaterial(loaded, &job, 0, 0, nb::MAT_MODE_NORMAL_MAT, 24.0), nb::kSuccess);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(Feed().FeedRequests(), std::vector<float>{30.0f});
  EXPECT_EQ(FeedSpeedsSent(Requests()), (std::vector<FeedSpeedSent>{{8.0, 100.0}})) << "its own feed";
  // Read after the load, because the load writes the standard length it found into the job's
  // payload; the size sent to the machine must carry that same number.
  const float reported = static_cast<float>(job.Message().material_selected_payload().mat_height());
  EXPECT_EQ(MaterialSizesSent(Requests()),
            (std::vector<MaterialSizeSent>{{0, static_cast<float>(job.MaterialWidth()), reported}}));

  ClearObservations();
  Feed().SetMaterial(100.0f, 4.0f);
  // The last argument decides whether the variant skips. With false it feeds 40 plus 7 inches at
  // the caller's 4 and 50; the same call with true further down sends nothing.
  EXPECT_EQ(device->LoadMaterialVariant(loaded, &job, 4, 50, nb::MAT_MODE_MAT_LESS, 40.0, false), nb::kSuccess);
  EXPECT_EQ(Feed().FeedRequests().back(), 47.0f);
  EXPECT_EQ(FeedSpeedsSent(Requests()), (std::vector<FeedSpeedSent>{{4.0, 50.0}}));
  EXPECT_TRUE(MaterialSizesSent(Requests()).empty());

  ClearObservations();
  EXPECT_EQ(device->LoadMaterialVariant(loaded, &job, 4, 50, nb::MAT_MODE_MAT_LESS, 40.0, true), nb::kSuccess);
  EXPECT_TRUE(Requests().empty());
}

// A mat that the load refuses is never sized.
TEST_F(LargeFormatLoad, ARefusedMatIsNotSized) {
  Feed().SetMaterial(20.0f, 1.0f);
  Feed().SetReportsEndOfMaterial(true);
  onPause = [&] {
    if (job.LastStatusSent() == nb::riWaitOnMatUnload) machine.Model().RemoveMat();
  };
  bool loaded = false;
  EXPECT_EQ(device->LoadMaterial(loaded, &job, 0, 0, nb::MAT_MODE_NORMAL_MAT, 24.0), nb::kInvalidMatSize);
  // Sizing comes after a successful load, so a 20 inch mat that fails the 24 inch length never
  // gets that far.
  EXPECT_TRUE(MaterialSizesSent(Requests()).empty());
}

TEST_F(SingleClampLoad, AMeasuringPassFeedsToTheLengthAndBack) {
  // Both buttons are set beforehand to show that the pass clears presses left over from earlier,
  // so they can't pause or resume it.
  job.SetGoPressed(true);
  job.SetPausePressed(true);
  bool loaded = false;
  EXPECT_EQ(MeasureMaterialIfRequired(loaded, &job, false, 6.0, 8.0, 100.0, nb::MAT_MODE_NORMAL_MAT), nb::kSuccess);
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(job.GoPressed());
  EXPECT_FALSE(job.PausePressed());
  EXPECT_EQ(host.SentStatuses(), (std::vector<int>{nb::riMatInMotion, nb::riMatInMotion, nb::riMatInMotionSuccess}));
  const auto inMotion = SentWith(nb::riMatInMotion);
  // The pass reports twice, at 0 before the move and at the full 6 inches after it, with no
  // readings between.
  EXPECT_EQ(inMotion[0].message_progress(), 0.0);
  EXPECT_EQ(inMotion[1].message_progress(), 6.0);
  EXPECT_EQ(inMotion[1].material_selected_payload().mat_height(), 6.0);
  EXPECT_TRUE(Feed().FeedRequests().empty()) << "the carriage measures by moving, not the sensor";

  // Skipping the measurement skips the pass.
  loaded = false;
  job.Message().mutable_material_selected_payload()->set_skip_mat_measure(true);
  EXPECT_EQ(MeasureMaterialIfRequired(loaded, &job, false, 6.0, 8.0, 100.0, nb::MAT_MODE_NORMAL_MAT), nb::kSuccess);
  EXPECT_FALSE(loaded);
  // The skip flag is still set here, yet the result is an error: a missing device is noticed
  // before the skip is considered.
  SetCurrentDevice(nullptr);
  EXPECT_EQ(MeasureMaterialIfRequired(loaded, &job, false, 6.0, 8.0, 100.0, nb::MAT_MODE_NORMAL_MAT),
            nb::kDeviceNotOpen);
}

TEST_F(SingleClampLoad, MaterialParametersByMatMode) {
  const struct {
    nb::PBMatMode mode;
    uint8_t byte;
  } cases[] = {{nb::MAT_MODE_MAT_LESS, 1},
               {nb::MAT_MODE_CARD_MAT, 2},
               {nb::MAT_MODE_NORMAL_MAT, 0},
               {nb::MAT_MODE_NORMAL_MAT_DRAFT, 0}};
  for (const auto& c : cases) {
    // Each mode must produce exactly one request, so the list is emptied first. The opcode comes
    // first and the mode byte second; the draft mat shares 0 with the normal mat.
    ClearObservations();
    EXPECT_EQ(SetMaterialParameters(c.mode, 4.8f, 12.0f), nb::kSuccess);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].at(0), 0x11);
    EXPECT_EQ(Requests()[0].at(1), c.byte);
  }
  // The device is still present and only this request goes unanswered, yet the caller gets the
  // same code as for no device at all.
  machine.DropNextReplies(100, 0x11);
  EXPECT_EQ(SetMaterialParameters(nb::MAT_MODE_NORMAL_MAT, 4.8f, 12.0f), nb::kDeviceNotOpen);
  InstallRunningFlag(true);
  // A unit device has no machine behind it, so the call succeeds without sending anything.
  device->SetUnitDevice(true);
  ClearObservations();
  EXPECT_EQ(SetMaterialParameters(nb::MAT_MODE_NORMAL_MAT, 4.8f, 12.0f), nb::kSuccess);
  EXPECT_TRUE(Requests().empty());
  device->SetUnitDevice(false);
  SetCurrentDevice(nullptr);
  EXPECT_EQ(SetMaterialParameters(nb::MAT_MODE_NORMAL_MAT, 4.8f, 12.0f), nb::kDeviceNotOpen);
}

TEST_F(SingleClampLoad, MeasuringAtAPathsPosition) {
  Feed().SetMeasured(5.0f);
  // A path reaching 11.9 inches on 12 inches of material: nearly all of it, so all of it
  // less its lead is measured.
  nm::PBRect bounds;
  // Bounds are in points, 72 to the inch: a top at 10.9 inches and a height of 1 inch put the far
  // edge at 11.9.
  bounds.mutable_point()->set_y(72.0 * 10.9);
  bounds.mutable_size()->set_height(72.0);
  double needed = -1.0;
  bool more = false;
  EXPECT_EQ(MeasureMaterialAtPosition(bounds, false, needed, more, 12.0, 0.5), nb::kSuccess);
  EXPECT_TRUE(more);
  // With the 0.5 inch margin the path would need 12.4 inches, more than the 12 there are, so the
  // result is limited to the material less its lead, about 11.64.
  EXPECT_EQ(needed, 12.0 - 0.3611111111111111);
  // Far from the end: the path and the margin.
  EXPECT_EQ(MeasureMaterialAtPosition(bounds, false, needed, more, 40.0, 0.5), nb::kSuccess);
  EXPECT_TRUE(more);
  // The same path on 40 inches of material isn't limited: 11.9 plus the 0.5 margin gives 12.4,
  // which is beyond the 5 inches measured so far.
  EXPECT_DOUBLE_EQ(needed, 12.4);
  // Material already measured past the path.
  bounds.mutable_point()->set_y(0.0);
  EXPECT_EQ(MeasureMaterialAtPosition(bounds, false, needed, more, 12.0, 0.5), nb::kSuccess);
  EXPECT_FALSE(more);
  EXPECT_EQ(needed, 0.0);
  // The large-format machines count from the material's end: 40 - 0.36 - 30.
  bounds.mutable_point()->set_y(72.0 * 30.0);
  EXPECT_EQ(MeasureMaterialAtPosition(bounds, true, needed, more, 40.0, 0.5), nb::kSuccess);
  EXPECT_TRUE(more);
  EXPECT_DOUBLE_EQ(needed, 40.0 - 0.3611111111111111 - 30.0 + 0.5);
  // The flag was true after the call before, so this also shows that a failed reading clears it.
  machine.DropNextReplies(100, kMeasureOpcode);
  EXPECT_EQ(MeasureMaterialAtPosition(bounds, true, needed, more, 40.0, 0.5), nb::kDeviceNotOpen);
  EXPECT_FALSE(more);
}

TEST(MaterialMeasuringTest, MachinesWithoutTheSensorReadNineThousandNineHundredNinetyNine) {
  InstallRunningFlag(true);
  const std::shared_ptr<BrivexDevice> device = MakeTypedTestDevice(nm::ORVIDA_MT);
  SetCurrentDevice(device);
  nm::PBRect bounds;
  // A 500 inch path stays below the fixed reading, so no feed is asked for. The flag starts as
  // true to show that it gets written.
  bounds.mutable_size()->set_height(72.0 * 500.0);
  double needed = -1.0;
  bool more = true;
  EXPECT_EQ(MeasureMaterialAtPosition(bounds, false, needed, more, 12.0, 0.5), nb::kSuccess);
  EXPECT_FALSE(more);
  // 10000 inches exceed the reading. The path's own reach is what is compared: limited to the 12
  // inches of material, it could never come out longer than the reading.
  bounds.mutable_size()->set_height(72.0 * 10000.0);
  EXPECT_EQ(MeasureMaterialAtPosition(bounds, false, needed, more, 12.0, 0.5), nb::kSuccess);
  EXPECT_TRUE(more);
  double length = 0.0;
  // Starts as true, so false afterwards shows that the missing sensor is reported as material that
  // hasn't ended.
  bool ended = true;
  EXPECT_EQ(ReadCurrentMaterialMeasurement(length, ended), nb::kSuccess);
  EXPECT_EQ(length, kNoSensorReading);
  EXPECT_FALSE(ended);
  SetCurrentDevice(nullptr);
  EXPECT_EQ(ReadCurrentMaterialMeasurement(length, ended), nb::kDeviceNotOpen);
  EXPECT_EQ(MeasureMaterialAtPosition(bounds, false, needed, more, 12.0, 0.5), nb::kDeviceNotOpen);
}

TEST(MaterialMeasuringTest, ASingleClampMachineWaitsTheFeedsTime) {
  std::vector<std::chrono::milliseconds> pauses;
  InteractionTime time;
  time.pause = [&](std::chrono::milliseconds pause) { pauses.push_back(pause); };
  SetInteractionTime(time);
  // No transport is opened for this device, so the wait has to manage without asking the machine.
  LirretDevice lirret;
  double length = -1.0;
  EXPECT_EQ(WaitForMeasurement(lirret, length, 12.0), nb::kSuccess);
  EXPECT_EQ(WaitForMeasurement(lirret, length, 0.0), nb::kSuccess);
  // 12 inches at 3 inches a second give the one pause of 4000 ms. The call with length 0 adds
  // none, not even an empty one.
  EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(4000)});
  EXPECT_EQ(length, 0.0);
  // The clock's lambda refers to the local list of pauses, so it must be replaced before the test
  // returns.
  SetInteractionTime({});
}

// A simulated single-clamp machine feeds half an inch a pass without any traffic.
TEST(MaterialMeasuringTest, AUnitDeviceSimulatesTheFeed) {
  InstallRunningFlag(true);
  ResetSimulatedMachineStatus();
  // The mat is entered in the simulated status here and in the device record further down; as with
  // a real machine, the two are kept apart.
  UpdateSimulatedMachineStatus(
      [](nb::PBMachineInterface&, nb::PBMachineInformationBridge& machine) { machine.set_mat_loaded(true); });
  InstallCutPathServices();
  InteractionTime time;
  time.pause = [](std::chrono::milliseconds) {};
  SetInteractionTime(time);
  auto device = std::make_shared<LirretDevice>();
  device->SetUnitDevice(true);
  device->Record().mutable_machine()->set_mat_loaded(true);
  SetCurrentDevice(device);
  {
    HostCapture host;
    LoadingJob job;
    bool loaded = false;
    EXPECT_EQ(LoadMaterialWithSensors(loaded, &job, true, 3.0, 8.0, 100.0, nb::MAT_MODE_NORMAL_MAT), nb::kSuccess);
    std::vector<double> progress;
    for (const auto& message : host.Sent()) {
      if (message.status() == nb::riMatInMotionAligning) progress.push_back(message.message_progress());
    }
    // Readings climb by half an inch from 1.5 and overshoot to 3.5; the closing message then
    // reports the 3.0 inches asked for instead of the last reading.
    EXPECT_EQ(progress, (std::vector<double>{1.5, 2.0, 2.5, 3.0, 3.5, 3.0}));
    EXPECT_EQ(host.SentStatuses().back(), nb::riMatInMotionAligningSuccess);
  }
  SetCurrentDevice(nullptr);
  SetInteractionTime({});
  // The services, like the current device, the clock and the simulated status, outlive the test,
  // so all are put back to defaults for the tests that follow.
  UpdateDeviceServices([](DeviceServices& services) { services = DeviceServices{}; });
  ResetSimulatedMachineStatus();
}

}  // namespace
