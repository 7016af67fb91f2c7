// The committed dialogues, held by bridge-probe with the device bridge against the fake
// machine on its pty: what a person running them by hand sees, checked step by step.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "channel/SessionKeySettings.h"
#include "device/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "settings/TestSerialPorts.h"
#include "testkit/ProgramRun.h"
#include "util/Base64.h"

using namespace std::chrono_literals;

namespace {

// The host's session-key settings with the fake machine's opening key for type 7.
std::string SessionKeySettingsText() {
  std::vector<uint8_t> keyText;
  for (const uint8_t byte : fake_machine::FakeMachineOptions::DefaultOpeningKey()) {
    keyText.push_back(byte);
    keyText.push_back(0xEE);
  }
  std::string keyTextBase64;
  Encoding::Base64::ToBase64(keyText.data(), keyText.size(), keyTextBase64);
  NativeModel::PBMachineMaterialsSettingsV2 settings;
  auto* entry = settings.add_custommaterials();
  entry->set_machineid(NativeModel::ULMAR_MT);
  entry->set_uid(FirmwareRangeText(0.0f, 1000.0f));
  entry->set_materialname(keyTextBase64);
  return EncodeSessionKeySettings(settings, std::vector<uint8_t>(31, 0x3C));
}

testkit::ProgramResult HoldDialogue(const std::string& name, const fake_machine::FakeMachine& machine) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("bridge-probe");
  run.arguments = {"--timeout-ms", "15000", "--script", std::string(BRIDGE_PROBE_DIALOGUES) + "/" + name};
  run.environment[kTestSerialPortsVariable] = machine.DevicePath() + ":20d3:11";
  run.environment["DEVICE_KEY"] = "USB: " + machine.DevicePath();
  run.environment["SESSION_SETTINGS"] = SessionKeySettingsText();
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

TEST(BridgeProbeDialogues, AnUnexpectedStatusFailsTheDialogue) {
  fake_machine::FakeMachine machine;
  const testkit::ProgramResult result = HoldDialogue("../tests/wrong-status.dialogue", machine);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_NE(result.out.find("# dialogue failed: line 2: expected riDeviceOpenSuccess, got riStartSuccess"),
            std::string::npos)
      << result.out;
}

}  // namespace
