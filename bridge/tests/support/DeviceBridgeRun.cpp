/*
 * Runs device-bridge from start to end as a child process, with its whole input prepared
 * beforehand and its clock sped up. The replies helper builds on the plain run: it joins the
 * enciphered requests in order, puts the stop action last, and turns each frame of the output into
 * one message.
 */
#include "DeviceBridgeRun.h"

#include <gtest/gtest.h>

#include "BridgeChild.h"
#include "ChildClockSpeed.h"
#include "settings/TestSerialPorts.h"
#include "testkit/Frames.h"

testkit::ProgramResult RunDeviceBridge(const std::vector<std::string>& arguments, const std::string& input,
                                       const std::string& serialPorts, std::chrono::milliseconds timeout) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("device-bridge");
  run.arguments = arguments;
  run.input = input;
  run.environment[kTestSerialPortsVariable] = serialPorts;
  SpeedUpChildClock(run.environment);
  run.timeout = timeout;
  return testkit::RunProgram(run);
}

std::vector<NativeModel::Bridge::PBCommonBridge> DeviceBridgeReplies(
    const std::vector<NativeModel::Bridge::PBCommonBridge>& requests, const std::string& serialPorts) {
  namespace nb = NativeModel::Bridge;
  std::string input;
  for (const auto& request : requests) input += EncipheredFrame(request);
  nb::PBCommonBridge stop;
  stop.set_method_action(nb::STOP_BRIDGE_MA);
  input += EncipheredFrame(stop);
  const testkit::ProgramResult result = RunDeviceBridge({}, input, serialPorts);
  // An expectation, not an assertion, as a function that returns a value needs: a bad exit fails
  // the test, yet the replies are still returned. Output that cannot be unframed gives an empty
  // list.
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::vector<nb::PBCommonBridge> replies;
  for (const std::string& body : testkit::Unframe(result.out).value_or(std::vector<std::string>{})) {
    replies.emplace_back();
    replies.back().ParseFromString(body);
  }
  return replies;
}
