// The fault-injection test setting (see DiskFaultSetting.h).
#include "DiskFaultSetting.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "util/DiskSteps.h"

namespace {

// Makes chosen disk steps fail or end the process, and can slow down syncs, as two environment
// variables ask. InstallDiskFaultSetting parses both and registers DecideStep as the disk-step
// hook if either asks for something. DecideStep counts the steps and compares them with the
// entries, while NoteAnswerWritten has to be called for every answer, or entries of the form
// "<answers>.<step>" match the wrong step. The counters are plain variables shared by both, which
// relies on the program having one thread.
enum class FaultKind { Fail, Exit };

struct Fault {
  bool afterAnswers = false;  // the step counts from the `answers`-th answer, not the start
  unsigned long answers = 0;
  unsigned long step = 0;
  FaultKind kind = FaultKind::Fail;
};

// Set before any file work and only read afterwards; the program has one thread.
std::vector<Fault> faults;
unsigned long stepsSeen = 0;
unsigned long stepsSinceAnswer = 0;
unsigned long answersWritten = 0;
unsigned long slowSyncMilliseconds = 0;

void Report(const char* name, const char* kind) {
  std::fprintf(stderr, "disk step %lu: %s: %s (%lu answers written)\n", stepsSeen, name, kind, answersWritten);
  std::fflush(stderr);
}

// Returns 0 to let the step go ahead, or the caller's usualError to make it fail. If several
// entries are due at the same step, the first in the setting decides.
int DecideStep(const char* step, int usualError) {
  // Counting comes before the comparison, so the first step is number 1. That is why ParseFault
  // refuses a step of 0.
  ++stepsSeen;
  ++stepsSinceAnswer;
  // The five characters include the space, so only names that begin with the word "sync" and a
  // space are slowed. The delay comes before the faults, so one step can be both slowed and
  // failed.
  if (slowSyncMilliseconds > 0 && std::strncmp(step, "sync ", 5) == 0) {
    Report(step, "slowed");
    std::this_thread::sleep_for(std::chrono::milliseconds(slowSyncMilliseconds));
  }
  for (const Fault& fault : faults) {
    // "2.3:fail" is due when 2 answers are written and this is the third step since the second. A
    // count of 0 aims at the steps before the first answer.
    const bool due = fault.afterAnswers ? fault.answers == answersWritten && fault.step == stepsSinceAnswer
                                        : fault.step == stepsSeen;
    if (!due) continue;
    if (fault.kind == FaultKind::Exit) {
      Report(step, "exit");
      // No destructors, no buffered output: the process stops as a crash would stop it.
      ::_exit(kDiskFaultExitStatus);
    }
    Report(step, "fail");
    return usualError;
  }
  return 0;
}

bool ParseNumber(const char*& text, unsigned long& value) {
  char* end = nullptr;
  value = std::strtoul(text, &end, 10);
  // strtoul skips leading spaces and takes a sign, so the first character is checked as well. On
  // failure text stays where it was, but value may already have been overwritten.
  if (end == text || *text < '0' || *text > '9') return false;
  text = end;
  return true;
}

// One entry, "[<answers>.]<step>:<fail|exit>", up to the next ',' or the end.
bool ParseFault(const char*& text, Fault& fault) {
  unsigned long first = 0;
  if (!ParseNumber(text, first)) return false;
  fault.step = first;
  if (*text == '.') {
    ++text;
    fault.afterAnswers = true;
    fault.answers = first;
    if (!ParseNumber(text, fault.step)) return false;
  }
  if (fault.step == 0 || *text != ':') return false;
  ++text;
  for (const auto& [name, kind] : {std::pair{"fail", FaultKind::Fail}, std::pair{"exit", FaultKind::Exit}}) {
    const size_t length = std::strlen(name);
    // The name must end at a ',' or at the end of the text, so "exits" is refused.
    if (std::strncmp(text, name, length) == 0 && (text[length] == ',' || text[length] == '\0')) {
      fault.kind = kind;
      text += length;
      return true;
    }
  }
  return false;
}

// The slow-sync setting: a whole number of milliseconds.
bool ReadSlowSyncSetting() {
  const char* value = std::getenv(kSlowSyncVariable);
  if (value == nullptr || *value == '\0') return true;
  const char* text = value;
  // Zero is accepted and means no slowing, the same as leaving the variable unset.
  if (!ParseNumber(text, slowSyncMilliseconds) || *text != '\0') {
    std::fprintf(stderr, "%s must be a whole number of milliseconds, not \"%s\"\n", kSlowSyncVariable, value);
    return false;
  }
  return true;
}

// The fault setting's entries, when it is set.
bool ReadFaultSetting() {
  const char* value = std::getenv(kDiskFaultVariable);
  if (value == nullptr || *value == '\0') return true;
  // Entries gather here and reach the shared list only once the whole text has parsed, so a
  // malformed later entry leaves no earlier one in force.
  std::vector<Fault> parsed;
  for (const char* text = value;;) {
    Fault fault;
    if (!ParseFault(text, fault)) {
      std::fprintf(stderr,
                   "%s must be entries \"[<answers>.]<step>:<fail|exit>\" separated by \",\", steps from 1, not "
                   "\"%s\"\n",
                   kDiskFaultVariable, value);
      return false;
    }
    parsed.push_back(fault);
    if (*text == '\0') break;
    ++text;  // the ','
  }
  faults = std::move(parsed);
  return true;
}

}  // namespace

void NoteAnswerWritten() {
  ++answersWritten;
  // The next step becomes number 1 after this answer.
  stepsSinceAnswer = 0;
}

bool InstallDiskFaultSetting() {
  if (!ReadFaultSetting() || !ReadSlowSyncSetting()) return false;
  // With nothing set, no hook is registered and DecideStep never runs.
  if (!faults.empty() || slowSyncMilliseconds > 0) disk_steps::SetHook(DecideStep);
  return true;
}
