// The committed dialogues, held by bridge-probe with the device bridge against the fake
// machine on its pty: what a person running them by hand sees, checked step by step.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ChildClockSpeed.h"
#include "FakeMachineSessionKey.h"
#include "NativeModel.Bridge.pb.h"
#include "device/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "fake_machine/TamselModel.h"
#include "settings/TestSerialPorts.h"
#include "testkit/ProgramRun.h"

using namespace std::chrono_literals;

namespace {


// The USB product ids under which the test serial port offers a machine type.
testkit::ProgramResult HoldDialogue(const std::string& name, const fake_machine::FakeMachine& machine,
                                    const std::string& productId = "11") {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bridge-probe");
  run.arguments = {"--timeout-ms", "60000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/" + name};
  run.environment[kTestSerialPortsVariable] = machine.DevicePath() + ":20d3:" + productId;
  run.environment["DEVICE_KEY"] = "USB: " + machine.DevicePath();
  run.environment["SESSION_SETTINGS"] = FakeMachineSessionKeySettings();
  SpeedUpChildClock(run.environment);
  run.timeout = 300s;
  return testkit::RunProgram(run);
}

TEST(BridgeProbeDialogues, OpenDeviceDialoguesHold) {
  if (!BuiltInDeviceClass(NativeModel::ULMAR_MT).make) GTEST_SKIP() << "no device class for machine type 7";
  for (const char* name : {"open-device.dialogue", "open-device-host-closes.dialogue",
                           "open-device-read-values.dialogue"}) {
    SCOPED_TRACE(name);
    fake_machine::FakeMachine machine;
    const testkit::ProgramResult result = HoldDialogue(name, machine);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
  }
}

TEST(BridgeProbeDialogues, FirmwareUpdateDialoguesHold) {
  if (!BuiltInDeviceClass(NativeModel::ULMAR_MT).make) GTEST_SKIP() << "no device class for machine type 7";
  for (const char* name : {"firmware-update-declined.dialogue", "firmware-update-host-closes.dialogue",
                           "firmware-update-no-bootloader.dialogue"}) {
    SCOPED_TRACE(name);
    fake_machine::FakeMachine machine;
    const testkit::ProgramResult result = HoldDialogue(name, machine);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
  }
}

// A dialogue that needs no machine: unit devices, or a computer without Bluetooth.
testkit::ProgramResult HoldMachinelessDialogue(const std::string& name) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bridge-probe");
  run.arguments = {"--timeout-ms", "60000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/" + name};
  // A bus address where no bus is: Bluetooth is missing as on a computer without it.
  run.environment["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=/nonexistent/brivex-test-bus";
  SpeedUpChildClock(run.environment);
  run.timeout = 300s;
  return testkit::RunProgram(run);
}

TEST(BridgeProbeDialogues, MachinelessDialoguesHold) {
  if (!BuiltInDeviceClass(NativeModel::ORVIDA_MT).make) GTEST_SKIP() << "no device class for machine type 11";
  for (const char* name : {"clean-unit-device.dialogue", "discover-pair-without-bluetooth.dialogue",
                           "enumerate-unit-devices.dialogue", "open-unit-device.dialogue",
                           "firmware-update-unit-device.dialogue", "firmware-update-unit-heat-press.dialogue",
                           "clean-tams-unit.dialogue", "unit-devices-host-closes.dialogue",
                           "mat-cut-unit-device.dialogue", "mat-cut-lirret-unit.dialogue"}) {
    SCOPED_TRACE(name);
    const testkit::ProgramResult result = HoldMachinelessDialogue(name);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
  }
}

bool Received(const fake_machine::FakeMachine& machine, uint8_t opcode) {
  for (const auto& request : machine.PlainRequests()) {
    if (!request.empty() && request[0] == opcode) return true;
  }
  return false;
}

// The tangential-tool machines open through their family: the two-byte channel and
// session key, the cleared error, the persistent value count and the status.
TEST(BridgeProbeDialogues, TangentialMachinesOpenThroughTheirFamily) {
  struct Case {
    int machineType;
    fake_machine::MachineFamily family;
    const char* productId;
  };
  for (const Case& c : {Case{NativeModel::ORVIDA_MT, fake_machine::MachineFamily::kTangential, "15"},
                        Case{NativeModel::TAMSEL_MT, fake_machine::MachineFamily::kTamsel, "24"},
                        Case{NativeModel::BRELLOC_MT, fake_machine::MachineFamily::kTangential, "28"},
                        Case{NativeModel::QUORVIN_MT, fake_machine::MachineFamily::kTangential, "26"},
                        Case{NativeModel::ZUBRIN_MT, fake_machine::MachineFamily::kTamsel, "32"}}) {
    SCOPED_TRACE(c.machineType);
    if (!BuiltInDeviceClass(c.machineType).make) GTEST_SKIP() << "no device class for " << c.machineType;
    fake_machine::FakeMachineOptions options;
    options.family = c.family;
    options.machineType = c.machineType;
    options.headerBytes = 2;
    options.identity.firmwareHi = 8030;  // these machines ask for 4.175 and later
    fake_machine::FakeMachine machine(options);
    const testkit::ProgramResult result = HoldDialogue("open-device.dialogue", machine, c.productId);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_GE(machine.SessionKeysIssued(), 1);
    for (const uint8_t opcode : {0x0A, 0xA4, 0x60}) EXPECT_TRUE(Received(machine, opcode)) << int(opcode);
  }
}

// Lirret machines have no USB product id: the machine is reached over the test
// Bluetooth route, the RFCOMM worker connecting to the fake machine's socket.
TEST(BridgeProbeDialogues, ALirretOpensOverBluetooth) {
  if (!BuiltInDeviceClass(NativeModel::LIRRET_MT).make) GTEST_SKIP() << "no device class for machine type 12";
  fake_machine::FakeMachineOptions options;
  options.family = fake_machine::MachineFamily::kTangential;
  options.machineType = NativeModel::LIRRET_MT;
  options.headerBytes = 2;
  options.identity.firmwareHi = 8030;
  options.bluetoothChannel = true;
  fake_machine::FakeMachine machine(options);
  const std::string name = "lirret test machine";
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bridge-probe");
  run.arguments = {"--timeout-ms", "60000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/open-device.dialogue"};
  run.environment[kTestBluetoothPortsVariable] = name + ":" + machine.DevicePath();
  run.environment["DEVICE_KEY"] = name;
  run.environment["SESSION_SETTINGS"] = FakeMachineSessionKeySettings();
  // No system bus: the test port is the only paired device.
  run.environment["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=/nonexistent/brivex-test-bus";
  SpeedUpChildClock(run.environment);
  run.timeout = 300s;
  const testkit::ProgramResult result = testkit::RunProgram(run);
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
  EXPECT_GE(machine.SessionKeysIssued(), 1);
  for (const uint8_t opcode : {0xE5, 0x0A, 0xA4, 0x60}) EXPECT_TRUE(Received(machine, opcode)) << int(opcode);
}

TEST(BridgeProbeDialogues, LargeFormatFansAreSetAndReadThroughTheCommandAction) {
  fake_machine::FakeMachineOptions options;
  options.family = fake_machine::MachineFamily::kTamsel;
  options.machineType = NativeModel::TAMSEL_MT;
  options.headerBytes = 2;
  fake_machine::FakeMachine machine(options);
  const testkit::ProgramResult result = HoldDialogue("tamsel-fan-settings.dialogue", machine, "24");
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  auto* tamsel = dynamic_cast<fake_machine::TamselModel*>(machine.Family());
  ASSERT_NE(tamsel, nullptr);
  const auto fans = tamsel->Fans();
  EXPECT_EQ(fans.speed, 100);
  EXPECT_EQ(fans.materialAbsent, (std::array<uint8_t, 3>{1, 2, 5}));
  EXPECT_EQ(fans.inactivity, (std::array<uint8_t, 3>{0, 30, 0}));  // not sent, kept
}

TEST(BridgeProbeDialogues, AnUnexpectedStatusFailsTheDialogue) {
  fake_machine::FakeMachine machine;
  const testkit::ProgramResult result = HoldDialogue("../tests/wrong-status.dialogue", machine);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.out.find("# dialogue failed: line 2: expected riDeviceOpenSuccess, got riStartSuccess"),
            std::string::npos)
      << result.out;
}

}  // namespace
