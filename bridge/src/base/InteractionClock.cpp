// The installed interaction clock, swapped whole so that a reader never sees half of it.
#include "base/InteractionClock.h"

#include <memory>
#include <mutex>

#include "settings/BridgeClock.h"

namespace {

std::mutex& TimeMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const InteractionTime>& Installed() {
  static std::shared_ptr<const InteractionTime> time = std::make_shared<const InteractionTime>();
  return time;
}

// Copies the pointer under the lock and releases it before the caller uses the clock. A long pause
// therefore blocks neither other readers nor SetInteractionTime, and a clock replaced meanwhile
// stays alive until that pause returns.
std::shared_ptr<const InteractionTime> Current() {
  std::lock_guard<std::mutex> lock(TimeMutex());
  return Installed();
}

}  // namespace

InteractionClockType::time_point InteractionNow() {
  const auto time = Current();
  return time->now ? time->now() : BridgeNow();
}

void PauseInteraction(std::chrono::milliseconds duration) {
  const auto time = Current();
  if (time->pause) {
    time->pause(duration);
  } else {
    BridgePause(duration);
  }
}

void SetInteractionTime(InteractionTime time) {
  std::lock_guard<std::mutex> lock(TimeMutex());
  // Builds a new object instead of changing the installed one, which other threads may still be
  // calling without the lock.
  Installed() = std::make_shared<const InteractionTime>(std::move(time));
}
