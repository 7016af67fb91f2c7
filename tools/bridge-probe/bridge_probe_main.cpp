// bridge-probe: sends readable requests to a device bridge it starts, and prints
// what the bridge answers.
//
//   bridge-probe [--bridge PATH] [--timeout-ms N] REQUEST...
//   bridge-probe [--bridge PATH] [--timeout-ms N] --script FILE
//   bridge-probe --fake-machine-session-settings
//
// Each REQUEST is protobuf text format of a PBCommonBridge, for example
// 'method_action: GET_PLUGIN_VERSION_MA'; "-" reads one request from standard input.
// End with 'method_action: STOP_BRIDGE_MA', or the bridge is stopped at the time-out.
// With --script, the probe holds a dialogue instead (BridgeDialogue.h): it sends a
// request when the bridge's statuses say the host would, and the time-out applies to
// each expected reply. --fake-machine-session-settings prints the host's session-key
// settings text that opens a fake-machine at its default key (a dialogue's
// ${SESSION_SETTINGS}).

#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BridgeDialogue.h"
#include "BridgeRequestText.h"
#include "FakeMachineSessionKey.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"
#include "testkit/TestTime.h"

namespace {

constexpr const char kUsage[] =
    "usage: bridge-probe [--bridge PATH] [--timeout-ms N] REQUEST...\n"
    "       bridge-probe [--bridge PATH] [--timeout-ms N] --script FILE\n"
    "       bridge-probe --fake-machine-session-settings\n"
    "  REQUEST: text format of a PBCommonBridge, or - to read one from standard input\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

// A whole positive decimal number, or none.
std::optional<long> PositiveNumber(const std::string& text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

int RunScript(const std::string& bridgePath, const std::string& scriptPath, std::chrono::milliseconds timeout) {
  std::ifstream file(scriptPath);
  if (!file) {
    std::cerr << "bridge-probe: cannot read " << scriptPath << "\n";
    return 2;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::vector<DialogueStep> steps;
  std::string error;
  if (!ParseDialogue(text.str(), steps, error)) {
    std::cerr << "bridge-probe: " << scriptPath << ": " << error << "\n";
    return 2;
  }
  std::string transcript;
  const bool held = RunDialogue(bridgePath, steps, testkit::Scaled(timeout), transcript, error);
  std::cout << transcript;
  if (!held) {
    std::cout << "# dialogue failed: " << error << "\n";
    return 1;
  }
  std::cout << "# dialogue held\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  testkit::ProgramRun run;
  run.path = testkit::ProgramBesideThisOne("device-bridge");
  run.timeout = std::chrono::milliseconds(10000);
  std::vector<std::string> requestTexts;
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--bridge" && i + 1 < argc) {
      run.path = argv[++i];
    } else if (argument == "--timeout-ms" && i + 1 < argc) {
      const std::optional<long> milliseconds = PositiveNumber(argv[++i]);
      if (!milliseconds) return Usage();
      run.timeout = std::chrono::milliseconds(*milliseconds);
    } else if (argument == "--script" && i + 1 < argc) {
      scriptPath = argv[++i];
    } else if (argument == "--fake-machine-session-settings" && argc == 2) {
      std::cout << FakeMachineSessionKeySettings() << "\n";
      return 0;
    } else if (argument == "-") {
      requestTexts.emplace_back(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else if (argument.rfind("--", 0) == 0) {
      return Usage();
    } else {
      requestTexts.push_back(argument);
    }
  }
  if (!scriptPath.empty()) return requestTexts.empty() ? RunScript(run.path, scriptPath, run.timeout) : Usage();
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
