// The fake machine as a program: prints its device path, then answers until standard
// input ends. Lines on standard input act on the machine ("button go", "mat in", ...);
// with --log every request it receives is written to standard error in hexadecimal;
// with --drawing FILE the end of input writes a picture of what it drew to FILE and a
// summary of it to standard output.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "fake_machine/DrawingPicture.h"
#include "fake_machine/FakeMachine.h"

namespace {

// The caller picks the stream: asked-for help goes to standard output with status 0, while a bad
// argument sends the same text to standard error with status 2.
void Usage(std::FILE* to) {
  std::fprintf(to,
               // clang-format off
               "usage: fake-machine [--mode base|tangential|tamsel] [--type N] [--serial TEXT] [--two-byte]\n"
               "                    [--bluetooth-module] [--bluetooth-channel] [--log] [--drop N] [--corrupt N] [--truncate N] [--delay MS]\n"
               "                    [--drawing FILE]\n"
               "control lines on standard input: button power|load|go|pause, mat in, mat out,\n"
               "tool none|tangential (tangential and tamsel modes),\n"
               "mark X Y WIDTH HEIGHT LINE [DEGREES SCALEX SCALEY DX DY], mark none\n");
  // clang-format on
}

// Two lowercase digits per byte with a space between bytes, so the bytes 10 and 255 give "0a ff";
// an empty request gives an empty string.
std::string HexLine(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string line;
  for (const uint8_t byte : bytes) {
    if (!line.empty()) line.push_back(' ');
    line.push_back(kDigits[byte >> 4]);
    line.push_back(kDigits[byte & 0x0F]);
  }
  return line;
}

// The tangential-tool families speak two-byte frames and need firmware of their own
// era; a mode's default type is its first machine.
constexpr int kTangentialFirmwareHi = 8030;

// Edits the options in place and leaves them untouched for an unknown mode. Arguments apply from
// left to right, so a --type given before --mode is what the checks below see, and one given after
// it replaces the type chosen here.
bool ParseMode(const std::string& mode, fake_machine::FakeMachineOptions& options) {
  if (mode == "base") {
    options.family = fake_machine::MachineFamily::kBase;
  } else if (mode == "tangential") {
    options.family = fake_machine::MachineFamily::kTangential;
    options.headerBytes = 2;
    options.identity.firmwareHi = kTangentialFirmwareHi;
    // A type of 11 or more set by an earlier --type stays; a lower one is raised.
    if (options.machineType < 11) options.machineType = 11;
  } else if (mode == "tamsel") {
    options.family = fake_machine::MachineFamily::kTamsel;
    options.headerBytes = 2;
    options.identity.firmwareHi = kTangentialFirmwareHi;
    // The limit is 11 although the default is 13: an earlier --type 12 stays 12, while 5 becomes
    // 13.
    if (options.machineType < 11) options.machineType = 13;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    Usage(stdout);
    return 0;
  }
  fake_machine::FakeMachineOptions options;
  int drop = 0, corrupt = 0, truncate = 0, delay = 0;
  bool log = false;
  std::string drawingPath;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Consumes the next argument by advancing the loop's own index. It fails, leaving the target
    // as it was, only when no argument follows; text without a leading number reads as 0.
    auto number = [&](int& target) {
      if (i + 1 >= argc) return false;
      target = std::atoi(argv[++i]);
      return true;
    };
    bool ok = true;
    // As the last argument, with no value after it, --mode fails this condition and ends in the
    // final branch as an error.
    if (argument == "--mode" && i + 1 < argc) {
      const std::string mode = argv[++i];
      ok = ParseMode(mode, options);
    } else if (argument == "--type") {
      // The check above zero also turns away text that is not a number, which atoi reads as 0.
      ok = number(options.machineType) && options.machineType > 0;
    } else if (argument == "--two-byte") {
      options.headerBytes = 2;
    } else if (argument == "--bluetooth-module") {
      options.bluetoothModule = true;
    } else if (argument == "--bluetooth-channel") {
      options.bluetoothChannel = true;
    } else if (argument == "--serial" && i + 1 < argc) {
      options.identity.serial = argv[++i];
      ok = options.identity.serial.size() == 12;
    } else if (argument == "--drawing" && i + 1 < argc) {
      drawingPath = argv[++i];
    } else if (argument == "--log") {
      log = true;
    } else if (argument == "--drop") {
      ok = number(drop);
    } else if (argument == "--corrupt") {
      ok = number(corrupt);
    } else if (argument == "--truncate") {
      ok = number(truncate);
    } else if (argument == "--delay") {
      ok = number(delay);
    } else {
      ok = false;
    }
    if (!ok) {
      Usage(stderr);
      return 2;
    }
  }
  fake_machine::FakeMachine machine(options);
  if (log) {
    machine.SetRequestObserver(
        [](const std::vector<uint8_t>& request) { std::fprintf(stderr, "request %s\n", HexLine(request).c_str()); });
  }
  // The faults are set before the device path is printed, so a client that waits for the path
  // meets them from its first request.
  machine.DropNextReplies(drop);
  machine.CorruptNextReplies(corrupt);
  machine.TruncateNextReplies(truncate);
  machine.SetReplyDelay(std::chrono::milliseconds(delay));
  std::printf("%s\n", machine.DevicePath().c_str());
  // Standard output into a pipe is buffered in full: without the flush, a parent waiting for the
  // path would get nothing while this program waits for control lines.
  std::fflush(stdout);

  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    if (!machine.HandleControlLine(line)) std::fprintf(stderr, "unknown control line: %s\n", line.c_str());
  }
  if (!drawingPath.empty()) {
    // One list serves both the picture and the summary, so the two describe the same strokes.
    const std::vector<fake_machine::DrawnVector> drawn = machine.Model().Drawing().Drawn();
    std::ofstream picture(drawingPath, std::ios::binary | std::ios::trunc);
    picture << fake_machine::DrawingSvg(drawn);
    // Closing writes out what is still buffered, so the test below catches a late write error as
    // well as a file that never opened.
    picture.close();
    if (!picture) {
      std::fprintf(stderr, "cannot write %s\n", drawingPath.c_str());
      return 1;
    }
    std::printf("%s\n", fake_machine::DrawingSummary(drawn).c_str());
  }
  return 0;
}
