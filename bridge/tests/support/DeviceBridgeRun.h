// One whole run of the device-bridge program, as a person or the host starts it: with
// `arguments`, fed `input` on standard input, the test serial ports setting set to
// `serialPorts` (path:vid:pid entries, BRIVEX_BRIDGE_TEST_SERIAL_PORTS).
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "testkit/ProgramRun.h"

testkit::ProgramResult RunDeviceBridge(const std::vector<std::string>& arguments, const std::string& input,
                                       const std::string& serialPorts,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(20));
