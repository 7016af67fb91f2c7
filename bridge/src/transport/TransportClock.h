// The clock the HID and Bluetooth workers and the Bluetooth discovery and pairing
// waits go by: their time-outs run from seconds to minutes, so tests put a clock of
// their own here and let those minutes pass at once.
#pragma once

#include <chrono>
#include <functional>

struct TransportClock {
  using TimePoint = std::chrono::steady_clock::time_point;
  std::function<TimePoint()> now;
  std::function<void(std::chrono::milliseconds)> sleep;
};

// The steady clock, and sleeps on the bridge clock (sped up by the test setting).
TransportClock SystemTransportClock();
// Replaces the clock; SystemTransportClock() puts the real one back.
void SetTransportClock(TransportClock clock);
// The installed clock's time and sleep.
TransportClock::TimePoint TransportNow();
void TransportSleep(std::chrono::milliseconds duration);
// The seconds that have passed since `start`.
double TransportSecondsSince(TransportClock::TimePoint start);
