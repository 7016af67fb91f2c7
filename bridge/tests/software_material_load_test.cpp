// The software material load of the large-format machines against the fake machine in
// its large-format mode, reached the way the jobs reach it: the user is shown what is
// out of position (171 with the state list) and asked to load again (110) once it is
// right; then the machine gets its border and sensor states, takes the material and
// measures it. Also: the sensors that no longer see material, a job the host closes
// while it waits, and the matless cut-off finish after a cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "HostCapture.h"
#include "MatLoadStateEntries.h"
#include "TangentialFamilyTests.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "cutpath/CutPathServices.h"
#include "device/behaviors/DeviceBehaviors.h"
#include "device/behaviors/MaterialLoadSteps.h"
#include "device/tamsel_/TamselDevice.h"
#include "fake_machine/TamselModel.h"
#include "interaction/IInteraction.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using Bytes = std::vector<uint8_t>;

class LoadingJob : public BareInteraction {
 public:
  LoadingJob() { SetMaterialSelected(true); }
};

// The machine's ten sensor records with the five switches as given.
std::array<uint32_t, 10> SensorSwitches(uint32_t left, uint32_t middle, uint32_t right, uint32_t arms, uint32_t clamp) {
  std::array<uint32_t, 10> records{1, 1, 0, 0, 0, 0, 0, 812, 0, 0};
  records[3] = left;
  records[4] = right;
  records[5] = middle;
  records[6] = clamp;
  records[9] = arms;
  return records;
}

class SoftwareLoad : public DeviceFixtureOf<TamselDevice, 2, fake_machine::MachineFamily::kTamsel, nm::TAMSEL_MT> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
    InstallCutPathServices();
    device->SetBehaviors(MakeDeviceBehaviors(nm::TAMSEL_MT));
    device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(8030);
    for (const auto tool : {nm::PEN_DT_TT, nm::TANGENTIAL_BLADE_TT}) {
      nb::PBToolSetting setting;
      setting.set_tool(tool);
      *device->ToolSettings().add_known_settings() = setting;
    }
    // A mat's guides and levers, and the pinch rollers where a mat runs.
    Machine().SetSensorValues(SensorSwitches(1, 0, 1, 1, 1));
    Machine().SetPinchArms(std::bit_cast<int32_t>(0.0F), std::bit_cast<int32_t>(25.0F));
    Machine().Feed().SetMaterial(25.2F, 2.0F);
    Machine().Feed().SetReportsEndOfMaterial(true);
    InteractionTime time;
    time.pause = [this](std::chrono::milliseconds) {
      if (++cycles > 600) SetBridgeRunningFlag(false);
      if (onPause) onPause();
    };
    SetInteractionTime(time);
  }
  void TearDown() override {
    SetInteractionTime({});
    DeviceFixtureOf::TearDown();
  }

  fake_machine::TamselModel& Machine() { return *dynamic_cast<fake_machine::TamselModel*>(machine.Family()); }
  // The user feeds material and presses load.
  void LoadOnThePanel() {
    machine.HandleControlLine("mat in");
    machine.HandleControlLine("button load");
  }
  std::vector<Bytes> RequestsWith(uint8_t opcode) const {
    std::vector<Bytes> found;
    for (const Bytes& request : machine.PlainRequests()) {
      if (!request.empty() && request[0] == opcode) found.push_back(request);
    }
    return found;
  }
  int Run() { return job.RunMaterialLoadBehavior(); }

  HostCapture host;
  LoadingJob job;
  int cycles = 0;
  std::function<void()> onPause;
};

TEST_F(SoftwareLoad, ShowsWhatIsOutOfPlaceThenLoadsAndMeasuresTheMat) {
  Machine().SetSensorValues(SensorSwitches(1, 0, 1, 0, 1));  // support arms folded away
  int phase = 0;
  onPause = [&] {
    const int last = job.LastStatusSent();
    if (phase == 0 && last == nb::riWaitOnMatLoad) {
      phase = 1;
      machine.HandleControlLine("button load");  // pressed with the arms still away
    } else if (phase == 1 && last == nb::riWaitOnCorrectDeviceStateForLoad && cycles > 10) {
      phase = 2;
      Machine().SetSensorValues(SensorSwitches(1, 0, 1, 1, 1));
    } else if (phase == 2 && last == nb::riWaitOnMatLoad) {
      phase = 3;
      LoadOnThePanel();
    }
  };
  EXPECT_EQ(Run(), nb::kSuccess);
  EXPECT_EQ(phase, 3);
  EXPECT_TRUE(device->Record().machine().mat_loaded());

  // The wait's reports: load, what is wrong (after the refused press, then once while
  // waiting), load again once it is right, and again after the mat's arrival (111) in
  // the pass that sees the press.
  std::vector<int> waits;
  for (const int status : host.SentStatuses()) {
    if (status == nb::riWaitOnMatLoad || status == nb::riWaitOnCorrectDeviceStateForLoad) waits.push_back(status);
  }
  EXPECT_EQ(waits, (std::vector<int>{nb::riWaitOnMatLoad, nb::riWaitOnCorrectDeviceStateForLoad, nb::riWaitOnMatLoad,
                                     nb::riWaitOnCorrectDeviceStateForLoad, nb::riWaitOnMatLoad, nb::riWaitOnMatLoad}));
  const auto sent = host.Sent();
  const auto wrong = std::find_if(sent.begin(), sent.end(), [](const nb::PBCommonBridge& message) {
    return message.status() == nb::riWaitOnCorrectDeviceStateForLoad;
  });
  ASSERT_NE(wrong, sent.end());
  EXPECT_EQ(MatLoadEntries(wrong->mat_load_device_state()),
            (std::vector<std::string>{"Left Guide engaged/engaged ok", "Middle Guide disengaged/disengaged ok",
                                      "Right Guide engaged/engaged ok", "Mat Support Arms disengaged/engaged wrong",
                                      "Clamp Lever engaged/engaged ok"}));

  // The feed and its end: measured on a mat, reported by the mat's standard length.
  const std::vector<int> statuses = host.SentStatuses();
  const auto success = std::find(statuses.begin(), statuses.end(), nb::riMatInMotionSuccess);
  ASSERT_NE(success, statuses.end());
  EXPECT_NE(std::find(success, statuses.end(), nb::riMatLoaded), statuses.end());
  EXPECT_EQ(statuses.back(), nb::riWaitClear);

  // What the machine was told: the axis homed, a mat's border, the mat's width and
  // measured length, the sensor states for wide material, one load.
  EXPECT_EQ(Machine().HomedAxes(), std::vector<uint8_t>{1});
  EXPECT_EQ(Machine().Border(), (std::array<float, 8>{1.0F, 1.0F, 0.5F, 0.5F, 0.125F, 0.125F, 0.125F, 0.125F}));
  std::vector<Bytes> required;
  for (const Bytes& request : RequestsWith(0x2C)) required.emplace_back(request.begin() + 1, request.begin() + 4);
  EXPECT_EQ(required, (std::vector<Bytes>{{6, 1, 1}, {11, 1, 0}, {12, 1, 1}, {8, 1, 0}, {7, 1, 1}}));
  EXPECT_EQ(RequestsWith(0x84).size(), 1u);
  EXPECT_EQ(Machine().Feed().FeedRequests(), std::vector<float>{30.0F});
  const std::vector<Bytes> parameters = RequestsWith(0x11);
  ASSERT_GE(parameters.size(), 2u);
  EXPECT_EQ(parameters.front(), WithFloats({0x11, 0x00}, {24.0F, 30.0F, 0.0F, 0.0F}));
  EXPECT_EQ(parameters.back(), WithFloats({0x11, 0x00}, {24.0F, 24.0F, 0.0F, 0.0F}));
  EXPECT_EQ(job.MaterialWidth(), 24.0);
}

TEST_F(SoftwareLoad, PinchRollersOutOfPlaceAreShownAndTheLoadWaitsForTheUser) {
  Machine().SetPinchArms(std::bit_cast<int32_t>(0.0F), std::bit_cast<int32_t>(24.4F));
  int presses = 0;
  int waitsAfterRefusal = 0;
  onPause = [&] {
    const std::vector<int> statuses = host.SentStatuses();
    const bool refused =
        std::find(statuses.begin(), statuses.end(), nb::riWaitOnCorrectDeviceStateForLoad) != statuses.end();
    if (!refused && job.LastStatusSent() == nb::riWaitOnMatLoad && presses++ == 0) LoadOnThePanel();
    // With the material in, the load still waits for the next press.
    if (refused && ++waitsAfterRefusal == 20) SetBridgeRunningFlag(false);  // the host closes the job
  };
  EXPECT_EQ(Run(), nb::kSuccess);
  EXPECT_EQ(waitsAfterRefusal, 20);
  const auto sent = host.Sent();
  const auto shown = std::find_if(sent.begin(), sent.end(), [](const nb::PBCommonBridge& message) {
    return message.status() == nb::riWaitOnCorrectDeviceStateForLoad;
  });
  ASSERT_NE(shown, sent.end());
  const std::vector<std::string> entries = MatLoadEntries(shown->mat_load_device_state());
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[5], "Right Pinch Roller Position 24.400000/25.000000 wrong");
  EXPECT_EQ(entries[6], "Left Pinch Roller Position 0.000000/0.000000 ok");
  EXPECT_EQ(RequestsWith(0xC6).size(), 1u) << "one attempt, no retries without the user";
  EXPECT_TRUE(RequestsWith(0x84).empty()) << "nothing loaded";
  EXPECT_TRUE(Machine().Feed().FeedRequests().empty());
}

TEST_F(SoftwareLoad, SensorsThatNoLongerSeeMaterialAreShown) {
  onPause = [&] {
    if (job.LastStatusSent() == nb::riWaitOnMatLoad) LoadOnThePanel();
  };
  // The material slips out of the sensors once it is measured: after the machine was
  // told the measured length (the second material-size request).
  int sizes = 0;
  machine.SetRequestObserver([&](const Bytes& request) {
    if (!request.empty() && request[0] == 0x11 && ++sizes == 2) Machine().Feed().SetUncovered(true);
  });
  EXPECT_EQ(Run(), nb::kSuccess);
  const auto sent = host.Sent();
  const auto uncovered = std::find_if(sent.begin(), sent.end(), [](const nb::PBCommonBridge& message) {
    return message.status() == nb::riWaitOnCorrectDeviceStateForLoad;
  });
  ASSERT_NE(uncovered, sent.end());
  EXPECT_EQ(MatLoadEntries(uncovered->mat_load_device_state()),
            std::vector<std::string>{"Material Sensors Uncovered/Covered wrong"});
}

TEST_F(SoftwareLoad, AJobClosedWhileWaitingForMaterialLoadsNothing) {
  onPause = [&] {
    if (cycles == 5) SetBridgeRunningFlag(false);
  };
  EXPECT_EQ(Run(), nb::kSuccess);
  EXPECT_EQ(host.SentStatuses().front(), nb::riWaitOnMatLoad);
  EXPECT_TRUE(RequestsWith(0x84).empty());
  EXPECT_FALSE(device->Record().machine().mat_loaded());
}

TEST_F(SoftwareLoad, WithoutMaterialChosenTheLoadIsRefused) {
  class NoMaterial : public BareInteraction {};
  NoMaterial unchosen;
  EXPECT_EQ(unchosen.RunMaterialLoadBehavior(), nb::kInvalidMaterialSetting);
  EXPECT_TRUE(machine.PlainRequests().empty());
}

// A matless cut with the automatic cut-off ends with the head past the cut-off line,
// the cut aborted and the material fed out with the family's own load command.
TEST_F(SoftwareLoad, AMatlessCutOffFinishFeedsTheMaterialOut) {
  machine.Model().InsertMat();
  nb::PBCommonBridge tools;
  tools.mutable_tool_info()->set_mat_mode(nb::MAT_MODE_MAT_LESS);
  tools.mutable_tool_info()->set_perform_auto_cutoff(true);
  job.ApplyToolInfo(tools);
  EXPECT_EQ(FinishMaterialAfterCut(job, *device), nb::kSuccess);
  EXPECT_EQ(RequestsWith(0x84), (std::vector<Bytes>{{0x84, 0x03, 0x01, 0x00}}));
  EXPECT_EQ(RequestsWith(0x68).size(), 1u);
  EXPECT_FALSE(machine.Model().MatLoaded());
}

}  // namespace
