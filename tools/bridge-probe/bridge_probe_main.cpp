// bridge-probe: sends readable requests to a device bridge it starts, and prints
// what the bridge answers.
//
//   bridge-probe [--bridge PATH] [--timeout-ms N] REQUEST...
//
// Each REQUEST is protobuf text format of a PBCommonBridge, for example
// 'method_action: GET_PLUGIN_VERSION_MA'; "-" reads one request from standard input.
// End with 'method_action: STOP_BRIDGE_MA', or the bridge is stopped at the time-out.
#include <chrono>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "BridgeRequestText.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"

namespace {

int Usage() {
  std::cerr << "usage: bridge-probe [--bridge PATH] [--timeout-ms N] REQUEST...\n"
               "  REQUEST: text format of a PBCommonBridge, or - to read one from standard input\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  testkit::ProgramRun run;
  run.path = testkit::ProgramBesideThisOne("device-bridge");
  run.timeout = std::chrono::milliseconds(10000);
  std::vector<std::string> requestTexts;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--bridge" && i + 1 < argc) {
      run.path = argv[++i];
    } else if (argument == "--timeout-ms" && i + 1 < argc) {
      run.timeout = std::chrono::milliseconds(std::stol(argv[++i]));
    } else if (argument == "-") {
      requestTexts.emplace_back(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else if (argument.rfind("--", 0) == 0) {
      return Usage();
    } else {
      requestTexts.push_back(argument);
    }
  }
  if (requestTexts.empty()) return Usage();

  for (const std::string& text : requestTexts) {
    std::string error;
    const auto request = RequestFromText(text, error);
    if (!request) {
      std::cerr << "bridge-probe: " << error << "\n";
      return 2;
    }
    run.input += EncipheredRequestFrame(*request);
  }

  const testkit::ProgramResult result = testkit::RunProgram(run);
  const auto replies = testkit::Unframe(result.out);
  int index = 0;
  for (const std::string& body : replies.value_or(std::vector<std::string>{})) {
    std::cout << "# reply " << ++index << "\n" << ReplyText(body);
  }
  if (!replies) std::cout << "# the output did not end on a frame boundary\n";
  if (result.timedOut) std::cout << "# the bridge did not stop within the time-out and was killed\n";
  std::cout << "# exit status " << result.exitStatus << "\n";
  return result.timedOut ? 1 : 0;
}
