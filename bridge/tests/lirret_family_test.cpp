// The single-clamp machines (Lirret and LirretXl), the Calvex press class and the
// sensor, light and material commands they share: request bytes, reply reading, and
// the devices against the fake machine in its tangential-tool mode.
#include <gtest/gtest.h>

#include <functional>

#include "DeviceFixture.h"
#include "RecordingJob.h"
#include "TangentialFamilyTests.h"
#include "base/BridgeRunning.h"
#include "device/RequestBytes.h"
#include "device/lirret_/CalvexDevice.h"
#include "device/lirret_/EnableSensorMaterial.h"
#include "device/lirret_/LirretDevice.h"
#include "device/lirret_/LirretXlDevice.h"
#include "device/lirret_/MeasureMaterialOrGetCurrentMeasurementCommand.h"
#include "device/lirret_/ReadEdgeSensorCommand.h"
#include "device/lirret_/SetMaterialParams.h"
#include "device/orvida_/OrvidaGetMachineStatusCommand.h"
#include "fake_machine/TangentialToolModel.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using Bytes = std::vector<uint8_t>;

// Each row builds one request and compares it with its whole framed payload, so a field that
// moves, changes width or changes byte order fails its own row.
TEST(LirretCommands, RequestsCarryTheirFields) {
  LirretDevice device;
  // Sets only mat mode, width and height. The two zero floats that end each 0x11 payload below
  // come from fields left at their defaults, so changing those defaults breaks these rows.
  auto params = [&](int32_t matMode) {
    SetMaterialParams command(&device);
    command.matMode = matMode;
    command.width = 4.8f;
    command.height = 12.0f;
    return command.BuildRequest();
  };
  struct Case {
    const char* name;
    std::function<Bytes()> build;
    Bytes payload;
  };
  // Floats travel as big-endian IEEE singles: 12.5 is 0x41480000, hence 41 48 00 00 after the
  // 0xEE. The sensor switch is not a plain boolean, since on is 2 and off is 1.
  const std::vector<Case> cases = {
      {"sensor on", [&] { return EnableSensorMaterial(&device, true).BuildRequest(); }, {0xED, 0x02}},
      {"sensor off", [&] { return EnableSensorMaterial(&device, false).BuildRequest(); }, {0xED, 0x01}},
      {"measure to 12.5",
       [&] { return MeasureMaterialOrGetCurrentMeasurementCommand(&device, 12.5f).BuildRequest(); },
       {0xEE, 0x41, 0x48, 0x00, 0x00}},
      {"matless material", [&] { return params(nb::MAT_MODE_MAT_LESS); }, WithFloats({0x11, 0x01}, {4.8f, 12, 0, 0})},
      {"card mat", [&] { return params(nb::MAT_MODE_CARD_MAT); }, WithFloats({0x11, 0x02}, {4.8f, 12, 0, 0})},
      {"draft counts as a mat", [&] { return params(nb::MAT_MODE_NORMAL_MAT_DRAFT); },
       WithFloats({0x11, 0x00}, {4.8f, 12, 0, 0})},
  };
  for (const Case& c : cases) EXPECT_EQ(c.build(), Frame(c.payload)) << c.name;
}

// The first payload byte says the measurement ended, the second that the machine is busy, and the
// next four hold a big-endian float, 0x41200000 being 10.0. Once ended, the measured value becomes
// 9999 even though the same 10.0 follows. A two-byte reply still counts, with its absent float
// read as 0.
TEST(LirretCommands, MeasurementRepliesEndOrReportProgress) {
  LirretDevice device;
  struct Case {
    Bytes payload;
    bool ended;
    bool busy;
    float measured;
  };
  const std::vector<Case> cases = {
      // clang-format off
      {{0x01, 0x00, 0x41, 0x20, 0x00, 0x00}, true, false, 9999.0f},  // ended, whatever follows
      {{0x00, 0x01}, false, true, 0.0f},                            // short: zero-filled
      {{0x00, 0x00, 0x41, 0x20, 0x00, 0x00}, false, false, 10.0f},
      // clang-format on
  };
  // A fresh command for each row keeps one reply's flags and value from leaking into the next.
  for (const Case& c : cases) {
    MeasureMaterialOrGetCurrentMeasurementCommand command(&device, 5.0f);
    command.BuildRequest();
    command.ProcessResponse(Frame(c.payload));
    EXPECT_EQ(command.ended, c.ended);
    EXPECT_EQ(command.busy, c.busy);
    EXPECT_EQ(command.measured, c.measured);
  }
}

// After the 0xE1 echo come records of five bytes: a flag, then a signed big-endian 32-bit value.
// One command object takes all three replies, so each must replace the results of the one before.
TEST(LirretCommands, EdgeSensorRecordsFollowTheEcho) {
  LirretDevice device;
  ReadEdgeSensorCommand read(&device);
  nb::PBReadEdgeSensorCommand results;

  read.ProcessResponse(Frame({0xE1, 0x01, 0x00, 0x00, 0x00}));  // five bytes: no record
  read.CopyResults(results);
  EXPECT_EQ(results.results_size(), 0);

  // Sixteen bytes are the echo plus three records: 0x0000032C is 812, 0xFFFFFFFE is -2 and the
  // last is 7. Position alone decides the sensor: front left, front right, rear. Order numbers
  // count from 0, so the third record carries 2.
  read.ProcessResponse(
      Frame({0xE1, 0x01, 0x00, 0x00, 0x03, 0x2C, 0x00, 0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x00, 0x00, 0x00, 0x07}));
  read.CopyResults(results);
  ASSERT_EQ(results.results_size(), 3);
  EXPECT_TRUE(results.front_left_sensor_flag());
  EXPECT_EQ(results.front_left_sensor_result(), 812);
  EXPECT_FALSE(results.front_right_sensor_flag());
  EXPECT_EQ(results.front_right_sensor_result(), -2);
  EXPECT_TRUE(results.rear_sensor_flag());
  EXPECT_EQ(results.rear_sensor_result(), 7);
  EXPECT_EQ(results.results(2).order_number(), 2);
  EXPECT_TRUE(results.results(2).is_digital_or_analog());

  // Long enough for a whole record, so only the wrong first byte rejects it. The three earlier
  // results must be gone too, or a caller would take stale readings for new ones.
  read.ProcessResponse(Frame({0xE2, 0x01, 0x00, 0x00, 0x03, 0x2C}));  // not an echo: empty, no error
  read.CopyResults(results);
  EXPECT_EQ(results.results_size(), 0);
}

TEST(LirretDevices, IdentityAndCommandFactory) {
  LirretDevice lirret;
  EXPECT_EQ(lirret.MachineType(), nm::LIRRET_MT);
  EXPECT_EQ(lirret.Record().device_type_bt(), nm::LIRRET_MT);
  EXPECT_EQ(lirret.Record().device_type(), "Lirret");
  EXPECT_EQ(lirret.Record().available_head_types(), nm::CLAMP_A_AHT);
  EXPECT_EQ(lirret.GetToolState(), nm::NONE_TT);
  lirret.SetMaxPackedCommands(8);
  EXPECT_EQ(lirret.MaxPackedCommands(), 56);  // whatever the firmware or host says
  // An id the device does not support yields a null pointer, so callers have to check before they
  // execute the command.
  EXPECT_EQ(lirret.CreateCommand(16), nullptr);
  EXPECT_EQ(lirret.CreateCommand(17), nullptr);
  EXPECT_NE(dynamic_cast<ReadEdgeSensorCommand*>(lirret.CreateCommand(48).get()), nullptr);
  EXPECT_NE(dynamic_cast<OrvidaGetMachineStatusCommand*>(lirret.CreateCommand(9).get()), nullptr);

  LirretXlDevice wide;
  EXPECT_EQ(wide.MachineType(), nm::LIRRETXL_MT);
  EXPECT_EQ(wide.Record().device_type_bt(), nm::LIRRETXL_MT);
  // Both widths give the same device_type text; only the machine type and device_type_bt tell them
  // apart.
  EXPECT_EQ(wide.Record().device_type(), "Lirret");

  CalvexDevice press;
  EXPECT_EQ(press.Record().device_type(), "Calvex");
  for (const int id : {1, 6, 9, 14, 48}) EXPECT_EQ(press.CreateCommand(id), nullptr) << id;
  // The press does not take on a session key: even after one is set, HasSessionKey stays false.
  const uint8_t key[32] = {1};
  press.SetSessionKey(key);
  EXPECT_FALSE(press.HasSessionKey());
}

// The base class depends on the template parameters, so its members must be reached through
// this->; a bare name would not be looked up there.
template <typename Device, int Type>
class SingleClampFixture : public DeviceFixtureOf<Device, 2, fake_machine::MachineFamily::kTangential, Type> {
 protected:
  void SetUp() override {
    DeviceFixtureOf<Device, 2, fake_machine::MachineFamily::kTangential, Type>::SetUp();
    this->OpenTransport();
    InstallFixedToolRules(3);
    nb::PBToolSetting setting;
    setting.set_tool(nm::DRAG_KNIFE_TT);
    *this->device->ToolSettings().add_known_settings() = setting;
  }
  // The result is dereferenced unchecked, which relies on the kTangential family chosen in the
  // base class above.
  fake_machine::TangentialToolModel& Machine() {
    return *dynamic_cast<fake_machine::TangentialToolModel*>(this->machine.Family());
  }
  // The firmware the machine reports: (hi, lo) words of the short form.
  void SetFirmware(uint16_t hi, uint16_t lo) {
    // The low word goes before the high word, each with its high byte first: SetFirmware(8030, 0)
    // ends in 00 00 1F 5E.
    this->machine.SetReply(0x12, {0x00, 0x03, static_cast<uint8_t>(lo >> 8), static_cast<uint8_t>(lo),
                                  static_cast<uint8_t>(hi >> 8), static_cast<uint8_t>(hi)});
  }
  std::vector<MaterialSizeSent> MaterialSizes() const { return MaterialSizesSent(this->Requests()); }
};

using LirretFixture = SingleClampFixture<LirretDevice, nm::LIRRET_MT>;
using LirretXlFixture = SingleClampFixture<LirretXlDevice, nm::LIRRETXL_MT>;

TEST_F(LirretFixture, GreetsWithAnAnimationFromFirmwareEightPointZeroThree) {
  // The same device is opened twice, so the second open has to go by the new firmware and not by
  // the 8020 it met first.
  for (const auto& [hi, greeted] : {std::pair<uint16_t, bool>{8020, false}, {8030, true}}) {
    SCOPED_TRACE(hi);
    SetFirmware(hi, 0);
    ClearObservations();
    ASSERT_EQ(device->Open(), nb::kSuccess);
    EXPECT_EQ(Machine().Animations(), greeted ? Bytes{6} : Bytes{}) << hi;
    // The tangential family's own initialisation ran: error cleared, value count learnt.
    EXPECT_TRUE(device->PersistentValueCountKnown());
    EXPECT_EQ(device->PersistentValueCount(), 528);
  }
}

// Firmware 8030 is needed for the greeting to be sent at all. A hundred dropped replies outlast
// the retries, and the unanswered 0x79 fails the whole open.
TEST_F(LirretFixture, AGreetingTheMachineDoesNotAnswerFailsTheOpen) {
  SetFirmware(8030, 0);
  machine.DropNextReplies(100, 0x79);
  EXPECT_EQ(device->Open(), nb::kCriticalError);
}

TEST_F(LirretFixture, ToolSettingsWidenNarrowMaterialAndSendTheMachineState) {
  NativeModel::PBSize size;
  size.set_width(3.0);
  size.set_height(12.0);
  nb::PBToolInfo tool;
  tool.set_tool(nm::DRAG_KNIFE_TT);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_CARD_MAT, false, 0, false), nb::kSuccess);
  // The caller's size is widened in place, from 3.0 to 4.8. The comparison is with the double 4.8,
  // so a value that had passed through a float would not match; only the request carries 4.8f.
  EXPECT_EQ(size.width(), 4.8);
  EXPECT_EQ(MaterialSizes(), (std::vector<MaterialSizeSent>{{2, 4.8f, 12.0f}})) << "a card mat, widened";
  EXPECT_EQ(Opcodes(), (Bytes{0x11, 0x30, 0x31, 0x3E}));
  // Head 0 whatever the tool rules say; 4.8 inches start into the fifth.
  const Bytes state = Requests().at(1);
  EXPECT_EQ(Bytes(state.begin(), state.begin() + 11), (Bytes{0x30, 0x08, 0, 0, 5, 12, 0, 0, 0, 0, 3}));
  EXPECT_EQ(device->ToolSettings().loaded_tool(), nm::DRAG_KNIFE_TT);
}

TEST_F(LirretXlFixture, ToolSettingsWidenMaterialToNineInches) {
  NativeModel::PBSize size;
  size.set_width(8.5);
  size.set_height(24.0);
  nb::PBToolInfo tool;
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kSuccess);
  EXPECT_EQ(size.width(), 9.0);
  EXPECT_EQ(MaterialSizes(), (std::vector<MaterialSizeSent>{{0, 9.0f, 24.0f}}));
  // The width byte is rounded up only from a fraction: 9.0 stays 9, where 4.8 became 5 on the
  // narrow machine.
  EXPECT_EQ(Requests().at(1).at(4), 9);
}

TEST_F(LirretFixture, ToolSettingsStopAtTheFirstFailure) {
  NativeModel::PBSize size;
  size.set_width(6.0);
  size.set_height(12.0);
  nb::PBToolInfo tool;
  machine.DropNextReplies(100, 0x31);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kCriticalError);
  EXPECT_EQ(Opcodes().back(), 0x31);  // the full tool state never went out

  // Without this callback the call ends in kNotSupported, which a caller can tell from the
  // kCriticalError of a machine that fell silent.
  UpdateDeviceServices([](DeviceServices& services) { services.computeToolMotionSettings = nullptr; });
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kNotSupported);
}

// The material size comes first: one the machine never took leaves the tool settings
// unsent.
TEST_F(LirretFixture, AMaterialSizeTheMachineNeverTookEndsTheToolSettings) {
  NativeModel::PBSize size;
  size.set_width(6.0);
  size.set_height(12.0);
  nb::PBToolInfo tool;
  machine.DropNextReplies(100, 0x11);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kDeviceNotOpen);
  // The loop below would pass on an empty list, so first make sure the size was sent. It checks
  // each opcode instead of a count because an unanswered request may be repeated.
  ASSERT_FALSE(Opcodes().empty());
  for (const uint8_t opcode : Opcodes()) EXPECT_EQ(opcode, 0x11);
}

// With no job there is nothing to take a length from, so the call returns 0 and sends nothing.
// With one, its material length becomes the height, 20.0 here, beside the machine's own width.
TEST_F(LirretFixture, MaterialSensingSizesTheMaterialThenSwitchesTheSensor) {
  EXPECT_EQ(device->PrepareMaterialSensing(nullptr, nb::MAT_MODE_NORMAL_MAT), 0);
  EXPECT_TRUE(Requests().empty());

  RecordingJob interaction;
  interaction.materialLength = 20.0;
  EXPECT_EQ(device->PrepareMaterialSensing(&interaction, nb::MAT_MODE_MAT_LESS), nb::kSuccess);
  EXPECT_EQ(MaterialSizes(), (std::vector<MaterialSizeSent>{{1, 4.8f, 20.0f}}));
  EXPECT_EQ(Opcodes(), (Bytes{0x11, 0xED})) << "the size, then the sensor on";
  EXPECT_EQ(device->EndMaterialSensing(), nb::kSuccess);
  EXPECT_EQ(Machine().SensorSwitches(), (Bytes{2, 1}));

  // The size is still answered and only the sensor switch is lost, yet preparing fails as a whole.
  // The running flag is then restored so that the second failure comes from the machine's silence
  // and not from a stopped bridge.
  machine.DropNextReplies(100, 0xED);
  EXPECT_EQ(device->PrepareMaterialSensing(&interaction, nb::MAT_MODE_NORMAL_MAT), nb::kDeviceNotOpen);
  InstallRunningFlag(true);  // the channel stopped the bridge when the machine fell silent
  EXPECT_EQ(device->EndMaterialSensing(), nb::kDeviceNotOpen);
}

TEST_F(LirretXlFixture, MaterialSensingUsesTheWideWidth) {
  RecordingJob interaction;
  EXPECT_EQ(device->PrepareMaterialSensing(&interaction, nb::MAT_MODE_NORMAL_MAT), nb::kSuccess);
  ASSERT_EQ(MaterialSizes().size(), 1u);
  EXPECT_EQ(MaterialSizes()[0].width, 9.0f);
}

TEST_F(LirretFixture, EveryErrorIsGradedWhateverTheFirmwareOrTool) {
  struct Case {
    int32_t error;
    uint8_t severity;
    bool motor;
  };
  // From this firmware on the channel lets a status with an error through.
  device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(8030);
  // An error in the 0x60 status triggers a second request, 0x0B, for its severity. Error 54 also
  // counts as a motor error, while 17 does not.
  for (const Case& c : {Case{17, 3, false}, Case{54, 1, true}}) {
    SCOPED_TRACE(c.error);
    machine.Model().SetMachineError(c.error);
    Machine().SetSeverity(c.severity);
    ClearObservations();
    device->RefreshMachineStatus();
    EXPECT_TRUE(device->IsErrorReported());
    EXPECT_EQ(device->HasMotorError(), c.motor);
    EXPECT_EQ(device->ErrorSeverity(), static_cast<nb::PBSeverity>(c.severity));
    EXPECT_EQ(Opcodes(), (Bytes{0x60, 0x0B}));
  }
  // With the error gone, the next refresh must drop the reported flag and skip the severity
  // request, leaving 0x60 alone.
  machine.Model().SetMachineError(0);
  ClearObservations();
  device->RefreshMachineStatus();
  EXPECT_FALSE(device->IsErrorReported());
  EXPECT_EQ(Opcodes(), (Bytes{0x60}));
}

// The length arrives with the status reply, so the command has to execute before it is read.
// CreateCommand returns a general command type, hence the cast to the status interface.
TEST_F(LirretFixture, StatusCarriesTheMatLength) {
  Machine().SetMatLength(500);
  auto command = device->CreateCommand(9);
  ASSERT_TRUE(command->Execute());
  EXPECT_EQ(dynamic_cast<IReadMachineStatus*>(command.get())->GetMatLength(), 500);
}

}  // namespace
