// The fake machine as a program: prints its device path, then answers until standard
// input ends.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_machine/FakeMachine.h"

namespace {

void Usage() {
  std::fprintf(stderr, "usage: fake-machine [--two-byte] [--drop N] [--corrupt N] [--truncate N] [--delay MS]\n");
}

}  // namespace

int main(int argc, char** argv) {
  fake_machine::FakeMachineOptions options;
  int drop = 0, corrupt = 0, truncate = 0, delay = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    auto number = [&](int& target) {
      if (i + 1 >= argc) return false;
      target = std::atoi(argv[++i]);
      return true;
    };
    bool ok = true;
    if (argument == "--two-byte") {
      options.headerBytes = 2;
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
      Usage();
      return 2;
    }
  }
  fake_machine::FakeMachine machine(options);
  machine.DropNextReplies(drop);
  machine.CorruptNextReplies(corrupt);
  machine.TruncateNextReplies(truncate);
  machine.SetReplyDelay(std::chrono::milliseconds(delay));
  std::printf("%s\n", machine.DevicePath().c_str());
  std::fflush(stdout);
  char buffer[256];
  while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0) {
  }
  return 0;
}
