// The tool check against the fake tangential-tool machine on its pty: the machine
// detects the tool in its holder by signature, the user mounts another one and presses
// Go at a chosen cycle of the machine wait, the host answers the tool question, and the
// host closes the job in each wait. On the injected clock, so nothing sleeps.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "HostCapture.h"
#include "StandInMaterialLoad.h"
#include "base/BridgeRunning.h"
#include "base/InteractionClock.h"
#include "device/PersistentValues.h"
#include "device/RequestBytes.h"
#include "device/orvida_/OrvidaDevice.h"
#include "fake_machine/TangentialToolModel.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
using fake_machine::PanelButton;
using Statuses = std::vector<int>;

namespace {

// The holder's answer for a tangential blade.
const std::vector<uint8_t> kTangentialBlade{0xFF, 0x6C};

class ToolCheckOnMachine
    : public DeviceFixtureOf<OrvidaDevice, 2, fake_machine::MachineFamily::kTangential, nm::ORVIDA_MT> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
    SetInteractionTime({[this] { return InteractionClockType::time_point(mElapsed); },
                        [this](std::chrono::milliseconds pause) {
                          mElapsed += pause;
                          ++mPauses;
                          // A wait that never ends fails the test instead of hanging it.
                          if (mPauses > 2000) SetBridgeRunning(false);
                          // The host answers the tool question as soon as it is asked.
                          if (hostAnswersTools && interaction.LastStatusSent() == nb::riSendToolArray &&
                              !interaction.ToolInfoReceived()) {
                            interaction.QueueUpdate(HostTools());
                          }
                          if (closeInWaitAfter != 0 && interaction.LastStatusSent() == closeInWaitAfter) {
                            SetBridgeRunning(false);
                          }
                          const auto action = mActions.find(mPauses);
                          if (action != mActions.end()) action->second();
                        }});
    machine.Model().InsertMat();
    device->Record().mutable_machine()->set_mat_loaded(true);
    interaction.SetWaitingEnabled(true);
    interaction.ApplyToolInfo(HostTools());
    // The holder is empty when the check starts.
    ASSERT_TRUE(machine.HandleControlLine("tool none"));
  }
  void TearDown() override {
    SetInteractionTime({});
    DeviceFixtureOf::TearDown();
  }

  static nb::PBCommonBridge HostTools() {
    nb::PBCommonBridge update;
    update.set_status(nb::riToolInfoReceived);
    nb::PBToolInfo& tool = *update.mutable_tool_info()->add_tools();
    tool.set_line(nm::CUT_ART_TYPE);
    tool.set_tool(nm::TANGENTIAL_BLADE_TT);
    return update;
  }

  fake_machine::TangentialToolModel& Holder() {
    return *dynamic_cast<fake_machine::TangentialToolModel*>(machine.Family());
  }
  // Runs `action` during the `cycle`th pause of the job (1 the first).
  void At(int cycle, std::function<void()> action) { mActions[cycle] = std::move(action); }
  // The next step counts its pauses from 1 again.
  void RestartCycles() {
    mPauses = 0;
    mActions.clear();
  }
  // The user mounts the tangential blade and presses Go.
  void MountTheBladeAndGo(int cycle) {
    At(cycle, [this] {
      Holder().SetToolReply(kTangentialBlade);
      machine.Model().PressButton(PanelButton::kGo);
    });
  }
  // The statuses sent, with repeated ones (a wait's polls) shown once.
  Statuses Told() const {
    Statuses told;
    for (const int status : host.SentStatuses()) {
      if (told.empty() || told.back() != status) told.push_back(status);
    }
    return told;
  }

  HostCapture host;
  BareInteraction interaction;
  bool hostAnswersTools = true;
  // The host closes the job at the first pause after this status.
  int closeInWaitAfter = 0;

 private:
  std::chrono::milliseconds mElapsed{0};
  int mPauses = 0;
  std::map<int, std::function<void()>> mActions;
};

TEST_F(ToolCheckOnMachine, TheUserMountsTheRightToolAndPressesGo) {
  MountTheBladeAndGo(3);
  EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::CUT_ART_TYPE), nb::kSuccess);
  // The wait sees the Go on the panel (117), then ends with its own clear and go.
  EXPECT_EQ(Told(), (Statuses{nb::riDetectingTool, nb::riMATCUTReportTool, nb::riWaitOnGo, nb::riGoPressed,
                              nb::riWaitClear, nb::riGoPressed, nb::riSendToolArray, nb::riDetectingTool}));
  const std::vector<nb::PBCommonBridge> sent = host.Sent();
  ASSERT_GE(sent.size(), 2u);
  const nb::PBCommonBridge& report = sent[1];
  EXPECT_EQ(report.status(), nb::riMATCUTReportTool);
  EXPECT_EQ(report.accessory_v2().current().tool_type(), nm::NONE_TT);
  EXPECT_EQ(report.accessory_v2().required().tool_type(), nm::TANGENTIAL_BLADE_TT);
  EXPECT_EQ(report.accessory_v2().required().path_type(), nm::CUT_ART_TYPE);
  EXPECT_EQ(report.accessory().detected_type_v2(), nm::NONE_TT);
  EXPECT_EQ(report.accessory().expected_type_v2(), nm::TANGENTIAL_BLADE_TT);
  EXPECT_EQ(report.accessory().detecting_path_type(), nm::CUT_ART_TYPE);
  EXPECT_EQ(report.tool_detected_v2(), nm::NONE_TT);
  EXPECT_EQ(report.tool_expected_v2(), nm::TANGENTIAL_BLADE_TT);
  EXPECT_EQ(report.detecting_path_type(), nm::CUT_ART_TYPE);
  EXPECT_EQ(device->GetToolState(), nm::TANGENTIAL_BLADE_TT);
  EXPECT_TRUE(interaction.ToolVerified());
  EXPECT_EQ(Holder().HomeModes().size(), 2u) << "homed before each detection";
  EXPECT_EQ(machine.Model().ButtonByte(), 0) << "the wait cleared the buttons";
}

// The user presses Go with the wrong tool still in: the machine is asked again and the
// host told again, until the right one is in.
TEST_F(ToolCheckOnMachine, AGoWithTheWrongToolAsksAgain) {
  At(2, [this] { machine.Model().PressButton(PanelButton::kGo); });
  MountTheBladeAndGo(8);
  EXPECT_EQ(interaction.VerifyToolAtLocation(false, nm::CUT_ART_TYPE), nb::kSuccess);
  const Statuses change{nb::riMATCUTReportTool, nb::riWaitOnGo,      nb::riGoPressed,    nb::riWaitClear,
                        nb::riGoPressed,        nb::riSendToolArray, nb::riDetectingTool};
  Statuses twice = change;
  twice.insert(twice.end(), change.begin(), change.end());
  // The second question for the tools directly follows no other: it is asked again.
  EXPECT_EQ(Told(), twice);
  EXPECT_EQ(device->GetToolState(), nm::TANGENTIAL_BLADE_TT);
}

TEST_F(ToolCheckOnMachine, AChangedToolGetsItsThetaBacklashMeasuredWhenAsked) {
  Holder().SetBacklashRadians(0.25f);
  // The mat is in already; the load the calibration starts with has nothing to do.
  const auto load = GiveStandInMaterialLoad(*device);
  interaction.SetThetaCalibrationRequested(true);
  MountTheBladeAndGo(3);
  EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::CUT_ART_TYPE), nb::kSuccess);
  const Statuses told = Told();
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(Statuses(told.end() - 2, told.end()), (Statuses{nb::riDetectingTool, nb::riMATCUTThetaBacklashProgress}));
  EXPECT_FLOAT_EQ(interaction.Message().customer_theta().theta_backlash_value(),
                  static_cast<float>(0.25f * 57.29577951308232));
  EXPECT_EQ(machine.Model().CommittedValue(166), FloatBits(0.25f)) << "the machine keeps what it measured";
  EXPECT_EQ(load->loads, 1);

  // A tool that was right from the start is not measured.
  interaction.SetToolVerified(false);
  interaction.Message().clear_customer_theta();
  EXPECT_EQ(interaction.VerifyToolAtLocation(false, nm::CUT_ART_TYPE), nb::kSuccess);
  EXPECT_FALSE(interaction.Message().has_customer_theta());
}

// The host closes the job in each wait of the check: the check ends at once, with 1,
// and the wait's own message is the last the host hears.
TEST_F(ToolCheckOnMachine, TheHostClosesTheJobInEachWait) {
  for (const int wait : {nb::riWaitOnGo, nb::riSendToolArray}) {
    SCOPED_TRACE(wait);
    RestartCycles();
    ASSERT_TRUE(machine.HandleControlLine("tool none"));
    interaction.SetToolVerified(false);
    hostAnswersTools = false;
    closeInWaitAfter = wait;
    // Go with the right tool ends the wait for Go, so the tool question comes.
    MountTheBladeAndGo(wait == nb::riWaitOnGo ? 1000 : 3);
    EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::CUT_ART_TYPE), nb::kSuccess);
    EXPECT_EQ(host.SentStatuses().back(), wait);
    SetBridgeRunning(true);
  }
}

TEST_F(ToolCheckOnMachine, AMatTakenOutDuringTheChangeFailsTheCheck) {
  At(2, [this] { machine.Model().RemoveMat(); });
  EXPECT_EQ(interaction.VerifyToolAtLocation(true, nm::CUT_ART_TYPE), nb::kMatExpected);
  EXPECT_FALSE(interaction.ToolVerified()) << "the next mat is checked again";
}

}  // namespace
