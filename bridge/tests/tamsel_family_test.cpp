// The large-format machine and its command set: request bytes, reply reading, the
// external-memory blocks, and the device against the fake machine in its large-format
// mode, the loading module's steps stood in for by test entries.
#include <gtest/gtest.h>

#include <functional>

#include "DeviceFixture.h"
#include "RecordingJob.h"
#include "TangentialFamilyTests.h"
#include "device/CommandError.h"
#include "device/DeviceOperations.h"
#include "device/RequestBytes.h"
#include "device/behaviors/CleaningBehaviors.h"
#include "device/lirret_/EnableSensorMaterial.h"
#include "device/orvida_/OrvidaGetMachineStatusCommand.h"
#include "device/tamsel_/SetMachineModeCommand.h"
#include "device/tamsel_/TamselDevice.h"
#include "device/tamsel_/TamselExecuteExternalMemoryCommand.h"
#include "device/tamsel_/TamselFindPinchArmsCommand.h"
#include "device/tamsel_/TamselGetFanSettingsCommand.h"
#include "device/tamsel_/TamselHomeAxisCommand.h"
#include "device/tamsel_/TamselLoadCommand.h"
#include "device/tamsel_/TamselReadExternalMemoryStatus.h"
#include "device/tamsel_/TamselReadMinMaxCutPositionCommand.h"
#include "device/tamsel_/TamselReadSensorStatesCommand.h"
#include "device/tamsel_/TamselSetFanSettingsCommand.h"
#include "device/tamsel_/TamselSetMaterialBorderCommand.h"
#include "device/tamsel_/TamselSetRequiredSensorStatesCommand.h"
#include "device/tamsel_/TamselWriteToExternalMemoryCommand.h"
#include "device/zubrin_/ZubrinDevice.h"
#include "fake_machine/TamselModel.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;
namespace bh = brivex::devices::behaviors;

namespace {

using Bytes = std::vector<uint8_t>;

// The payload padded with zeros to the 62 bytes most of these requests take.
Bytes PaddedPayload(Bytes payload, size_t length = 62) {
  // A resize also cuts, so the result has exactly the given length even for a longer payload.
  payload.resize(length, 0x00);
  return payload;
}

// Builds each request without sending it and compares the complete frame, so a wrong padding
// length fails just as a wrong field does.
TEST(TamselCommands, RequestsCarryTheirFields) {
  TamselDevice device;
  // After the opcode come three flags saying which values are given, then the speed in percent,
  // then hours, minutes and seconds for each time. 1.5 is limited to 100 and -0.2 to 0. 1,000,000
  // s is 277 h 46 min 40 s, and 277 - 256 leaves 21 in the hour byte.
  auto fans = [&](std::optional<float> speed, std::optional<int64_t> first, std::optional<int64_t> second) {
    TamselSetFanSettingsCommand command(&device);
    command.speed = speed;
    command.materialAbsentSeconds = first;
    command.inactivitySeconds = second;
    return command.BuildRequest();
  };
  auto mode = [&] {
    SetMachineModeCommand command(&device);
    // Only the mode and the sub-mode are set, so the expected bytes also pin down the command's
    // defaults for everything else.
    command.mode = 4;
    command.subMode = 1;
    return command.BuildRequest();
  };
  auto border = [&] {
    TamselSetMaterialBorderCommand command(&device);
    command.borders = {0, 0, 0, 0, -0.8f, 0.0f, -0.75f, -0.75f};
    return command.BuildRequest();
  };
  auto required = [&] {
    TamselSetRequiredSensorStatesCommand command(&device);
    command.sensor = 3;
    command.required = 1;
    command.requiredState = 0;
    return command.BuildRequest();
  };
  struct Case {
    const char* name;
    std::function<Bytes()> build;
    Bytes payload;
  };
  const std::vector<Case> cases = {
      {"fans: speed limited to full, 3725 s as 1 h 2 min 5 s", [&] { return fans(1.5f, 3725, std::nullopt); },
       PaddedPayload({0x89, 1, 1, 0, 100, 1, 2, 5, 0, 0, 0})},
      {"fans: negative speed stops, 1 000 000 s keeps the low byte of 277 hours",
       [&] { return fans(-0.2f, std::nullopt, 1000000); }, PaddedPayload({0x89, 1, 0, 1, 0, 0, 0, 0, 21, 46, 40})},
      {"fans: nothing given", [&] { return fans(std::nullopt, std::nullopt, std::nullopt); }, PaddedPayload({0x89})},
      {"load", [&] { return TamselLoadCommand(&device).BuildRequest(); }, {0x84, 1, 0, 0}},
      {"home axis", [&] { return TamselHomeAxisCommand(&device, 2).BuildRequest(); }, {0xF0, 2}},
      {"machine mode with its default durations and parameter", mode,
       [] {
         // The float sits in the middle of the payload, so the three bytes behind it are added
         // afterwards: 7 + 4 + 3 = 14 bytes, then zeros up to 62.
         Bytes payload = WithFloats({0xD7, 4, 1, 0, 0, 2, 0}, {0.5f});
         payload.insert(payload.end(), {0, 0, 5});
         return PaddedPayload(payload);
       }()},
      {"border of the automatic cut-off", border,
       PaddedPayload(WithFloats({0x2D, 0}, {0, 0, 0, 0, -0.8f, 0.0f, -0.75f, -0.75f}))},
      {"required sensor state", required, PaddedPayload({0x2C, 3, 1, 0})},
      {"pinch arms between 0 and 26", [&] { return TamselFindPinchArmsCommand(&device).BuildRequest(); },
       PaddedPayload(WithFloats({0xC6, 0, 0, 0, 0}, {0.0f, 26.0f}), 29)},
      {"cut limits", [&] { return TamselReadMinMaxCutPositionCommand(&device).BuildRequest(); }, PaddedPayload({0xBE})},
      {"run the external memory", [&] { return TamselExecuteExternalMemoryCommand(&device).BuildRequest(); }, {0x46}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.build(), Frame(c.payload)) << c.name;
}

// Type 2 ends up as 1, which is also what a fresh command sends, while 3 is kept.
TEST(TamselCommands, LoadTypeTakesOnlyTheMachinesTwoTypes) {
  TamselDevice device;
  TamselLoadCommand load(&device);
  load.SetMode(2);
  EXPECT_EQ(load.Mode(), 1);
  load.SetMode(3);
  EXPECT_EQ(load.Mode(), 3);
  load.ProcessResponse(Frame({0x01}));
  EXPECT_TRUE(load.acknowledged);
  // The acknowledgement is set anew by each reply: after the accepted 0x01, a reply starting with
  // 0x00 takes it back.
  load.ProcessResponse(Frame({0x00, 0x84}));
  EXPECT_FALSE(load.acknowledged);
}

// Feeds replies straight into the commands, with no machine involved. Most commands first get a
// reply that is just too short or has a wrong length byte and must keep their old values, then one
// that is accepted. When a reply layout changes, both sides of the limit need to move together.
TEST(TamselCommands, RepliesAreReadOnlyWhenTheyEchoAndAreLongEnough) {
  TamselDevice device;

  // One echo byte and ten records of five bytes, an ignored byte and a big-endian number, make 51
  // bytes. Record 7 carries 812 and the others 0 or 1 by parity, so a shifted or swapped record
  // shows up.
  Bytes sensors{0xE1};
  for (uint32_t record = 0; record < 10; ++record) {
    sensors.push_back(0xAA);  // ignored
    AppendBigEndian32(sensors, record == 7 ? 812 : record % 2);
  }
  TamselReadSensorStatesCommand states(&device);
  states.ProcessResponse(Frame(Bytes(sensors.begin(), sensors.end() - 1)));  // 50 bytes
  EXPECT_FALSE(states.valid);
  nb::PBReadEdgeSensorCommand results;
  // Copying from a command without a valid reply adds no records, which is why the same message
  // can be filled below and still hold exactly ten.
  states.CopyResults(results);
  EXPECT_EQ(results.results_size(), 0);
  states.ProcessResponse(Frame(sensors));
  ASSERT_TRUE(states.valid);
  states.CopyResults(results);
  ASSERT_EQ(results.results_size(), 10);
  for (int record = 0; record < 10; ++record) {
    EXPECT_EQ(results.results(record).order_number(), record);
    EXPECT_EQ(results.results(record).result(), record == 7 ? 812 : record % 2) << record;
    // The flag belongs to record 6 alone, although the large reading is in record 7; the two
    // positions are not meant to match.
    EXPECT_EQ(results.results(record).is_digital_or_analog(), record == 6) << record;
  }

  TamselReadMinMaxCutPositionCommand limits(&device);
  // All four floats are present both times. Only the byte after the echo differs: it must give
  // their length, 4 x 4 = 16, and 15 is rejected.
  limits.ProcessResponse(Frame(WithFloats({0xBE, 15}, {1, 2, 3, 4})));
  EXPECT_FALSE(limits.valid);
  limits.ProcessResponse(Frame(WithFloats({0xBE, 16}, {1, 2, 3, 4})));
  EXPECT_TRUE(limits.valid);
  EXPECT_EQ(limits.positions, (std::array<float, 4>{1, 2, 3, 4}));

  SetMachineModeCommand modeZero(&device);
  // With the mode left unset a bare echo is enough for acceptance, but status stays false. The
  // reply for mode 4 repeats the mode after the echo, and its final 1 sets status.
  modeZero.ProcessResponse(Frame({0xD7}));  // only the echo
  EXPECT_TRUE(modeZero.modeAccepted);
  EXPECT_FALSE(modeZero.status);
  SetMachineModeCommand modeFour(&device);
  modeFour.mode = 4;
  modeFour.ProcessResponse(Frame({0xD7, 4, 0, 1}));
  EXPECT_TRUE(modeFour.modeAccepted);
  EXPECT_TRUE(modeFour.status);

  TamselGetFanSettingsCommand fans(&device);
  // Eight bytes are needed, so this reply leaves the speed at 0. In the full one, 50 percent
  // becomes 0.5, 1 h 2 min 5 s becomes 3600 + 120 + 5 = 3725, and 0 h 30 min 0 s becomes 1800.
  fans.ProcessResponse(Frame({0x8A, 50, 1, 2, 5, 0, 30}));  // seven bytes: kept
  EXPECT_EQ(fans.speed, 0.0f);
  fans.ProcessResponse(Frame({0x8A, 50, 1, 2, 5, 0, 30, 0}));
  EXPECT_EQ(fans.speed, 0.5f);
  EXPECT_EQ(fans.materialAbsentSeconds, 3725);
  EXPECT_EQ(fans.inactivitySeconds, 1800);

  TamselFindPinchArmsCommand arms(&device);
  // Five leading bytes, two big-endian numbers and zeros up to 29 bytes. The first attempt drops
  // the last zero: both numbers are complete in it, yet the reply is refused for its length.
  Bytes armsReply{0xC6, 0, 0, 0, 0};
  AppendBigEndian32(armsReply, 1200);
  AppendBigEndian32(armsReply, 23800);
  armsReply.resize(29, 0x00);
  arms.ProcessResponse(Frame(Bytes(armsReply.begin(), armsReply.end() - 1)));
  EXPECT_EQ(arms.first, 0);
  arms.ProcessResponse(Frame(armsReply));
  EXPECT_EQ(arms.first, 1200);
  EXPECT_EQ(arms.second, 23800);

  TamselReadExternalMemoryStatus status(&device);
  // The echo must be followed by a status byte and a four-byte big-endian value. With the last
  // byte added, 1 is the status and 0, 0, 0, 5 is the value 5.
  status.ProcessResponse(Frame({0x47, 1, 0, 0, 0}));  // four further bytes: not enough
  EXPECT_EQ(status.status, 0);
  status.ProcessResponse(Frame({0x47, 1, 0, 0, 0, 5}));
  EXPECT_EQ(status.status, 1);
  EXPECT_EQ(status.value, 5u);

  TamselSetRequiredSensorStatesCommand required(&device);
  EXPECT_NO_THROW(required.ProcessResponse(Frame({0x00})));
  // An empty reply and a refusal both throw, with different texts. ADD_FAILURE right after the
  // call makes the test fail if nothing is thrown.
  try {
    required.ProcessResponse(Frame({}));
    ADD_FAILURE() << "no reply accepted";
  } catch (const CommandError& error) {
    EXPECT_STREQ(error.what(), "SET REQUIRED STATES COMMAND NOT PRESENT");
  }
  try {
    required.ProcessResponse(Frame({0x01}));
    ADD_FAILURE() << "refusal accepted";
  } catch (const CommandError& error) {
    EXPECT_STREQ(error.what(), "SET REQUIRED STATES COMMAND NACKED, NOT SET UP CORRECTLY");
  }
}

// Covers the life of one block: filling up, the padded request, being emptied by the machine's
// echo, and the closing block.
TEST(TamselCommands, ExternalMemoryBlocksFillAtOneHundredAndTwelvePoints) {
  TamselDevice device;
  TamselWriteToExternalMemoryCommand write(&device);
  EXPECT_FALSE(write.HasPayload());
  write.AddNoneRecord();
  nb::PBDrawVector vector;
  vector.set_cut_type(nb::DVT_NONE);
  vector.mutable_point()->set_x(72.0);
  vector.mutable_point()->set_y(-36.0);
  for (int point = 1; point <= 112; ++point) {
    // The 112th point returns false but is still stored. False therefore means that the block is
    // full and must be sent now, not that the point has to be added again.
    EXPECT_EQ(write.AddPoint(vector), point < 112) << point;
  }
  // The opcode, the leading record and 112 points of nine bytes each give 1 + 9 + 1008 = 1018
  // bytes. The first real point thus starts at offset 10: 72 / 72 = 1.0 is 0x3F800000 and -36 / 72
  // = -0.5 is 0xBF000000, lowest byte first.
  EXPECT_EQ(write.Block().size(), 1u + 9 + 112 * 9);
  // x / 72 and y / 72 as little-endian floats.
  EXPECT_EQ(Bytes(write.Block().begin() + 10, write.Block().begin() + 19),
            (Bytes{8, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xBF}));
  const Bytes request = write.BuildRequest();
  // The 1018 bytes are padded to 1024, and the two bytes in front hold that length, high byte
  // first: 0x0400.
  EXPECT_EQ(request.size(), 2u + 1024);
  EXPECT_EQ(Bytes(request.begin(), request.begin() + 3), (Bytes{0x04, 0x00, 0x45}));

  // The echoed opcode empties the block, so the same command object can take the next points.
  write.ProcessResponse(Frame({0x45}));
  EXPECT_FALSE(write.HasPayload());
  write.SetLast();
  const Bytes last = write.BuildRequest();
  // The closing block has 255 where a record's type would be, followed by zeros.
  EXPECT_EQ(Bytes(last.begin() + 2, last.begin() + 13), (Bytes{0x45, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(write.BuildRequest(), last);  // a retry sends the same block
}

// Uses a bare device with no transport opened, so what is checked here comes from the device
// object itself.
TEST(TamselDevices, IdentityAndCommandFactory) {
  TamselDevice device;
  EXPECT_EQ(device.MachineType(), nm::TAMSEL_MT);
  EXPECT_EQ(device.Record().device_type_bt(), nm::TAMSEL_MT);
  EXPECT_EQ(device.Record().device_type(), "Tamsel");
  EXPECT_EQ(device.Record().available_head_types(), nm::CLAMP_A_B_AHT);
  EXPECT_EQ(device.GetToolState(), nm::NONE_TT);
  const std::vector<std::pair<int, CommandType>> ids = {{1, 0x84},  {43, 0xF0}, {48, 0xE1}, {49, 0xC6},
                                                        {50, 0x89}, {51, 0x8A}, {52, 0xBE}, {53, 0xD7},
                                                        {54, 0x2D}, {55, 0x2C}, {9, 0x60},  {47, 0xA4}};
  for (const auto& [id, opcode] : ids) EXPECT_EQ(device.CreateCommand(id)->CommandId(), opcode) << id;
  // The commands must also offer these interfaces, because callers get a general command from the
  // factory and cast it, as CommandsAgainstTheMachine does for id 48.
  EXPECT_NE(dynamic_cast<ILoadMat*>(device.CreateCommand(1).get()), nullptr);
  EXPECT_NE(dynamic_cast<IReadSensorStates*>(device.CreateCommand(48).get()), nullptr);
  // The tool code is read through the base table; the machine is not asked.
  EXPECT_EQ(device.SelectToolState(8), nm::PERFORATION_WHEEL_TT);
}

// Joins the device to a fake machine of the same family, with the transport open, fixed tool rules
// and one known setting for the tangential blade, the tool that the tool-settings test applies.
class TamselFixture : public DeviceFixtureOf<TamselDevice, 2, fake_machine::MachineFamily::kTamsel, nm::TAMSEL_MT> {
 protected:
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
    InstallFixedToolRules(3);
    nb::PBToolSetting setting;
    setting.set_tool(nm::TANGENTIAL_BLADE_TT);
    *device->ToolSettings().add_known_settings() = setting;
  }
  // The cast holds because the fixture's template argument picks the kTamsel family; with another
  // family it would give null.
  fake_machine::TamselModel& Machine() { return *dynamic_cast<fake_machine::TamselModel*>(machine.Family()); }
};

// Follows the whole sequence by its opcodes. The border (0x2D) goes first and the other three
// commands follow only once the machine has taken it.
TEST_F(TamselFixture, ToolSettingsKeepTheSizeAndSetTheCutoffBorder) {
  NativeModel::PBSize size;
  size.set_width(3.0);
  size.set_height(12.0);
  nb::PBToolInfo tool;
  tool.set_tool(nm::TANGENTIAL_BLADE_TT);
  tool.set_line(nm::AUTO_CUTOFF_TYPE);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kSuccess);
  EXPECT_EQ(size.width(), 3.0);
  EXPECT_TRUE(MaterialSizesSent(Requests()).empty()) << "the large-format machine sizes nothing here";
  EXPECT_EQ(Opcodes(), (Bytes{0x2D, 0x30, 0x31, 0x3E}));
  EXPECT_EQ(Machine().Border(), (std::array<float, 8>{0, 0, 0, 0, -0.8f, 0.0f, -0.75f, -0.75f}));
  // The tool rules' head goes with the state; 3 inches stay 3.
  const Bytes state = Requests().at(1);
  EXPECT_EQ(Bytes(state.begin(), state.begin() + 6), (Bytes{0x30, 0x09, 0, 0, 3, 12}));

  // A border the machine does not take ends the sequence with 0.
  ClearObservations();
  // The count is far above a single send, so repeated attempts stay unanswered too. 0x2D as the
  // last opcode then shows that the sequence stopped there.
  machine.DropNextReplies(100, 0x2D);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), 0);
  EXPECT_EQ(Opcodes().back(), 0x2D);

  ClearObservations();
  InstallRunningFlag(true);  // the channel stopped the bridge when the machine fell silent
  tool.set_line(nm::CUT_ART_TYPE);
  // 0x3E is the last command of the sequence above. Silence there gives kCriticalError, unlike the
  // 0 returned for an unanswered border.
  machine.DropNextReplies(100, 0x3E);
  EXPECT_EQ(device->ApplyToolSettings(size, tool, nb::MAT_MODE_NORMAL_MAT, false, 0, false), nb::kCriticalError);
}

TEST_F(TamselFixture, MaterialSensingSwitchesTheSensorOn) {
  // Without an interaction the call returns 0 and switches nothing: the machine has recorded just
  // one switch, value 2, after the second call.
  EXPECT_EQ(device->PrepareMaterialSensing(nullptr, nb::MAT_MODE_NORMAL_MAT), 0);
  RecordingJob interaction;
  EXPECT_EQ(device->PrepareMaterialSensing(&interaction, nb::MAT_MODE_NORMAL_MAT), nb::kSuccess);
  EXPECT_EQ(Machine().SensorSwitches(), Bytes{2});
  machine.DropNextReplies(100, 0xED);
  EXPECT_EQ(device->PrepareMaterialSensing(&interaction, nb::MAT_MODE_NORMAL_MAT), nb::kCriticalError);
}

// Runs commands through the open transport, so that request, fake machine and reply reading are
// tested together, where the tests above fed in replies by hand.
TEST_F(TamselFixture, CommandsAgainstTheMachine) {
  auto sensors = device->CreateCommand(48);
  ASSERT_TRUE(sensors->Execute());
  nb::PBReadEdgeSensorCommand results;
  dynamic_cast<IReadSensorStates*>(sensors.get())->CopyResults(results);
  ASSERT_EQ(results.results_size(), 10);
  EXPECT_EQ(results.results(7).result(), 812);

  TamselFindPinchArmsCommand arms(device.get());
  ASSERT_TRUE(arms.Execute());
  EXPECT_EQ(arms.second, 23800);

  SetMachineModeCommand mode(device.get());
  mode.mode = 4;
  ASSERT_TRUE(mode.Execute());
  EXPECT_TRUE(mode.modeAccepted);
  EXPECT_EQ(Machine().MachineModes(), std::vector<int32_t>{4});

  TamselSetRequiredSensorStatesCommand required(device.get());
  EXPECT_TRUE(required.Execute());
  Machine().SetRefuseRequiredStates(true);
  // ProcessResponse reports problems by throwing, but Execute has to turn a refusal into false; an
  // escaping exception would fail this test.
  EXPECT_FALSE(required.Execute());
}

// Both large-format classes load and unload a mat with the family's load command: the
// unload type, the caller's mode, whatever the machine answers about material; only a
// command the machine never answers fails.
template <typename Device>
class LargeFormatMatLoad : public DeviceFixtureOf<Device, 2, fake_machine::MachineFamily::kTamsel, Device::kType> {};

// The fixture template reads the machine type from Device::kType at compile time, so each device
// is wrapped in a class that adds it.
struct LargeFormatTamsel : TamselDevice {
  static constexpr int kType = nm::TAMSEL_MT;
};
struct LargeFormatZubrin : ZubrinDevice {
  static constexpr int kType = nm::ZUBRIN_MT;
};
using LargeFormatDevices = ::testing::Types<LargeFormatTamsel, LargeFormatZubrin>;
TYPED_TEST_SUITE(LargeFormatMatLoad, LargeFormatDevices);

// Runs once for each of the two device classes. The mat is inserted first, so the first call has
// something to feed out and the second finds nothing left.
TYPED_TEST(LargeFormatMatLoad, UnloadsWithTheFamilysLoadCommand) {
  this->OpenTransport();
  this->machine.Model().InsertMat();
  EXPECT_EQ(DeviceLoadMat(0), nb::kSuccess);
  EXPECT_FALSE(this->machine.Model().MatLoaded()) << "the mat was fed out";
  EXPECT_EQ(DeviceLoadMat(1), nb::kSuccess) << "nothing left to unload is no failure";
  // The second byte is the unload type 3 in both requests, and the third is the mode passed to
  // DeviceLoadMat, 0 and then 1.
  EXPECT_EQ(this->Requests(), (std::vector<Bytes>{{0x84, 0x03, 0x00, 0x00}, {0x84, 0x03, 0x01, 0x00}}));

  this->machine.DropNextReplies(100, 0x84);
  EXPECT_EQ(DeviceLoadMat(0), nb::kInvalidCommand);
  // Sets the running flag again after the machine's silence, so the stopped state is not left
  // behind.
  InstallRunningFlag(true);
}

// The cleaning behaviour reaches the machine's modes through the family's own command:
// start, a poll the machine answers as running, stop.
TEST_F(TamselFixture, FullCleaningRunsTheMachinesCleaningModes) {
  RecordingJob interaction;
  bh::full_cleaning_behavior cleaning;
  EXPECT_EQ(cleaning.StartCleaning(interaction, *device), nb::kSuccess);
  // The poll sends the cleaning mode once more and reads the answer as running, which is why the
  // machine records 1 for the start, 1 for the poll and 0 for the stop.
  const bh::CleaningPoll poll = cleaning.PollCleaning(interaction, *device);
  EXPECT_EQ(poll.result, nb::kSuccess);
  EXPECT_EQ(poll.state, bh::CleaningPoll::kRunning);
  EXPECT_EQ(cleaning.StopCleaning(interaction, *device), nb::kSuccess);
  EXPECT_EQ(Machine().MachineModes(), (std::vector<int32_t>{1, 1, 0}));
}

// Follows the calling order that a plan needs: fill and send blocks, send the remainder, send the
// closing block, start the run, then read the status.
TEST_F(TamselFixture, APlanStreamsIntoTheExternalMemory) {
  TamselWriteToExternalMemoryCommand write(device.get());
  write.AddNoneRecord();
  nb::PBDrawVector vector;
  vector.set_cut_type(nb::DVT_LINE_TO);
  for (int point = 0; point < 150; ++point) {
    vector.mutable_point()->set_x(72.0 * (point + 1));
    vector.mutable_point()->set_y(36.0);
    // False comes with the point that fills the block. That point is already stored, so the block
    // is sent and the loop goes on with the next one.
    if (!write.AddPoint(vector)) {
      ASSERT_TRUE(write.Execute());
    }
  }
  // After the full block of 112, 38 of the 150 points remain. The check matters for counts such as
  // 112 or 224, where nothing would be left to send.
  if (write.HasPayload()) {
    ASSERT_TRUE(write.Execute());
  }
  write.SetLast();
  ASSERT_TRUE(write.Execute());
  TamselExecuteExternalMemoryCommand run(device.get());
  ASSERT_TRUE(run.Execute());
  TamselReadExternalMemoryStatus status(device.get());
  ASSERT_TRUE(status.Execute());

  // One full block, one with the remaining 38 points and the closing block make three.
  EXPECT_EQ(Machine().MemoryBlocks(), 3);
  EXPECT_TRUE(Machine().MemoryClosed());
  const auto records = Machine().MemoryRecords();
  // The leading record and 150 points; the closing block adds no record.
  ASSERT_EQ(records.size(), 151u);
  EXPECT_EQ(records[0].type, nb::DVT_NONE);
  // The last point was given as 72 x 150 and 36, so dividing by 72 leaves 150 and 0.5.
  EXPECT_EQ(records[150].x, 150.0f);
  EXPECT_EQ(records[150].y, 0.5f);
  EXPECT_EQ(status.status, 1);
  // The reported value equals the number of records stored, including the leading one.
  EXPECT_EQ(status.value, 151u);
}

}  // namespace
