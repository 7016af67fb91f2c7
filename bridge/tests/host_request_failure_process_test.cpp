// The device-bridge program with the fake machine open, as the host sees it: a raw
// command the machine never answers fails for good (three time-outs of its own 15 s);
// the host is still answered, with the failure, and so is its next request.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "BridgeChild.h"
#include "DeviceBridgeRun.h"
#include "NativeModel.Bridge.pb.h"
#include "device/operations/DeviceFactory.h"
#include "fake_machine/FakeMachine.h"
#include "settings/TestSerialPorts.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

constexpr uint8_t kUnansweredOpcode = 0x77;

class HostRequestFailingForGood : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!BuiltInDeviceClass(NativeModel::ULMAR_MT).make) GTEST_SKIP() << "no device class for machine type 7";
    setenv(kTestSerialPortsVariable, (machine.DevicePath() + ":20d3:11").c_str(), 1);
    bridge.emplace();
  }
  void TearDown() override { unsetenv(kTestSerialPortsVariable); }

  // The next reply to `action`, skipping the notices between (none: a time-out).
  std::optional<nb::PBCommonBridge> AnswerTo(nb::PBMethodAction action, std::chrono::milliseconds timeout) {
    for (;;) {
      std::optional<nb::PBCommonBridge> reply = bridge->NextReply(timeout);
      if (!reply || reply->method_action() == action) return reply;
    }
  }

  fake_machine::FakeMachine machine;
  std::optional<BridgeChild> bridge;
};

}  // namespace

TEST_F(HostRequestFailingForGood, ARawCommandWithoutReplyIsAnsweredWithItsFailureAndTheBridgeGoesOn) {
  nb::PBCommonBridge open = MethodAction(nb::SET_OR_UPDATE_DEVICE_MA);
  open.mutable_device()->set_key("USB: " + machine.DevicePath());
  bridge->Send(open);
  ASSERT_TRUE(AnswerTo(nb::SET_OR_UPDATE_DEVICE_MA, 60s));
  bridge->Send(MethodAction(nb::GET_OPEN_DEVICE_MA));
  const std::optional<nb::PBCommonBridge> opened = AnswerTo(nb::GET_OPEN_DEVICE_MA, 60s);
  ASSERT_TRUE(opened);
  ASSERT_TRUE(opened->success()) << "the fake machine is open";

  machine.DropNextReplies(1000, kUnansweredOpcode);
  nb::PBCommonBridge raw = MethodAction(nb::EXECUTE_RAW_COMMAND);
  raw.mutable_raw_custom_command()->set_request_command(kUnansweredOpcode);
  bridge->Send(raw);
  bridge->Send(MethodAction(nb::GET_PLUGIN_VERSION_MA));

  const std::optional<nb::PBCommonBridge> failed = AnswerTo(nb::EXECUTE_RAW_COMMAND, 180s);
  ASSERT_TRUE(failed) << "the raw command is answered";
  EXPECT_EQ(failed->status(), nb::riError);
  EXPECT_EQ(failed->bridge_error(), nb::kDeviceTimeout);
  const std::optional<nb::PBCommonBridge> version = AnswerTo(nb::GET_PLUGIN_VERSION_MA, 60s);
  ASSERT_TRUE(version) << "and so is the request after it";
  EXPECT_EQ(version->plugin_version(), "v5.4.23");

  bridge->Send(MethodAction(nb::STOP_BRIDGE_MA));
  EXPECT_EQ(bridge->WaitForExit(), 0);
}
