// Runs one of our programs as the host would: arguments, bytes on standard input,
// everything it writes collected, its exit status reported.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace testkit {

struct ProgramResult {
  int exitStatus = -1;    // the status passed to exit, or -1 when a signal ended it
  int signal = 0;         // the signal that ended it, or 0
  bool timedOut = false;  // killed because it outlived the allowed time
  std::string out;        // standard output, byte for byte
  std::string err;        // standard error
};

struct ProgramRun {
  std::string path;
  std::vector<std::string> arguments;              // after the program name
  std::string input;                               // written to standard input, which then closes
  std::map<std::string, std::string> environment;  // set on top of ours
  std::string workingFolder;                       // ours when empty
  std::chrono::milliseconds timeout{30000};        // stretched by BRIVEX_TEST_TIME_SCALE
  // Standard error on a pipe held open and never read while the program runs, as a host
  // that does not drain it: a program that writes more there than the pipe holds blocks.
  // What the pipe holds when the program has ended is the result's `err`.
  bool standardErrorUnread = false;
};

ProgramResult RunProgram(const ProgramRun& run);

// The path of one of our built programs: $BRIVEX_BIN_DIR/<name>.
std::string ProgramPath(const std::string& name);

// The path of the program <name> in the folder of the running program (the name alone
// when that folder cannot be found): how a client finds the program it drives.
std::string ProgramBesideThisOne(const std::string& name);

}  // namespace testkit
