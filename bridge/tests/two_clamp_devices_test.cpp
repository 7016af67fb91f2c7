// The two-clamp tangential-tool machines (Brelloc, type 14; Quorvin, type 15) as the
// factory makes them: their identity and default tables, the family's commands, and
// against the fake machine the type-dependent calibration probe and initialisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "DeviceFixture.h"
#include "RecordingJob.h"
#include "TangentialFamilyTests.h"
#include "base/BridgeRunning.h"
#include "device/DefaultToolTables.h"
#include "device/RequestBytes.h"
#include "device/brelloc_/BrellocDevice.h"
#include "device/brelloc_/QuorvinDevice.h"
#include "device/lirret_/ReadEdgeSensorCommand.h"
#include "device/operations/DeviceFactory.h"
#include "device/operations/DeviceListRefresh.h"
#include "device/orvida_/OrvidaGetMachineStatusCommand.h"
#include "device/orvida_/OrvidaHomeThetaCommand.h"
#include "device/tamsel_/SetMachineModeCommand.h"
#include "fake_machine/TangentialToolModel.h"

namespace nb = NativeModel::Bridge;
namespace nm = NativeModel;

namespace {

using Bytes = std::vector<uint8_t>;

// The two machine classes are checked at three levels. Devices made by the factory from a USB
// record are inspected for class, identity, tables and commands. A recording subclass replaces the
// loading steps with scripted ones, so the decisions of LoadMaterial and PrepareMaterialSensing
// show up as a list of calls. Fixtures with a fake machine then check the requests sent and how
// replies, or their absence, change the result. The bridge's running flag is shared by the loading
// tests and has to be raised again after a test lowers it.
std::shared_ptr<BrivexDevice> DeviceFromFactory(int machineType) {
  nb::PBBrivexDeviceSerialized record;
  record.set_key("USB: /dev/ttyACM3");
  record.set_connection_type(nb::USB_CT);
  record.set_device_type_enum(static_cast<nm::PBMachineType>(machineType));
  record.set_device_type_bt(static_cast<nm::PBMachineType>(machineType));
  return CreateDeviceForRecord(record);
}

// A null device gives false as well, since casting a null pointer yields null. Being a plain
// function for each class, it can be stored in the case tables as a pointer.
template <typename Device>
bool IsA(const std::shared_ptr<BrivexDevice>& device) {
  return dynamic_cast<Device*>(device.get()) != nullptr;
}

TEST(TwoClampDevices, TheFactoryMakesEachWithItsIdentityAndTables) {
  struct Case {
    int machineType;
    const char* deviceType;
    bool (*isClass)(const std::shared_ptr<BrivexDevice>&);
  };
  for (const Case& c : std::vector<Case>{{nm::BRELLOC_MT, "Brelloc", &IsA<BrellocDevice>},
                                         {nm::QUORVIN_MT, "Quorvin", &IsA<QuorvinDevice>}}) {
    const std::shared_ptr<BrivexDevice> device = DeviceFromFactory(c.machineType);
    // Stops the test if the factory made nothing or another class, before the device is
    // dereferenced below.
    ASSERT_TRUE(c.isClass(device)) << c.deviceType;
    const nb::PBBrivexDeviceSerialized& record = device->Record();
    EXPECT_EQ(record.device_type_enum(), c.machineType);
    EXPECT_EQ(record.device_type_bt(), c.machineType);
    EXPECT_EQ(record.device_type(), c.deviceType);
    EXPECT_EQ(record.available_head_types(), nm::CLAMP_A_B_AHT);
    EXPECT_EQ(device->GetToolState(), nm::NONE_TT);
    EXPECT_FALSE(device->BootloaderProbed());
    EXPECT_EQ(device->MaxPackedCommands(), 56) << "the family's packing";

    nb::PBSpeedSettingsZTS expected;
    // The expected rows come from the same default function with the same machine type, so this
    // checks that the device was given its own type's table, not what the values are.
    FillDefaultSpeedGroups(expected, c.machineType);
    EXPECT_EQ(device->SpeedSettings().known_speed_groups_size(), expected.known_speed_groups_size());
    for (int i = 0; i < expected.known_speed_groups_size(); ++i) {
      // Comparing the serialised text covers all the fields of a row at once, without naming them.
      EXPECT_EQ(device->SpeedSettings().known_speed_groups(i).SerializeAsString(),
                expected.known_speed_groups(i).SerializeAsString())
          << c.deviceType << " row " << i;
    }
    // The family's constructor and this one both ask for the defaults; the host sees
    // each tool once.
    nb::PBToolSettingsZTS once;
    AddDefaultToolSettings(once);
    EXPECT_EQ(device->ToolSettings().known_settings_size(), once.known_settings_size()) << c.deviceType;
    EXPECT_EQ(device->ToolSettings().current_setting().tool(), nm::DRAG_KNIFE_TT);

    // The family's own commands, the base protocol's for the rest.
    EXPECT_NE(dynamic_cast<OrvidaGetMachineStatusCommand*>(device->CreateCommand(9).get()), nullptr);
    EXPECT_NE(dynamic_cast<OrvidaHomeThetaCommand*>(device->CreateCommand(43).get()), nullptr);
    // A number for which the device makes no command gives a null pointer, so callers have to
    // check the result.
    EXPECT_EQ(device->CreateCommand(13), nullptr);
  }
}

using BrellocFixture = DeviceFixtureOf<BrellocDevice, 2>;
using QuorvinFixture = DeviceFixtureOf<QuorvinDevice, 2>;

// Only the Brelloc carries an engraving calibration; the others count as calibrated.
TEST_F(BrellocFixture, EngravingCountsAsCalibratedOnlyOnceStored) {
  // The transport has to be open before the probe, which reads the stored values from the machine.
  // With nothing stored yet, both flags stay false.
  OpenTransport();
  device->ProbeThetaCalibrationValues();
  EXPECT_FALSE(device->Record().rolling_blade_has_been_calibrated());
  EXPECT_FALSE(device->Record().knife_blade_has_been_calibrated());
  // The machine keeps its values as whole words, so a float is stored by its bit pattern. Both
  // values are in place before the second probe, which then sets both flags.
  machine.Model().SetStoredValue(212, FloatBits(0.02f));
  machine.Model().SetStoredValue(208, FloatBits(0.004f));
  device->ProbeThetaCalibrationValues();
  EXPECT_TRUE(device->Record().rolling_blade_has_been_calibrated());
  EXPECT_TRUE(device->Record().knife_blade_has_been_calibrated());
  EXPECT_EQ(device->GetToolState(), nm::NONE_TT) << "the probe puts the tool back";
}

TEST_F(QuorvinFixture, EngravingNeedsNoCalibration) {
  OpenTransport();
  device->ProbeThetaCalibrationValues();
  // No value has been stored, so this flag is set by the machine type alone, while the knife flag
  // still stays false.
  EXPECT_TRUE(device->Record().rolling_blade_has_been_calibrated());
  EXPECT_FALSE(device->Record().knife_blade_has_been_calibrated());
}

TEST_F(BrellocFixture, InitialisationClearsTheErrorAndLearnsTheValueCount) {
  OpenTransport();
  machine.SetReply(0x0A, {0x0A});
  // The count follows the opcode with its low byte first: 0x10 + 0x02 * 256 = 16 + 512 = 528.
  machine.SetReply(0xA4, {0xA4, 0x10, 0x02, 0x00, 0x00});
  EXPECT_EQ(device->Initialize(), nb::kSuccess);
  EXPECT_TRUE(device->PersistentValueCountKnown());
  EXPECT_EQ(device->PersistentValueCount(), 528);
  const std::vector<uint8_t> opcodes = Opcodes();
  const auto clear = std::find(opcodes.begin(), opcodes.end(), 0x0A);
  ASSERT_NE(clear, opcodes.end());
  // The search starts at the clear command, so a count read only before it would not be found.
  EXPECT_NE(std::find(clear, opcodes.end(), 0xA4), opcodes.end()) << "the count is read after the clear";
  EXPECT_EQ(device->Record().device_type_enum(), nm::BRELLOC_MT) << "no refinement changes the type";
}

TEST_F(BrellocFixture, AValueCountReplyItCannotReadFailsTheInitialisation) {
  OpenTransport();
  machine.SetReply(0x0A, {0x0A});
  machine.SetReply(0xA4, {0xA4, 0x10, 0x02});  // too short to hold the count
  // Two bytes after the opcode are not enough. The initialisation fails as a whole instead of
  // going on with a partial count, and the count stays unknown.
  EXPECT_EQ(device->Initialize(), nb::kCriticalError);
  EXPECT_FALSE(device->PersistentValueCountKnown());
}

// The sensor steps recorded, with scripted outcomes, in place of the sensor loading.
template <typename Base>
class RecordingSteps : public Base {
 public:
  // One text for each step, in the order taken, so comparing the whole list checks the order, the
  // number and the arguments of the calls together.
  std::vector<std::string> calls;
  std::vector<int> loadResults;  // taken in order; 1 once used up
  // The defaults let each step succeed, so a test sets only the outcome it is about.
  int parametersResult = nb::kSuccess;
  bool switchTaken = true;
  bool stopBridgeAfterLoad = false;

 protected:
  // Reports the material as loaded even when the scripted result is a failure, so tests of failing
  // loads must go by the returned code and not by this flag.
  int LoadWithSensors(bool& loaded, RunningJob* interaction, bool aligning, double length, double feedSpeed,
                      double feedAcceleration, nb::PBMatMode matMode) override {
    std::ostringstream call;
    // Flags and the mat mode print as numbers, and a length as 12 or 9.5 without trailing zeros.
    // The job is noted only as present or not, since its address differs from run to run.
    call << "load aligning=" << aligning << " length=" << length << " speed=" << feedSpeed
         << " accel=" << feedAcceleration << " mode=" << matMode << " interaction=" << (interaction != nullptr);
    calls.push_back(call.str());
    loaded = true;
    // The flag drops after the call is recorded but before it returns, so the caller meets a
    // stopped bridge straight after this load.
    if (stopBridgeAfterLoad) SetBridgeRunning(false);
    if (loadResults.empty()) return nb::kSuccess;
    // Results are used up from the front: with two entries the aligning load gets the first and
    // the full load the second.
    const int result = loadResults.front();
    loadResults.erase(loadResults.begin());
    return result;
  }
  // Only records what it was given; a scripted failure here lets a test see whether the sensor is
  // still switched on afterwards.
  int SendMaterialParameters(nb::PBMatMode matMode, float width, float height) override {
    std::ostringstream call;
    call << "parameters mode=" << matMode << " width=" << width << " height=" << height;
    calls.push_back(call.str());
    return parametersResult;
  }
  bool SwitchMaterialSensorOn() override {
    calls.push_back("sensor on");
    return switchTaken;
  }
};

class TwoClampLoads : public ::testing::Test {
 protected:
  // The running flag outlives a test, so it is raised before each one and again afterwards, as
  // some tests leave it lowered.
  void SetUp() override { InstallRunningFlag(true); }
  void TearDown() override { InstallRunningFlag(true); }
  RecordingJob interaction;
};

TEST_F(TwoClampLoads, FeedSettingsAndTheAligningLoad) {
  struct Case {
    const char* name;
    double speed;
    double acceleration;
    nb::PBMatMode mode;
    double length;
    std::vector<std::string> calls;
  };
  // Speed and acceleration count only as a pair: if either is 0, both fall back to 4 and 10, so 5
  // with 0 becomes 4 and 10. A matless load of 10 or more is preceded by an aligning load of
  // length 10, so 12 gives two calls and 9.5 gives one. With a normal or card mat even 24 is
  // loaded in one go.
  const std::vector<Case> cases = {
      {"no speed: the defaults, even with an acceleration",
       0,
       8,
       nb::MAT_MODE_NORMAL_MAT,
       12,
       {"load aligning=0 length=12 speed=4 accel=10 mode=0 interaction=1"}},
      {"no acceleration: the defaults",
       5,
       0,
       nb::MAT_MODE_NORMAL_MAT,
       12,
       {"load aligning=0 length=12 speed=4 accel=10 mode=0 interaction=1"}},
      {"both given",
       5,
       8,
       nb::MAT_MODE_NORMAL_MAT,
       12,
       {"load aligning=0 length=12 speed=5 accel=8 mode=0 interaction=1"}},
      {"long matless load is aligned first",
       0,
       0,
       nb::MAT_MODE_MAT_LESS,
       12,
       {"load aligning=1 length=10 speed=4 accel=10 mode=1 interaction=1",
        "load aligning=0 length=12 speed=4 accel=10 mode=1 interaction=1"}},
      {"matless load of exactly the aligning length",
       5,
       8,
       nb::MAT_MODE_MAT_LESS,
       10,
       {"load aligning=1 length=10 speed=5 accel=8 mode=1 interaction=1",
        "load aligning=0 length=10 speed=5 accel=8 mode=1 interaction=1"}},
      {"short matless load",
       0,
       0,
       nb::MAT_MODE_MAT_LESS,
       9.5,
       {"load aligning=0 length=9.5 speed=4 accel=10 mode=1 interaction=1"}},
      {"long load on a mat",
       0,
       0,
       nb::MAT_MODE_NORMAL_MAT,
       24,
       {"load aligning=0 length=24 speed=4 accel=10 mode=0 interaction=1"}},
      {"card mat",
       0,
       0,
       nb::MAT_MODE_CARD_MAT,
       24,
       {"load aligning=0 length=24 speed=4 accel=10 mode=2 interaction=1"}},
  };
  for (const Case& c : cases) {
    // A new device for each case, so the recorded calls start empty.
    RecordingSteps<QuorvinDevice> device;
    bool loaded = false;
    EXPECT_EQ(device.LoadMaterial(loaded, &interaction, c.speed, c.acceleration, c.mode, c.length), nb::kSuccess)
        << c.name;
    EXPECT_EQ(device.calls, c.calls) << c.name;
    EXPECT_TRUE(loaded) << c.name;
  }
}

TEST_F(TwoClampLoads, TheFirstFailingLoadIsTheResult) {
  RecordingSteps<BrellocDevice> aligningFails;
  // A single scripted failure hits the aligning load, the first of the two that a matless length
  // of 12 needs.
  aligningFails.loadResults = {nb::kInvalidMatSize};
  bool loaded = false;
  EXPECT_EQ(aligningFails.LoadMaterial(loaded, &interaction, 0, 0, nb::MAT_MODE_MAT_LESS, 12), nb::kInvalidMatSize);
  EXPECT_EQ(aligningFails.calls.size(), 1u) << "no full load after a failed alignment";

  RecordingSteps<BrellocDevice> fullFails;
  // The alignment succeeds here and the full load fails, so both calls are recorded and the second
  // one's error is returned.
  fullFails.loadResults = {nb::kSuccess, nb::kCriticalError};
  EXPECT_EQ(fullFails.LoadMaterial(loaded, &interaction, 0, 0, nb::MAT_MODE_MAT_LESS, 12), nb::kCriticalError);
  EXPECT_EQ(fullFails.calls.size(), 2u);

  // A bridge stopped during the alignment ends the load as done.
  RecordingSteps<BrellocDevice> stopped;
  // The length of 12 would call for a full load too. The single recorded call shows that the flag
  // is looked at between the two, and the result is still success.
  stopped.stopBridgeAfterLoad = true;
  EXPECT_EQ(stopped.LoadMaterial(loaded, &interaction, 0, 0, nb::MAT_MODE_MAT_LESS, 12), nb::kSuccess);
  EXPECT_EQ(stopped.calls.size(), 1u);
}

TEST_F(TwoClampLoads, SensingSendsTheMaterialThenSwitchesTheSensorOn) {
  // The job's length arrives as the height in the parameters, while the width of 12 appears
  // without being set here.
  interaction.materialLength = 24.5;
  struct Case {
    const char* name;
    bool unit;
    bool running;
    int parametersResult;
    bool switchTaken;
    int result;
    std::vector<std::string> calls;
  };
  const std::string parameters = "parameters mode=1 width=12 height=24.5";
  // The unit device and the stopped bridge have a switch scripted to refuse, yet both end in
  // success, which shows that it was not asked. A failure of the parameters is passed on with its
  // own code, whereas a refused switch becomes a critical error.
  const std::vector<Case> cases = {
      {"switched on", false, true, nb::kSuccess, true, nb::kSuccess, {parameters, "sensor on"}},
      {"switch refused", false, true, nb::kSuccess, false, nb::kCriticalError, {parameters, "sensor on"}},
      {"parameters refused", false, true, nb::kDeviceNotOpen, true, nb::kDeviceNotOpen, {parameters}},
      {"unit device has no sensor to switch", true, true, nb::kSuccess, false, nb::kSuccess, {parameters}},
      {"bridge stopped", false, false, nb::kSuccess, false, nb::kSuccess, {parameters}},
  };
  for (const Case& c : cases) {
    RecordingSteps<BrellocDevice> device;
    device.SetUnitDevice(c.unit);
    device.parametersResult = c.parametersResult;
    device.switchTaken = c.switchTaken;
    // Set for each case just before the call, because the last case runs with the bridge stopped.
    InstallRunningFlag(c.running);
    EXPECT_EQ(device.PrepareMaterialSensing(&interaction, nb::MAT_MODE_MAT_LESS), c.result) << c.name;
    EXPECT_EQ(device.calls, c.calls) << c.name;
  }
  // The last case left the flag lowered. It is raised here so that the empty call list below is
  // due to the missing job and not to a stopped bridge.
  InstallRunningFlag(true);
  RecordingSteps<QuorvinDevice> alone;
  EXPECT_EQ(alone.PrepareMaterialSensing(nullptr, nb::MAT_MODE_NORMAL_MAT), 0);
  EXPECT_TRUE(alone.calls.empty());
}

class TwoClampOnTheMachine
    : public DeviceFixtureOf<BrellocDevice, 2, fake_machine::MachineFamily::kTangential, nm::BRELLOC_MT> {
 protected:
  // The base fixture is set up first, then the transport is opened, because the tests here send to
  // the machine straight away.
  void SetUp() override {
    DeviceFixtureOf::SetUp();
    OpenTransport();
  }
  // Relies on the kTangential family named in the base class; with another family's model the cast
  // would give null.
  fake_machine::TangentialToolModel& Machine() {
    return *dynamic_cast<fake_machine::TangentialToolModel*>(machine.Family());
  }
  RecordingJob interaction;
};

// The real steps: the material size sent, then the machine's own sensor switch (the
// loads themselves are the loading module's, see material_loading_test.cpp).
TEST_F(TwoClampOnTheMachine, SensingSizesTheMaterialThenSwitchesTheSensorOn) {
  interaction.materialLength = 24.5;
  EXPECT_EQ(device->PrepareMaterialSensing(&interaction, nb::MAT_MODE_MAT_LESS), nb::kSuccess);
  // The fields are mat mode 1 for matless, width 12 and height 24.5, the same values the recorded
  // steps show for this job.
  EXPECT_EQ(MaterialSizesSent(Requests()), (std::vector<MaterialSizeSent>{{1, 12.0f, 24.5f}}));
  // Exactly two requests in this order: the size as 0x11, then the sensor switch as 0xED.
  EXPECT_EQ(Opcodes(), (Bytes{0x11, 0xED}));
  EXPECT_EQ(Machine().SensorSwitches(), Bytes{2});

  // A switch the machine does not answer is a critical error, not a load made ready.
  machine.DropNextReplies(100, 0xED);
  EXPECT_EQ(device->PrepareMaterialSensing(&interaction, nb::MAT_MODE_MAT_LESS), nb::kCriticalError);
}

// A material size the machine never takes ends the preparation: the sensor is not
// switched on for a load that cannot happen.
TEST_F(TwoClampOnTheMachine, AnUnansweredMaterialSizeSwitchesNoSensorOn) {
  interaction.materialLength = 24.5;
  // This time the size request is the one left unanswered, so the result is the code of that first
  // step, kDeviceNotOpen, even though the transport was opened in SetUp.
  machine.DropNextReplies(100, 0x11);
  EXPECT_EQ(device->PrepareMaterialSensing(&interaction, nb::MAT_MODE_NORMAL_MAT), nb::kDeviceNotOpen);
  EXPECT_TRUE(Machine().SensorSwitches().empty());
}

TEST_F(TwoClampOnTheMachine, ReadsItsEdgeSensors) {
  std::unique_ptr<ICommand> command = device->CreateCommand(48);
  ASSERT_NE(dynamic_cast<ReadEdgeSensorCommand*>(command.get()), nullptr);
  // The command has to run before its results are copied, since the readings come from the
  // machine's answer.
  ASSERT_TRUE(command->Execute());
  nb::PBReadEdgeSensorCommand results;
  // The command is held through its general interface, so it is cast again to reach CopyResults;
  // the assertion above has already proved the class.
  dynamic_cast<ReadEdgeSensorCommand*>(command.get())->CopyResults(results);
  EXPECT_EQ(results.results_size(), 3) << "front left, front right and rear";
}

TEST(TwoClampDevices, TheirExtraCommandsAndTheFamilysOthers) {
  for (const int machineType : {nm::BRELLOC_MT, nm::QUORVIN_MT}) {
    // Adds the machine type to failure messages, as both types run through the same checks.
    SCOPED_TRACE(machineType);
    const std::shared_ptr<BrivexDevice> device = DeviceFromFactory(machineType);
    EXPECT_NE(dynamic_cast<ReadEdgeSensorCommand*>(device->CreateCommand(48).get()), nullptr);
    std::unique_ptr<ICommand> command = device->CreateCommand(53);
    // A plain view into the command, valid only while the owning pointer above is alive, so the
    // command is kept in a variable instead of a temporary.
    auto* mode = dynamic_cast<SetMachineModeCommand*>(command.get());
    ASSERT_NE(mode, nullptr);
    // These are the values of a newly made command, before it is executed: 120 and 5 seconds, and
    // no mode accepted yet.
    EXPECT_EQ(mode->mode, 0);
    EXPECT_EQ(mode->subMode, 0);
    EXPECT_EQ(mode->firstSeconds, 120);
    EXPECT_EQ(mode->secondSeconds, 5);
    EXPECT_EQ(mode->parameter, 0.5f);
    EXPECT_FALSE(mode->modeAccepted);
    EXPECT_FALSE(mode->status);
    EXPECT_NE(dynamic_cast<OrvidaGetMachineStatusCommand*>(device->CreateCommand(9).get()), nullptr);
  }
  // The family's first machine has neither.
  OrvidaDevice orvida;
  EXPECT_EQ(orvida.CreateCommand(48), nullptr);
  EXPECT_EQ(orvida.CreateCommand(53), nullptr);
}

}  // namespace
