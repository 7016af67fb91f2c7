// localdata-client: runs one session of BrivexPluginLocalData from a script and prints
// the decoded answers.
//
//   localdata-client [--program PATH] SCRIPT|-
//
// The script holds one request envelope (NativeLocalData.PBLocalDataInteractionMessage)
// per block, in protocol-buffer text format; blocks are separated by blank lines, and
// lines starting with "#" are comments. Every block is framed and sent as the host
// would send it; each answer frame is printed in text format after a "--- answer N"
// line, and the program's exit status closes the output. The program defaults to
// BrivexPluginLocalData beside this client.
#include <google/protobuf/text_format.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "NativeLocalData.pb.h"
#include "testkit/Frames.h"
#include "testkit/ProgramRun.h"

namespace {

using Envelope = NativeLocalData::PBLocalDataInteractionMessage;

std::string DefaultProgramPath(const char* self) {
  const std::string path = self;
  const size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "BrivexPluginLocalData";
}

std::vector<std::string> ReadBlocks(std::istream& input) {
  std::vector<std::string> blocks;
  std::string line, block;
  while (std::getline(input, line)) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
      if (!block.empty()) blocks.push_back(block);
      block.clear();
      continue;
    }
    if (line[first] == '#') continue;
    block += line + "\n";
  }
  if (!block.empty()) blocks.push_back(block);
  return blocks;
}

constexpr const char kUsage[] = "usage: localdata-client [--program PATH] SCRIPT|-\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  std::string program = DefaultProgramPath(argv[0]);
  std::string scriptPath;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--program" && i + 1 < argc) {
      program = argv[++i];
    } else if (scriptPath.empty()) {
      scriptPath = argument;
    } else {
      return Usage();
    }
  }
  if (scriptPath.empty()) return Usage();

  std::ifstream file;
  if (scriptPath != "-") {
    file.open(scriptPath);
    if (!file) {
      std::cerr << "localdata-client: cannot read " << scriptPath << "\n";
      return 2;
    }
  }
  const std::vector<std::string> blocks = ReadBlocks(scriptPath == "-" ? std::cin : file);

  testkit::ProgramRun run;
  run.path = program;
  for (size_t i = 0; i < blocks.size(); ++i) {
    Envelope request;
    if (!google::protobuf::TextFormat::ParseFromString(blocks[i], &request)) {
      std::cerr << "localdata-client: request " << i + 1 << " is not a valid envelope in text format\n";
      return 2;
    }
    run.input += testkit::Frame(request.SerializeAsString());
  }

  const testkit::ProgramResult result = testkit::RunProgram(run);
  const auto frames = testkit::Unframe(result.out);
  if (!frames) {
    std::cerr << "localdata-client: the program's output does not end on a frame boundary\n";
    return 1;
  }
  for (size_t i = 0; i < frames->size(); ++i) {
    Envelope answer;
    std::cout << "--- answer " << i + 1 << "\n";
    if (!answer.ParseFromString((*frames)[i])) {
      std::cout << "# not an envelope (" << (*frames)[i].size() << " bytes)\n";
      continue;
    }
    std::string text;
    google::protobuf::TextFormat::PrintToString(answer, &text);
    std::cout << text;
  }
  if (result.signal != 0) {
    std::cout << "--- killed by signal " << result.signal << "\n";
    return 1;
  }
  std::cout << "--- exit status " << result.exitStatus << "\n";
  return 0;
}
