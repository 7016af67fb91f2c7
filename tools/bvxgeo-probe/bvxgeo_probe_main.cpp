// bvxgeo-probe: sends geometry commands, written in protobuf text format, to a bvxgeo-server
// it starts or through libBvxGeoC.so, and prints each answer on one line in text format.
//
//   bvxgeo-probe [--server PATH | --library] [--timeout-ms N] COMMAND...
//   bvxgeo-probe --library --frames            framed Commands on standard input, framed
//                                              CommandResponses on standard output
//   bvxgeo-probe --library --command-line WORD...
//                                              one command line: its output text on
//                                              standard output, its error text on standard
//                                              error
//
// COMMAND is a BvxGeo.Command in text format, for example
// 'id: "7" curve_bounds { curveData: "M 0 0 L 10 5" }'; "-" reads one from standard input.
//
// The probe has no generated code of the schema: it works on the schema the library
// registers when it loads, through reflection, as any host without generated code could.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include <chrono>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BvxGeoC/BvxGeoC.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"

namespace {

constexpr const char kUsage[] =
    "usage: bvxgeo-probe [--server PATH | --library] [--timeout-ms N] COMMAND...\n"
    "       bvxgeo-probe --library --frames\n"
    "       bvxgeo-probe --library --command-line WORD...\n"
    "  COMMAND: a BvxGeo.Command in text format, or - to read one from standard input\n";

int usage() {
  std::cerr << kUsage;
  return 2;
}

std::unique_ptr<google::protobuf::Message> newMessage(const std::string& typeName) {
  const google::protobuf::Descriptor* type =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(typeName);
  if (type == nullptr) return nullptr;
  return std::unique_ptr<google::protobuf::Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

std::string answerText(const std::string& responseBytes) {
  std::unique_ptr<google::protobuf::Message> response = newMessage("BvxGeo.CommandResponse");
  if (!response->ParseFromString(responseBytes)) return "# the answer is no CommandResponse";
  return response->ShortDebugString();
}

std::string libraryAnswer(const std::string& commandBytes) {
  uint8_t* response = nullptr;
  int32_t length = 0;
  BvxGeoExecuteProtobufCommandWithAllocatedResponse(reinterpret_cast<const uint8_t*>(commandBytes.data()),
                                                    static_cast<int32_t>(commandBytes.size()), &response, &length);
  std::string bytes(reinterpret_cast<const char*>(response), static_cast<size_t>(length));
  BvxGeoDeallocateExecuteProtobufCommandResponse(response);
  return bytes;
}

// The library as the server's protobuf shell: each frame in answered by a frame out.
int relayFrames() {
  const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  const auto frames = testkit::Unframe(input);
  if (!frames) {
    std::cerr << "bvxgeo-probe: the input does not end on a frame boundary\n";
    return 1;
  }
  for (const std::string& frame : *frames) std::cout << testkit::Frame(libraryAnswer(frame));
  return 0;
}

int runCommandLine(const std::vector<std::string>& words) {
  std::vector<const char*> arguments;
  for (const std::string& word : words) arguments.push_back(word.c_str());
  char* output = nullptr;
  char* error = nullptr;
  BvxGeoExecuteCommandWithAllocatedResult(static_cast<int32_t>(arguments.size()), arguments.data(), &output, &error);
  std::cout << output;
  std::cerr << error;
  const bool failed = error[0] != '\0';
  BvxGeoDeallocateExecuteCommandResult(output, error);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  std::string serverPath = testkit::ProgramBesideThisOne("bvxgeo-server");
  bool library = false;
  testkit::ProgramRun run;
  run.timeout = std::chrono::milliseconds(30000);
  std::vector<std::string> commandTexts;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--server" && i + 1 < argc) {
      serverPath = argv[++i];
    } else if (argument == "--library") {
      library = true;
    } else if (argument == "--frames" && library) {
      return relayFrames();
    } else if (argument == "--command-line" && library) {
      return runCommandLine(std::vector<std::string>(argv + i + 1, argv + argc));
    } else if (argument == "--timeout-ms" && i + 1 < argc) {
      run.timeout = std::chrono::milliseconds(std::stol(argv[++i]));
    } else if (argument == "-") {
      commandTexts.emplace_back(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else if (argument.rfind("--", 0) == 0) {
      return usage();
    } else {
      commandTexts.push_back(argument);
    }
  }
  if (commandTexts.empty()) return usage();

  std::vector<std::string> commands;
  for (const std::string& text : commandTexts) {
    std::unique_ptr<google::protobuf::Message> command = newMessage("BvxGeo.Command");
    if (!google::protobuf::TextFormat::ParseFromString(text, command.get())) {
      std::cerr << "bvxgeo-probe: not a Command in text format: " << text << "\n";
      return 2;
    }
    commands.push_back(command->SerializeAsString());
  }

  if (library) {
    for (const std::string& command : commands) std::cout << answerText(libraryAnswer(command)) << "\n";
    return 0;
  }
  run.path = serverPath;
  for (const std::string& command : commands) run.input += testkit::Frame(command);
  const testkit::ProgramResult result = testkit::RunProgram(run);
  const auto answers = testkit::Unframe(result.out);
  for (const std::string& answer : answers.value_or(std::vector<std::string>{})) {
    std::cout << answerText(answer) << "\n";
  }
  if (!answers) std::cerr << "bvxgeo-probe: the server's output did not end on a frame boundary\n";
  if (result.timedOut) std::cerr << "bvxgeo-probe: the server did not end within the time-out\n";
  if (result.exitStatus != 0) {
    std::cerr << result.err << "bvxgeo-probe: the server ended with status " << result.exitStatus << "\n";
  }
  return answers && !result.timedOut && result.exitStatus == 0 ? 0 : 1;
}
