// pathops-client: builds one PBPathOperationInteractionMessage from its protocol-buffer
// text form, runs the path-operation program with it framed on standard input, and
// prints the decoded answer as JSON. Exits with the program's exit status.
//
//   pathops-client [--program PATH] [--key BASE64] [--log-id ID] REQUEST_TEXT
//   pathops-client ... -            (the request text on standard input)
//
// Example:
//   pathops-client 'request_path_operation_get_path_direction { path: "M 0 0 L 10 0 L 10 10 Z" }'
#include <google/protobuf/text_format.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "NativePathOperation.pb.h"
#include "platform/Process.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"
#include "util/JsonUtil.h"
#include "util/PathUtil.h"

namespace {

constexpr const char kUsage[] =
    "usage: pathops-client [--program PATH] [--key BASE64] [--log-id ID] REQUEST_TEXT|-\n"
    "  REQUEST_TEXT: a PBPathOperationInteractionMessage in protocol-buffer text form\n";

// An empty program, key or log id means the option was not given.
struct Options {
  std::string program;
  std::string key;
  std::string logId;
  std::string requestText;
  // Kept apart from the text, so that an empty request text still counts as given.
  bool haveRequest = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--program" && hasValue) {
      options.program = argv[++i];
    } else if (argument == "--key" && hasValue) {
      options.key = argv[++i];
    } else if (argument == "--log-id" && hasValue) {
      options.logId = argv[++i];
    } else if (argument == "-" && !options.haveRequest) {
      // Standard input is read to its end here, while the arguments are still being parsed.
      options.requestText.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
      options.haveRequest = true;
    } else if (argument.rfind("--", 0) != 0 && !options.haveRequest) {
      // The search from position 0 can match only at the start, so an argument beginning with "--"
      // is refused here, and a second request text is refused too.
      options.requestText = argument;
      options.haveRequest = true;
    } else {
      return false;
    }
  }
  return options.haveRequest;
}

// The plugin program beside this client, where the build puts both.
std::string DefaultProgram() {
  // Starts from the running executable's path, since argv[0] need not name a folder when the shell
  // found the program through PATH.
  return PathUtil::CombinePath(PathUtil::GetFolderFromFilePath(platform::ExecutablePath()),
                               "BrivexPluginPathOperations");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  NativePathOperation::PBPathOperationInteractionMessage request;
  if (!google::protobuf::TextFormat::ParseFromString(options.requestText, &request)) {
    std::fputs("pathops-client: the request text does not parse\n", stderr);
    return 2;
  }
  // Replaces a key already in the request text. Calling the mutable accessor creates the settings
  // message, so without --key it is left alone and the request goes out as written.
  if (!options.key.empty()) request.mutable_user_settings()->set_settings10(options.key);
  if (!options.logId.empty()) request.set_log_id(options.logId);

  testkit::ProgramRun run;
  run.path = options.program.empty() ? DefaultProgram() : options.program;
  run.input = testkit::Frame(request.SerializeAsString());
  run.timeout = std::chrono::minutes(10);
  testkit::ProgramResult result;
  try {
    result = testkit::RunProgram(run);
  } catch (const std::exception& error) {
    // A run that throws has no exit status to pass on, so it ends with 2, as a usage error does.
    std::fprintf(stderr, "pathops-client: %s\n", error.what());
    return 2;
  }
  // Passed on before the answer is checked, so the program's own messages appear even when its
  // output is unusable.
  std::fputs(result.err.c_str(), stderr);

  const auto frames = testkit::Unframe(result.out);
  // The frames must be tested before their count is read, as there are none to look at when the
  // output does not split into whole frames.
  if (!frames || frames->size() != 1) {
    std::fprintf(stderr, "pathops-client: expected one answer frame, got %zu bytes\n", result.out.size());
    return result.exitStatus >= 0 ? result.exitStatus : 2;
  }
  NativePathOperation::PBPathOperationInteractionMessage answer;
  if (!answer.ParseFromString(frames->front())) {
    std::fputs("pathops-client: the answer does not parse\n", stderr);
    return 2;
  }
  std::string json;
  JsonUtil::ToString(answer, json);
  std::cout << json;
  // Ends the output with exactly one added newline when the JSON lacks one; empty JSON prints
  // nothing.
  if (!json.empty() && json.back() != '\n') std::cout << '\n';
  // A negative status cannot be handed on as an exit status, so it becomes 2: 3 stays 3, -1 gives
  // 2.
  return result.exitStatus >= 0 ? result.exitStatus : 2;
}
