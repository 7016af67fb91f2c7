#include "DeviceBridgeRun.h"

#include "settings/TestSerialPorts.h"

testkit::ProgramResult RunDeviceBridge(const std::vector<std::string>& arguments, const std::string& input,
                                       const std::string& serialPorts, std::chrono::milliseconds timeout) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramPath("device-bridge");
  run.arguments = arguments;
  run.input = input;
  run.environment[kTestSerialPortsVariable] = serialPorts;
  run.timeout = timeout;
  return testkit::RunProgram(run);
}
