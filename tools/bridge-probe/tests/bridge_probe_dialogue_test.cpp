// The committed dialogues, held by bridge-probe with the device bridge against the fake
// machine on its pty: what a person running them by hand sees, checked step by step.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "FakeMachineSessionKey.h"
#include "NativeModel.Bridge.pb.h"
#include "device/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "settings/TestSerialPorts.h"
#include "testkit/ProgramRun.h"

using namespace std::chrono_literals;

namespace {


testkit::ProgramResult HoldDialogue(const std::string& name, const fake_machine::FakeMachine& machine) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bridge-probe");
  run.arguments = {"--timeout-ms", "15000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/" + name};
  run.environment[kTestSerialPortsVariable] = machine.DevicePath() + ":20d3:11";
  run.environment["DEVICE_KEY"] = "USB: " + machine.DevicePath();
  run.environment["SESSION_SETTINGS"] = FakeMachineSessionKeySettings();
  run.timeout = 120s;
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

// A dialogue that needs no machine: unit devices, or a computer without Bluetooth.
testkit::ProgramResult HoldMachinelessDialogue(const std::string& name) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bridge-probe");
  run.arguments = {"--timeout-ms", "15000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/" + name};
  // A bus address where no bus is: Bluetooth is missing as on a computer without it.
  run.environment["DBUS_SYSTEM_BUS_ADDRESS"] = "unix:path=/nonexistent/brivex-test-bus";
  run.timeout = 60s;
  return testkit::RunProgram(run);
}

TEST(BridgeProbeDialogues, MachinelessDialoguesHold) {
  if (!BuiltInDeviceClass(NativeModel::ORVIDA_MT).make) GTEST_SKIP() << "no device class for machine type 11";
  for (const char* name : {"clean-unit-device.dialogue", "discover-pair-without-bluetooth.dialogue"}) {
    SCOPED_TRACE(name);
    const testkit::ProgramResult result = HoldMachinelessDialogue(name);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("# dialogue held"), std::string::npos) << result.out;
  }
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
