// A tool's settings sent to the machine (motion settings, then the Z motors with the
// pressure), with cut-path planning's tool rules stood in for by a test entry, and the
// theta backlash calibration of the tangential-tool machines.
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "RecordingJob.h"
#include "StandInMaterialLoad.h"
#include "base/BridgeRunning.h"
#include "device/RequestBytes.h"
#include "device/operations/ThetaBacklashCalibration.h"
#include "fake_machine/TangentialToolModel.h"

namespace nb = NativeModel::Bridge;

namespace {

using Bytes = std::vector<uint8_t>;

// What the tool rules give a curve-keeping tool on head 1.
void InstallToolRules() {
  // Only the tool and line come from the caller; the rest are fixed values, several of which the
  // tests look for in the device afterwards. Tests have to install this entry before applying
  // settings, or ApplyToolSettings answers kNotSupported.
  UpdateDeviceServices([](DeviceServices& services) {
    services.computeToolMotionSettings = [](int, const nb::PBToolInfo& tool) {
      ToolMotionSettings settings;
      settings.headSelector = 1;
      settings.toolAction = 3;
      settings.cuttingToolFlag = 0;
      settings.toolType = tool.tool();
      settings.lineType = tool.line();
      settings.toolSelector = 2;
      settings.algorithm = nb::PTP_FORCE_USE_CURVES;
      settings.toolOffset = 0.25;
      return settings;
    };
  });
}

class ToolSettings : public UlmarFixture {
 protected:
  void SetUp() override {
    UlmarFixture::SetUp();
    OpenTransport();
    // The width goes out as a whole number: 11.5 arrives as 0x0C, which is 12, and the height of
    // 24 as 0x18.
    size.set_width(11.5);
    size.set_height(24.0);
    tool.set_tool(NativeModel::PEN_DT_TT);
    tool.set_line(NativeModel::DRAW_ART_TYPE);
  }
  NativeModel::PBSize size;
  nb::PBToolInfo tool;
};

TEST_F(ToolSettings, MotionSettingsThenTheZMotorsWithTheDefaults) {
  InstallToolRules();
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_CARD_MAT, false, 0, false), nb::kSuccess);
  // The 0x33 request holds speed and pressure twice, high byte first: 0x07D0 is 2000 and 0x0118 is
  // 280, the defaults when the tool carries no settings. The same 280 shows in PressureValues.
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x30, 0xA9, 0x00, 0x03, 0x0C, 0x18, 0x03, 0xE8, 0x03, 0xE8, 0x03},
                                            {0x33, 0x07, 0xD0, 0x01, 0x18, 0x07, 0xD0, 0x01, 0x18}}));
  EXPECT_EQ(device->GetToolState(), NativeModel::PEN_DT_TT);
  EXPECT_EQ(device->CurrentLineType(), NativeModel::DRAW_ART_TYPE);
  EXPECT_EQ(device->ToolSelector(), 2);
  EXPECT_EQ(device->ToolOffset(), 0.25);
  EXPECT_EQ(device->PathToPointsAlgorithm(), nb::PTP_FORCE_USE_CURVES);
  EXPECT_EQ(device->MatMode(), nb::MAT_MODE_CARD_MAT);
  EXPECT_EQ(device->PressureValues(), (std::array<int, 3>{280, 0, 280}));
}

TEST_F(ToolSettings, PressureAndSpeedFromTheToolOrTheOverride) {
  InstallToolRules();
  tool.mutable_tool_from_api()->mutable_precisionmode()->set_pressure(150);
  // The fraction is cut, not rounded: 1234.9 goes out as 0x04D2, which is 1234. The pressure of
  // 150 goes out as 0x0096.
  tool.mutable_tool_from_api()->mutable_precisionmode()->set_cutspeed(1234.9f);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kSuccess);
  EXPECT_EQ(Requests().back(), (Bytes{0x33, 0x04, 0xD2, 0x00, 0x96, 0x04, 0xD2, 0x00, 0x96}));

  // With the override flag on, 90 (0x5A) replaces the tool's 150, but the speed still comes from
  // the tool. The call before passed 0 with the flag off, and that 0 was ignored.
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, true, 90, false), nb::kSuccess);
  EXPECT_EQ(Requests().back(), (Bytes{0x33, 0x04, 0xD2, 0x00, 0x5A, 0x04, 0xD2, 0x00, 0x5A}));
  EXPECT_EQ(device->CurrentPressure(), 90);

  // Settings the machine keeps itself: only the motion settings go out.
  ClearObservations();
  // The tool still carries its pressure and speed, yet use_machine outranks them: no 0x33 request
  // is sent and the current pressure drops to 0 instead of keeping 90. The observations were
  // cleared so that the list holds this call alone.
  tool.mutable_tool_from_api()->set_use_machine(true);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x30, 0xA5, 0x00, 0x03, 0x0C, 0x18, 0x03, 0xE8, 0x03, 0xE8, 0x03}}));
  EXPECT_EQ(device->CurrentPressure(), 0);
}

TEST_F(ToolSettings, AZMotorCommandTheMachineNeverTookIsAFailure) {
  InstallToolRules();
  // Only replies to 0x33 are dropped, so the motion settings get through and the failure comes
  // from the Z motor step. The count of 100 leaves room for resends to go unanswered too.
  machine.DropNextReplies(100, 0x33);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kCriticalError);
}

TEST_F(ToolSettings, WithoutToolRulesNothingIsSent) {
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kNotSupported);
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

TEST_F(ToolSettings, DastroMachinesAlwaysCut) {
  InstallToolRules();
  // The installed rules give a cutting flag of 0, so the 1 below is the device's own doing for
  // this machine type.
  device->Record().set_device_type_enum(NativeModel::DASTRO_MT);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kSuccess);
  EXPECT_EQ(device->CuttingToolFlag(), 1);
}

// The tangential machine measures the backlash; the load the calibration starts with
// is stood in for.
class ThetaBacklash : public DeviceFixtureOf<LongFrameUlmarDevice, 2, fake_machine::MachineFamily::kTangential, 11> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
    Holder().SetBacklashRadians(0.5f);
  }
  fake_machine::TangentialToolModel& Holder() {
    // The cast holds only because the fixture picks the kTangential family; another family would
    // give a null pointer here.
    return *dynamic_cast<fake_machine::TangentialToolModel*>(machine.Family());
  }
  std::vector<double> ProgressSent() const {
    std::vector<double> progress;
    for (const auto& message : interaction.Sent()) {
      if (message.status() == nb::riMATCUTThetaBacklashProgress) progress.push_back(message.message_progress());
    }
    return progress;
  }
  RecordingJob interaction;
};

TEST_F(ThetaBacklash, MeasuredBacklashIsStoredAndCommitted) {
  const auto load = GiveStandInMaterialLoad(*device);
  EXPECT_EQ(RunThetaBacklashCalibration(&interaction, 3), nb::kSuccess);
  EXPECT_EQ(load->loads, 1);
  EXPECT_EQ(Requests().at(0), (Bytes{0xE7, 3})) << "the machine turns the head three times";
  // The machine keeps the backlash in radians, as the bits of the float, while the host is told
  // degrees: 0.5 * 57.29577951 is about 28.65.
  EXPECT_EQ(machine.Model().CommittedValue(166), FloatBits(0.5f));
  EXPECT_EQ(machine.Model().CommittedValue(212), 42u);
  EXPECT_TRUE(device->Record().rolling_blade_has_been_calibrated());
  EXPECT_FLOAT_EQ(interaction.Message().customer_theta().theta_backlash_value(),
                  static_cast<float>(0.5f * 57.29577951308232));
  EXPECT_EQ(ProgressSent(), (std::vector<double>{0.0, 100.0}));
}

TEST_F(ThetaBacklash, SimulatedMachineReportsThePlaceholder) {
  GiveStandInMaterialLoad(*device);
  // With the unit flag on, no byte reaches the machine; there are three pauses, matching the count
  // of 3 passed in.
  device->SetUnitDevice(true);
  EXPECT_EQ(RunThetaBacklashCalibration(&interaction, 3), nb::kSuccess);
  EXPECT_EQ(interaction.Message().customer_theta().theta_backlash_value(), 42.0f);
  EXPECT_EQ(ProgressSent(), (std::vector<double>{0.0, 100.0}));
  EXPECT_EQ(Pauses().size(), 3u);
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

TEST_F(ThetaBacklash, OnlyTangentialMachinesAreCalibrated) {
  EXPECT_EQ(RunThetaBacklashCalibration(nullptr, 3), nb::kCriticalError);
  // A device without a material-load behaviour cannot be calibrated.
  EXPECT_EQ(RunThetaBacklashCalibration(&interaction, 3), nb::kNotSupported);
  // The placeholder is already in the message when the load is refused, so a failed run carries it
  // as well.
  EXPECT_EQ(interaction.Message().customer_theta().theta_backlash_value(), 42.0f);
  EXPECT_TRUE(machine.ReceivedBytes().empty());

  // No load behaviour was given, yet this succeeds: the type is checked before the load, and a
  // machine outside the tangential group has nothing to calibrate.
  device->Record().set_device_type_enum(NativeModel::LIRRET_MT);
  EXPECT_EQ(RunThetaBacklashCalibration(&interaction, 3), nb::kSuccess);
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

}  // namespace
