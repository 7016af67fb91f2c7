// One whole run of the device-bridge program, as a person or the host starts it: with
// `arguments`, fed `input` on standard input, the test serial ports setting set to
// `serialPorts` (path:vid:pid entries, BRIVEX_BRIDGE_TEST_SERIAL_PORTS).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "NativeModel.Bridge.pb.h"
#include "testkit/ProgramRun.h"

testkit::ProgramResult RunDeviceBridge(const std::vector<std::string>& arguments, const std::string& input,
                                       const std::string& serialPorts,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(60));

// The two plain requests a host sends: a method action, and a status without a job.
inline NativeModel::Bridge::PBCommonBridge MethodAction(NativeModel::Bridge::PBMethodAction action) {
  NativeModel::Bridge::PBCommonBridge request;
  request.set_method_action(action);
  return request;
}

inline NativeModel::Bridge::PBCommonBridge DirectStatus(NativeModel::Bridge::PBInteractionStatus status) {
  NativeModel::Bridge::PBCommonBridge request;
  request.set_status(status);
  return request;
}

// The replies of one run fed `requests` and then the stop action; the run must end
// with status 0.
std::vector<NativeModel::Bridge::PBCommonBridge> DeviceBridgeReplies(
    const std::vector<NativeModel::Bridge::PBCommonBridge>& requests, const std::string& serialPorts);
