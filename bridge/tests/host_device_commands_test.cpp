// The host's device commands on a base-protocol machine: serial numbers and the full
// status through ExecuteHostCommand, the idle light animation and simulated buttons
// through the manager's direct statuses, and a machine run as the fake-machine program
// that is opened, initialised and asked for its serial.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "DeviceFixture.h"
#include "HostCapture.h"
#include "ScriptedPress.h"
#include "TestDevices.h"
#include "base/BridgeRunning.h"
#include "device/DeviceOperations.h"
#include "device/RequestBytes.h"
#include "device/channel/SessionKey.h"
#include "interaction/HostDeviceCommands.h"
#include "testkit/Eventually.h"

namespace nb = NativeModel::Bridge;

namespace {

using Bytes = std::vector<uint8_t>;

// The callback receives the ulmar sub-message, which mutable_ulmar creates on first use, so a test
// chooses its request by the nested field it sets. The success flag is left at its default of
// false; a test that expects false therefore sets it to true before it executes the command.
nb::PBCommand UlmarOriginCommand(const std::function<void(nb::PBUlmarOriginCommand&)>& fill) {
  nb::PBCommand command;
  fill(*command.mutable_ulmar());
  return command;
}

class HostCommands : public UlmarFixture {
 protected:
  void SetUp() override {
    UlmarFixture::SetUp();
    OpenTransport();
    device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(1520);
  }
};

TEST_F(HostCommands, SerialIsReadIntoTheRecordAndWrittenWhole) {
  nb::PBCommand get = UlmarOriginCommand([](auto& c) { c.mutable_get_serial(); });
  ExecuteHostCommand(get);
  EXPECT_TRUE(get.success());
  EXPECT_EQ(device->Record().serial(), kSerialOnMachine);

  nb::PBCommand set = UlmarOriginCommand([](auto& c) { c.mutable_set_serial()->set_serial("EZYXWVUTSRQP"); });
  ExecuteHostCommand(set);
  EXPECT_TRUE(set.success());
  // E is 0x45, Z is 0x5A and Y is 0x59, so 0x45 + (0x5A << 8) + (0x59 << 16) gives 0x595A45: the
  // value at 81 packs the first three characters.
  EXPECT_EQ(machine.Model().CommittedValue(81), 0x595A45u);  // E, Z, Y from the low byte up

  ClearObservations();
  // Eleven characters, one fewer than the serial accepted above. The refusal comes before any
  // exchange, which the empty byte log proves only because the bytes of the earlier write were
  // cleared.
  nb::PBCommand shortSerial = UlmarOriginCommand([](auto& c) { c.mutable_set_serial()->set_serial("EZYXWVUTSRQ"); });
  shortSerial.set_success(true);
  ExecuteHostCommand(shortSerial);
  EXPECT_FALSE(shortSerial.success());
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

TEST_F(HostCommands, FullStatusIsFilledAndAnsweredFalse) {
  // Four different numbers, so that two swapped fields would show. They come back in this order as
  // A's speed, B's encoder or half step, B's speed and A's encoder or half step.
  machine.Model().SetZParameters(100, 2000, 300, 4000);
  machine.Model().SetStoredValue(163, FloatBits(2.0f));
  machine.Model().SetStoredValue(155, FloatBits(3.0f));
  device->Record().set_serial("E000000000001");
  nb::PBCommand full = UlmarOriginCommand([](auto& c) { c.mutable_get_full_status(); });
  full.set_success(true);
  ExecuteHostCommand(full);
  // The flag went in as true, so the false was written by the command. A caller has to look at the
  // filled fields, since the flag does not tell whether they were read.
  EXPECT_FALSE(full.success());
  const auto& status = full.ulmar().get_full_status();
  EXPECT_EQ(status.last_za_xy_speed(), 100);
  EXPECT_EQ(status.last_zb_encoder_or_half_step(), 2000);
  EXPECT_EQ(status.last_zb_xy_speed(), 300);
  EXPECT_EQ(status.last_za_encoder_or_half_step(), 4000);
  EXPECT_EQ(status.last_rough_grams_a(), 0) << "no pressure tables below type 11";
  EXPECT_EQ(status.gear_ratio_a(), 2.0f);
  EXPECT_EQ(status.gear_ratio_b(), 3.0f);
  EXPECT_EQ(status.serial(), "E000000000001");
  // The firmware_hi of 1520 set in SetUp counts in thousandths: 1520 / 1000 is 1.52, and a
  // remainder of 0.000000001 is added to it.
  EXPECT_DOUBLE_EQ(status.firmware_version(), 1.520000001);
  // The whole status costs three requests. The serial is taken from the record as set above, not
  // read from the machine.
  EXPECT_EQ(Opcodes(), (Bytes{0x35, 0xA0, 0xA0}));

  // A simulated machine has no Z parameters to read.
  ClearObservations();
  device->SetUnitDevice(true);
  nb::PBCommand simulated = UlmarOriginCommand([](auto& c) { c.mutable_get_full_status(); });
  ExecuteHostCommand(simulated);
  EXPECT_FALSE(simulated.success());
  // The record still holds the serial set above, so an empty one here shows that the status of a
  // simulated machine is not filled even from what is already known.
  EXPECT_EQ(simulated.ulmar().get_full_status().serial(), "");
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

TEST_F(HostCommands, WithoutADeviceEveryCommandFails) {
  // Only the current device is taken away. The fixture's machine stays connected, so a command
  // that went out regardless would show up in its received bytes.
  SetCurrentDevice(nullptr);
  for (auto fill : std::vector<std::function<void(nb::PBUlmarOriginCommand&)>>{
           [](auto& c) { c.mutable_get_serial(); }, [](auto& c) { c.mutable_set_serial()->set_serial("EZYXWVUTSRQP"); },
           [](auto& c) { c.mutable_get_full_status(); }}) {
    nb::PBCommand command = UlmarOriginCommand(fill);
    command.set_success(true);
    ExecuteHostCommand(command);
    EXPECT_FALSE(command.success());
  }
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

// The request carries a status and no method action, and the tests below read the outcome from the
// return value or from the machine.
nb::PBCommonBridge DirectStatus(nb::PBInteractionStatus status) {
  nb::PBCommonBridge request;
  request.set_status(status);
  return request;
}

TEST_F(HostCommands, IdleAnimationStatusRunsOnTheMachine) {
  HostCapture host;
  device->Record().mutable_firmware()->mutable_version()->set_firmware_hi(8030);
  EXPECT_EQ(host.Manager().OnInteractionUpdate(DirectStatus(nb::riSendLEDAnimationToMachine)), nb::kSuccess);
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x79, 0x05}}));

  // With no device the manager reports the failure through its return value, where the same call
  // above returned kSuccess.
  SetCurrentDevice(nullptr);
  EXPECT_EQ(host.Manager().OnInteractionUpdate(DirectStatus(nb::riSendLEDAnimationToMachine)), nb::kDeviceNotOpen);
}

TEST_F(HostCommands, SimulatedButtonsReachMachinesFromTypeTen) {
  HostCapture host;
  host.Manager().OnInteractionUpdate(DirectStatus(nb::riMATCUTSimulateBrivexButtonPressed));
  EXPECT_TRUE(machine.ReceivedBytes().empty()) << "a type-7 machine is left alone";

  device->Record().set_device_type_bt(NativeModel::FENRIK2_MT);
  host.Manager().OnInteractionUpdate(DirectStatus(nb::riMATCUTSimulateBrivexButtonPressed));
  host.Manager().OnInteractionUpdate(DirectStatus(nb::riMATCUTSimulatePauseButtonPressed));
  // Both buttons share the opcode 0x85 and differ in the second byte, 0x02 for the Brivex button
  // and 0x03 for pause. Exactly two entries also confirm that the first press, made while the type
  // was still 7, was not kept and sent later.
  EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x85, 0x02}, {0x85, 0x03}}));

  ClearObservations();
  device->SetUnitDevice(true);
  host.Manager().OnInteractionUpdate(DirectStatus(nb::riMATCUTSimulateLoadButtonPressed));
  // For a simulated machine the load button changes the shared simulated state instead of sending
  // a request.
  EXPECT_TRUE(SimulatedMachineInformation().mat_loaded());
  EXPECT_TRUE(machine.ReceivedBytes().empty());
}

// The fake machine as its own program, answering on its pty until its input closes.
class FakeMachineProgram {
 public:
  explicit FakeMachineProgram(const std::vector<std::string>& arguments) {
    int input[2];
    int output[2];
    if (pipe(input) != 0 || pipe(output) != 0) return;
    // Without the variable the program is looked for in bin under the working directory, as
    // bin/fake-machine.
    const char* folder = std::getenv("BRIVEX_BIN_DIR");
    const std::string program = std::string(folder != nullptr ? folder : "bin") + "/fake-machine";
    mPid = fork();
    if (mPid == 0) {
      dup2(input[0], STDIN_FILENO);
      dup2(output[1], STDOUT_FILENO);
      // The child must not keep its own copy of the input's write end: its stdin would then never
      // reach end of file, and closing mInput in the destructor would not end it.
      close(input[1]);
      close(output[0]);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
      // execv finds the end of the arguments by this null pointer. The strings belong to program
      // and arguments, which stay alive in the child until the exec replaces it.
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      // Reached only when execv failed. _exit skips the exit handlers and stream flushing
      // inherited from the test process, which would otherwise run a second time in the child.
      _exit(127);
    }
    close(input[0]);
    // While the parent held this write end, a read in DevicePath would block forever if the
    // program died without printing a line.
    close(output[1]);
    mInput = input[1];
    mOutput = output[0];
  }

  ~FakeMachineProgram() {
    // This comes before the wait, because the closed input is what tells the program to finish.
    if (mInput >= 0) close(mInput);
    if (mOutput >= 0) close(mOutput);
    if (mPid > 0) {
      int status = 0;
      // Waits up to 50 times 20 ms, about one second. waitpid returns 0 while the child runs and
      // its pid once it is reaped, which ends the loop.
      for (int i = 0; i < 50 && waitpid(mPid, &status, WNOHANG) == 0; ++i) usleep(20000);
      // If the loop already reaped the child, this call returns -1 rather than 0, so no signal
      // goes to a pid that may belong to another process by now.
      if (waitpid(mPid, &status, WNOHANG) == 0) {
        kill(mPid, SIGKILL);
        waitpid(mPid, &status, 0);
      }
    }
  }

  // The first line the program printed: its device path.
  std::string DevicePath() {
    // Bytes are read one at a time so that nothing after the newline is consumed. The line is
    // empty when there is no output to read, and a second call would return the next line.
    std::string line;
    char c = 0;
    while (mOutput >= 0 && read(mOutput, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }

  // The newline ends the command for the program. A failed ASSERT_EQ leaves only this method; the
  // calling test carries on with a recorded failure.
  void Control(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(mInput, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 private:
  // -1 marks what the constructor did not obtain, and the destructor checks each of the three
  // before using it.
  pid_t mPid = -1;
  int mInput = -1;
  int mOutput = -1;
};

// The host's commands that reach the heat-press exchange: a temperature written to an
// Ambrix press in app mode, and the full status, which fills the press's information.
TEST(HostCommandsOnAHeatPress, TemperatureAndFullStatusReachTheExchange) {
  InstallRunningFlag(true);
  ScriptedPress press;
  auto ambrix = std::make_shared<TestDevice>();
  ambrix->Record().set_device_type_enum(static_cast<NativeModel::PBMachineType>(-110));
  ambrix->Record().set_device_type_bt(static_cast<NativeModel::PBMachineType>(-110));
  ambrix->Record().set_machine_class(NativeModel::MC_CALVEX);
  ambrix->Record().set_connection_type(nb::HID_CT);
  SetCurrentDevice(ambrix);
  // Pads the expected bytes with zeros to 64, the full length of a report, so that the comparison
  // covers the padding too.
  auto report = [](Bytes start) {
    start.resize(64, 0);
    return start;
  };

  nb::PBCommand temperature;
  temperature.mutable_clv_class()->mutable_write_press_temp()->set_temp(300);
  ExecuteHostCommand(temperature);
  EXPECT_TRUE(temperature.success());
  ASSERT_FALSE(press.requests.empty());
  // The temperature travels as lower-case hexadecimal text: 300 is 0x12C, sent as the characters
  // 1, 2, c (0x31, 0x32, 0x63). The last two bytes are a carriage return and a line feed.
  EXPECT_EQ(press.requests.at(0), report({0x23, 0x29, 0x31, 0x32, 0x63, 0x0D, 0x0A}));

  // The leading byte 0x01 does not reach the model information. It is joined on separately because
  // in "\x01AP-120" the escape would swallow the A as another hexadecimal digit.
  const std::string model = std::string(1, '\x01') + "AP-120";
  press.answers = {{1, Bytes(model.begin(), model.end())}};
  nb::PBCommand status = UlmarOriginCommand([](auto& c) { c.mutable_get_full_status(); });
  ExecuteHostCommand(status);
  EXPECT_FALSE(status.success()) << "the full status always answers false";
  EXPECT_EQ(ambrix->Record().heat_press_info().model_information(), "AP-120");
  SetCurrentDevice(nullptr);
}

TEST(FakeMachineProgramTest, OpenedMachineAnswersItsSerialAndTakesControlLines) {
  FakeMachineProgram program({"--serial", "EABCDEFGHIJK"});
  const std::string path = program.DevicePath();
  // rfind with position 0 tests only the start of the string. An empty path, as from a program
  // that never started, fails here before anything is opened.
  ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

  InstallRunningFlag(true);
  InstallTestOpeningKey();
  TtyTransport transport(path);
  transport.Install();
  auto device = std::make_shared<UlmarDevice>();
  SetCurrentDevice(device);
  ASSERT_EQ(device->Open(), nb::kSuccess);
  ASSERT_TRUE(NegotiateSessionKey(device.get()));

  // Whatever opening left in the record is removed, so the serial checked below must come from the
  // get command.
  device->Record().clear_serial();
  nb::PBCommand get;
  get.mutable_ulmar()->mutable_get_serial();
  ExecuteHostCommand(get);
  EXPECT_TRUE(get.success());
  EXPECT_EQ(device->Record().serial(), "EABCDEFGHIJK");

  // Shows that no mat is in yet; without this the wait below could succeed without the control
  // line having done anything.
  EXPECT_EQ(DeviceLoadMat(0), nb::kMatExpected);
  program.Control("mat in");
  int read = nb::kSuccess;
  // The line crosses a pipe to another process, so the status is polled until the mat shows. A
  // failed read also ends the wait and lets this check pass, which is why read is asserted
  // separately afterwards.
  EXPECT_TRUE(testkit::Eventually([&] {
    nb::PBBrivexDeviceSerialized record;
    read = ReadMachineStatus(device.get(), record, false);
    return read != nb::kSuccess || record.machine().mat_loaded();
  })) << "the control line reached the machine";
  ASSERT_EQ(read, nb::kSuccess);

  // The device and the transport are installed for the whole process, while transport is a local
  // of this test, so both are taken out before it goes.
  SetCurrentDevice(nullptr);
  UninstallTransport();
}

}  // namespace
