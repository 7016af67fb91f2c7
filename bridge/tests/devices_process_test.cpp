// The device-bridge program finding machines as the host and a person see it: the
// test serial ports setting pointed at the fake machine's pty, the listing the host
// asks for, and the "--fixbluetooth" console's list of USB machines.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BridgeChild.h"
#include "ChildClockSpeed.h"
#include "DeviceBridgeRun.h"
#include "NativeModel.Bridge.pb.h"
#include "device/operations/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "settings/TestSerialPorts.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

std::string SettingFor(const std::vector<const fake_machine::FakeMachine*>& machines) {
  std::string setting;
  // The comma goes before each entry except the first, so two machines give a setting such as
  // "/dev/pts/3:20d3:11,/dev/pts/4:20d3:11". The middle field comes back as vid_hex in the listing
  // test.
  for (const auto* machine : machines) setting += (setting.empty() ? "" : ",") + machine->DevicePath() + ":20d3:11";
  return setting;
}

// A build may lack a machine's class, in which case make is empty; the tests that need the machine
// opened then skip themselves instead of failing.
bool BuildHasClassFor(int machineType) { return static_cast<bool>(BuiltInDeviceClass(machineType).make); }

TEST(DevicesProcess, FixBluetoothListsUsbMachinesAndOpensThePickedOne) {
  fake_machine::FakeMachine first;
  fake_machine::FakeMachine second;
  const std::string firstKey = "USB: " + first.DevicePath();
  const std::string secondKey = "USB: " + second.DevicePath();
  // What follows the open depends on whether this build can drive the machine.
  const std::vector<std::string> endings = {"no device picked or available, exiting...", "all done!\n",
                                            "error updating machine...\n"};

  const testkit::ProgramResult one = RunDeviceBridge({"--fixbluetooth"}, "", SettingFor({&first}));
  const std::string opened = "0:" + firstKey + "\nopening device " + firstKey + "\n";
  // This is an assertion rather than an expectation because the substr below starts after this
  // prefix and throws when the output is shorter.
  ASSERT_EQ(one.out.substr(0, opened.size()), opened) << "a single machine is opened without asking";
  EXPECT_NE(std::find(endings.begin(), endings.end(), one.out.substr(opened.size())), endings.end()) << one.out;
  EXPECT_EQ(one.exitStatus, 0);

  const std::string listing = "0:" + firstKey + "\n1:" + secondKey + "\npick a device from the list:\n";
  // The list counts from 0, so 1 picks the second machine.
  const testkit::ProgramResult picked = RunDeviceBridge({"--fixbluetooth"}, "1\n", SettingFor({&first, &second}));
  // 16 is the length of "opening device " plus the line break. What follows is cut off because it
  // depends on the build.
  EXPECT_EQ(picked.out.substr(0, listing.size() + 16 + secondKey.size()),
            listing + "opening device " + secondKey + "\n");

  // Valid picks are 0 and 1. Here the whole output is compared, so an opening line would fail the
  // test.
  const testkit::ProgramResult outOfRange = RunDeviceBridge({"--fixbluetooth"}, "5\n", SettingFor({&first, &second}));
  EXPECT_EQ(outOfRange.out, listing + "no device picked or available, exiting...");
}

TEST(DevicesProcess, ListsNothingWithoutMachinesOrWithABadSetting) {
  // An empty setting, then one entry whose path is not absolute beside one lacking its last field,
  // then only empty entries. Each must yield an empty list and no exception, so a bad setting does
  // not break the host's listing.
  for (const std::string& setting : {std::string(), std::string("relative:20d3:11,/dev/x:20d3"), std::string(",,,")}) {
    const std::vector<nb::PBCommonBridge> replies = DeviceBridgeReplies({MethodAction(nb::ENUMERATE_MA)}, setting);
    ASSERT_GE(replies.size(), 1u) << setting;
    EXPECT_EQ(replies[0].method_action(), nb::ENUMERATE_MA);
    EXPECT_EQ(replies[0].exception(), "");
    EXPECT_EQ(replies[0].device_list_size(), 0) << setting;
  }
}

TEST(DevicesProcess, TheHostListsOpensAndClosesTheFakeMachine) {
  if (!BuildHasClassFor(NativeModel::ULMAR_MT)) GTEST_SKIP() << "this build has no device class for machine type 7";
  fake_machine::FakeMachine machine;
  const std::string key = "USB: " + machine.DevicePath();
  nb::PBCommonBridge open = MethodAction(nb::SET_OR_UPDATE_DEVICE_MA);
  open.mutable_device()->set_key(key);
  nb::PBCommonBridge close = open;
  // Closing uses the same action and key as opening; the result of -1 is what turns it into a
  // close.
  close.set_result(-1);
  // Replies come in request order, so index 2 tells the state after the open and index 4 the state
  // after the close.
  const std::vector<nb::PBCommonBridge> replies =
      DeviceBridgeReplies({MethodAction(nb::ENUMERATE_MA), open, MethodAction(nb::GET_OPEN_DEVICE_MA), close,
                           MethodAction(nb::GET_OPEN_DEVICE_MA)},
                          SettingFor({&machine}));
  ASSERT_GE(replies.size(), 5u);
  ASSERT_EQ(replies[0].device_list_size(), 1);
  EXPECT_EQ(replies[0].device_list(0).key(), key);
  EXPECT_EQ(replies[0].device_list(0).device_type_enum(), NativeModel::ULMAR_MT);
  EXPECT_EQ(replies[0].device_list(0).vid_hex(), "20d3");
  EXPECT_TRUE(replies[2].success());
  EXPECT_EQ(replies[2].device().key(), key);
  EXPECT_FALSE(replies[4].success());
}

TEST(DevicesProcess, TheProbeStopsABridgeThatHasTheFakeMachineOpen) {
  if (!BuildHasClassFor(NativeModel::ULMAR_MT)) GTEST_SKIP() << "this build has no device class for machine type 7";
  fake_machine::FakeMachine machine;
  const std::string openText =
      "method_action: SET_OR_UPDATE_DEVICE_MA device { key: \"USB: " + machine.DevicePath() + "\" }";
  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char home[] = "/tmp/bridge-probe-home-XXXXXX";
  ASSERT_NE(::mkdtemp(home), nullptr);

  // The stop comes with the machine still open: the shutdown closes it and the bridge
  // ends normally. A second run finds the port free again.
  for (int run = 0; run < 2; ++run) {
    testkit::ProgramRun probe;
    probe.path = testkit::ProgramPath("bridge-probe");
    probe.arguments = {"method_action: ENUMERATE_MA", openText, "method_action: GET_OPEN_DEVICE_MA",
                       "method_action: STOP_BRIDGE_MA"};
    // Home and data directory point into a scratch directory, which keeps what the run stores
    // there out of the user's own.
    probe.environment = {{kTestSerialPortsVariable, SettingFor({&machine})},
                         {"HOME", home},
                         {"XDG_DATA_HOME", std::string(home) + "/data"}};
    // This must follow the assignment above, which replaces the whole environment and would wipe
    // out earlier changes.
    SpeedUpChildClock(probe.environment);
    probe.timeout = 60s;
    const testkit::ProgramResult result = testkit::RunProgram(probe);
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    const std::string& out = result.out;
    // Replies are counted from 1, so 3 answers GET_OPEN_DEVICE_MA and 4 answers the stop.
    // Searching onward from that heading keeps a success in an earlier reply from being taken for
    // this one.
    const size_t openDevice = out.find("# reply 3");
    ASSERT_NE(openDevice, std::string::npos) << out;
    EXPECT_NE(out.find("success: true", openDevice), std::string::npos) << out;
    const size_t stop = out.find("# reply 4");
    ASSERT_NE(stop, std::string::npos) << out;
    EXPECT_NE(out.find("status: riCloseInteractionSuccess", stop), std::string::npos) << out;
    EXPECT_NE(out.find("# exit status 0"), std::string::npos) << out;
  }
  EXPECT_FALSE(machine.PlainRequests().empty()) << "the bridge never talked to the machine";
  std::filesystem::remove_all(home);
}

}  // namespace
