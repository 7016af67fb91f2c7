// The points where a test build watches and steers the store beyond its disk steps
// (util/DiskSteps.h): the program with test seams (../seams/) installs hooks here; the
// shipped program installs none, and then every point is what its comment says.
#pragma once

#include <chrono>

namespace store_seams {

struct Hooks {
  // After each answer the program has written.
  void (*answerWritten)() = nullptr;
  // When a change is about to wait for another session of the user.
  void (*waitingForOtherSession)() = nullptr;
  // How long such a wait may last instead of the store's own bound; 0 keeps that.
  std::chrono::milliseconds otherSessionWait{0};
};

// Installs the hooks for the whole process, before any request is read.
void Install(const Hooks& hooks);

// Nothing without a hook.
void AnswerWritten();
void WaitingForOtherSession();
// `usual` without a hook.
std::chrono::milliseconds OtherSessionWait(std::chrono::milliseconds usual);

}  // namespace store_seams
