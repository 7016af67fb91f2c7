// The test seams' hooks (see TestSeams.h): the disk-step hook that fails, ends, fills
// or pauses at a step, and the store's hooks that count answers, tell of waits for
// another session and stretch them.
#include "TestSeams.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "SeamSettings.h"
#include "SeamSignals.h"
#include "StoreSeams.h"
#include "util/DiskSteps.h"

namespace test_seams {
namespace {

// Set before any file work and only read afterwards; the program has one thread.
SeamSettings settings;
unsigned long stepsSeen = 0;
unsigned long stepsSinceAnswer = 0;
unsigned long answersWritten = 0;
bool diskFull = false;  // from a "full" fault's step to the next answer
bool paused = false;

std::string AnswersText() { return "(" + std::to_string(answersWritten) + " answers written)"; }

void Report(const char* step, const char* kind) {
  std::fprintf(stderr, "disk step %lu: %s: %s %s\n", stepsSeen, step, kind, AnswersText().c_str());
  std::fflush(stderr);
}

bool Due(const Fault& fault) {
  return fault.afterAnswers ? fault.answers == answersWritten && fault.step == stepsSinceAnswer
                            : fault.step == stepsSeen;
}

void PauseWhenDue(const char* step) {
  if (paused || !settings.pause || settings.pause->answers != answersWritten || settings.pause->step != step) return;
  paused = true;
  SendEvent(std::string("paused at ") + step + " " + AnswersText());
  AwaitResume();
}

int DecideStep(const char* step, int usualError, size_t size, size_t* partial) {
  ++stepsSeen;
  ++stepsSinceAnswer;
  PauseWhenDue(step);
  for (const Fault& fault : settings.faults) {
    if (!Due(fault)) continue;
    if (fault.kind == FaultKind::Exit) {
      Report(step, "exit");
      // No destructors, no buffered output: the process stops as a crash would stop it.
      ::_exit(kDiskFaultExitStatus);
    }
    if (fault.kind == FaultKind::Fail) {
      Report(step, "fail");
      return usualError;
    }
    diskFull = true;
  }
  // The steps whose failure on a full disk is "no space" are those that need room.
  if (!diskFull || usualError != ENOSPC) return 0;
  Report(step, "full");
  if (partial) *partial = size / 2;
  return ENOSPC;
}

void CountAnswer() {
  ++answersWritten;
  stepsSinceAnswer = 0;
  diskFull = false;
}

void TellOfWait() {
  if (SignalsOpen()) SendEvent("waiting for another session " + AnswersText());
}

}  // namespace
}  // namespace test_seams

bool InstallTestSeams() {
  using namespace test_seams;
  if (!ReadSeamSettings(settings)) return false;
  if (!settings.signalsFolder.empty() && !OpenSignals(settings.signalsFolder)) return false;
  disk_steps::SetHook(DecideStep);
  store_seams::Hooks hooks;
  hooks.answerWritten = CountAnswer;
  hooks.waitingForOtherSession = TellOfWait;
  hooks.otherSessionWait = std::chrono::milliseconds(settings.lockWaitMilliseconds);
  store_seams::Install(hooks);
  return true;
}
