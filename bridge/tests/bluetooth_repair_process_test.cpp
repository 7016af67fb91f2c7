// "device-bridge --fixbluetooth" against the fake type-14 machine on the test serial
// port, as a person runs it: the console opens the machine, repairs its module and
// says so; the machine keeps the marker committed, and a later opening by the host
// leaves the module alone.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "BridgeChild.h"
#include "DeviceBridgeRun.h"
#include "NativeModel.Bridge.pb.h"
#include "device/BluetoothModuleRepair.h"
#include "device/operations/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "testkit/Frames.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kRepairNotMade = 0x05;

// A type-14 machine (USB product 0x28) whose module has lost its settings.
fake_machine::FakeMachineOptions TypeFourteenWithModule() {
  fake_machine::FakeMachineOptions options;
  options.headerBytes = 2;
  options.bluetoothModule = true;
  options.identity.serial = "MAB123456789";
  return options;
}

std::string Setting(const fake_machine::FakeMachine& machine) { return machine.DevicePath() + ":20d3:28"; }

class FixBluetoothProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!BuiltInDeviceClass(NativeModel::BRELLOC_MT).make) GTEST_SKIP() << "no device class for machine type 14";
    machine.Model().SetStoredValue(kBluetoothRepairMarkerIndex, kRepairNotMade);
    // The tangential family learns its persistent value count after the repair: 528.
    machine.SetReply(0xA4, {0xA4, 0x10, 0x02, 0x00, 0x00});
  }

  std::string Opened() const {
    const std::string key = "USB: " + machine.DevicePath();
    return "0:" + key + "\nopening device " + key + "\n";
  }

  fake_machine::FakeMachine machine{TypeFourteenWithModule()};
};

TEST_F(FixBluetoothProcess, RepairsTheModuleAndCommitsTheMarker) {
  // Marked as repaired long ago: only the console's forced repair runs.
  machine.Model().SetStoredValue(kBluetoothRepairMarkerIndex, 0x45);
  const testkit::ProgramResult result = RunDeviceBridge({"--fixbluetooth"}, "", Setting(machine), 30s);
  EXPECT_EQ(result.out, Opened() + "all done!\n") << result.err;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(machine.Model().CommittedValue(kBluetoothRepairMarkerIndex), std::optional<uint32_t>(0x25));
  const auto& module = machine.BluetoothModule();
  EXPECT_EQ(module.Setting("Q"), "D4C1");
  EXPECT_EQ(module.Setting("N"), "Krennit3-4F2A");
  EXPECT_EQ(module.BaudRates().back(), 921600u);

  // The host opens the machine later: the marker says the repair was made.
  const size_t lines = module.Lines().size();
  nb::PBCommonBridge open;
  open.set_method_action(nb::SET_OR_UPDATE_DEVICE_MA);
  open.mutable_device()->set_key("USB: " + machine.DevicePath());
  nb::PBCommonBridge enumerate;
  enumerate.set_method_action(nb::ENUMERATE_MA);
  nb::PBCommonBridge stop;
  stop.set_method_action(nb::STOP_BRIDGE_MA);
  const std::string requests = EncipheredFrame(enumerate) + EncipheredFrame(open) + EncipheredFrame(stop);
  const testkit::ProgramResult host = RunDeviceBridge({}, requests, Setting(machine), 30s);
  EXPECT_EQ(host.exitStatus, 0) << host.err;
  EXPECT_EQ(module.Lines().size(), lines);
}

TEST_F(FixBluetoothProcess, AModuleOfAnotherKindIsOnlyRebooted) {
  machine.BluetoothModule().SetVersionText("BM70 V1.01");
  const testkit::ProgramResult result = RunDeviceBridge({"--fixbluetooth"}, "", Setting(machine), 30s);
  EXPECT_EQ(result.out, Opened() + "all done!\n") << result.err;
  for (const std::string& line : machine.BluetoothModule().Lines()) {
    EXPECT_TRUE(line == "$$$" || line == "v" || line == "R,1") << line;
  }
  EXPECT_EQ(machine.BluetoothModule().Setting("Q"), "0000");
}

TEST_F(FixBluetoothProcess, AModuleAnsweringGarbageIsNotRecordedAsRepaired) {
  machine.BluetoothModule().SetAnswersGarbage(true);
  const testkit::ProgramResult result = RunDeviceBridge({"--fixbluetooth"}, "", Setting(machine), 30s);
  EXPECT_EQ(result.out, Opened() + "error updating machine...\n") << result.err;
  EXPECT_EQ(machine.Model().CommittedValue(kBluetoothRepairMarkerIndex), std::optional<uint32_t>(kRepairNotMade));
}

}  // namespace
