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

TEST(BridgeProbeDialogues, AnUnexpectedStatusFailsTheDialogue) {
  fake_machine::FakeMachine machine;
  const testkit::ProgramResult result = HoldDialogue("../tests/wrong-status.dialogue", machine);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.out.find("# dialogue failed: line 2: expected riDeviceOpenSuccess, got riStartSuccess"),
            std::string::npos)
      << result.out;
}

}  // namespace
