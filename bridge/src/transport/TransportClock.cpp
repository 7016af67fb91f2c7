// The installed transport clock.
#include "transport/TransportClock.h"

#include <memory>
#include <mutex>

#include "settings/BridgeClock.h"

namespace {

std::mutex& ClockMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const TransportClock>& Installed() {
  static std::shared_ptr<const TransportClock> clock = std::make_shared<const TransportClock>(SystemTransportClock());
  return clock;
}

std::shared_ptr<const TransportClock> Current() {
  std::lock_guard<std::mutex> lock(ClockMutex());
  return Installed();
}

}  // namespace

TransportClock SystemTransportClock() {
  // Every reading of this clock measures a wait for the machine or the other side of
  // a link, so it stays real under the test speed-up; only the polling sleeps between
  // readings get shorter.
  return {[] { return std::chrono::steady_clock::now(); },
          [](std::chrono::milliseconds duration) { BridgePause(duration); }};
}

void SetTransportClock(TransportClock clock) {
  auto replacement = std::make_shared<const TransportClock>(std::move(clock));
  std::lock_guard<std::mutex> lock(ClockMutex());
  Installed() = std::move(replacement);
}

TransportClock::TimePoint TransportNow() { return Current()->now(); }

void TransportSleep(std::chrono::milliseconds duration) { Current()->sleep(duration); }

double TransportSecondsSince(TransportClock::TimePoint start) {
  return std::chrono::duration<double>(TransportNow() - start).count();
}
