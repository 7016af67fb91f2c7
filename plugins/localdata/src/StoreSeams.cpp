// The store's seam points (see StoreSeams.h).
#include "StoreSeams.h"

namespace store_seams {
namespace {

// Set once before the session starts and only read afterwards; the program has one thread.
Hooks installed;

}  // namespace

void Install(const Hooks& hooks) { installed = hooks; }

void AnswerWritten() {
  if (installed.answerWritten) installed.answerWritten();
}

void WaitingForOtherSession() {
  if (installed.waitingForOtherSession) installed.waitingForOtherSession();
}

std::chrono::milliseconds OtherSessionWait(std::chrono::milliseconds usual) {
  return installed.otherSessionWait.count() > 0 ? installed.otherSessionWait : usual;
}

}  // namespace store_seams
