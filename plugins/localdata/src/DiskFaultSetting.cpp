// The fault-injection test setting (see DiskFaultSetting.h).
#include "DiskFaultSetting.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/DiskSteps.h"

namespace {

enum class FaultKind { Fail, Exit };

unsigned long faultStep = 0;
FaultKind faultKind = FaultKind::Fail;
unsigned long stepsSeen = 0;
unsigned long answersWritten = 0;

void Report(unsigned long step, const char* name, const char* kind) {
  std::fprintf(stderr, "disk step %lu: %s: %s (%lu answers written)\n", step, name, kind, answersWritten);
  std::fflush(stderr);
}

int DecideStep(const char* step, int usualError) {
  if (++stepsSeen != faultStep) return 0;
  if (faultKind == FaultKind::Exit) {
    Report(stepsSeen, step, "exit");
    // No destructors, no buffered output: the process stops as a crash would stop it.
    ::_exit(kDiskFaultExitStatus);
  }
  Report(stepsSeen, step, "fail");
  return usualError;
}

}  // namespace

void NoteAnswerWritten() { ++answersWritten; }

bool InstallDiskFaultSetting() {
  const char* value = std::getenv(kDiskFaultVariable);
  if (value == nullptr || *value == '\0') return true;
  char* end = nullptr;
  const unsigned long step = std::strtoul(value, &end, 10);
  FaultKind kind = FaultKind::Fail;
  bool valid = end != value && step > 0 && *end == ':';
  if (valid && std::strcmp(end + 1, "fail") == 0) {
    kind = FaultKind::Fail;
  } else if (valid && std::strcmp(end + 1, "exit") == 0) {
    kind = FaultKind::Exit;
  } else {
    valid = false;
  }
  if (!valid) {
    std::fprintf(stderr, "%s must be \"<step>:fail\" or \"<step>:exit\" with a step from 1, not \"%s\"\n",
                 kDiskFaultVariable, value);
    return false;
  }
  faultStep = step;
  faultKind = kind;
  disk_steps::SetHook(DecideStep);
  return true;
}
