/*
 * Reads the time through an atomic function pointer that can be swapped at run time.
 */
#include "cutpath/SenderClock.h"

#include <atomic>

namespace {

std::atomic<SenderClockFunction>& Installed() {
  static std::atomic<SenderClockFunction> now{nullptr};
  return now;
}

}  // namespace

SenderClock::time_point SenderClockNow() {
  // One load, so the null test and the call use the same function.
  const SenderClockFunction now = Installed().load();
  return now != nullptr ? now() : SenderClock::now();
}

void SetSenderClock(SenderClockFunction now) { Installed().store(now); }

double SecondsSince(SenderClock::time_point start) {
  return std::chrono::duration<double>(SenderClockNow() - start).count();
}
