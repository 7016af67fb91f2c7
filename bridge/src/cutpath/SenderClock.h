// The monotonic clock of the draw-vector sender's 60-second windows. Tests hand in a
// clock they move themselves (with the device layer's pauser), so the windows run out
// without waiting.
#pragma once

#include <chrono>

using SenderClock = std::chrono::steady_clock;
using SenderClockFunction = SenderClock::time_point (*)();

SenderClock::time_point SenderClockNow();
// Replaces the clock; null restores the steady clock.
void SetSenderClock(SenderClockFunction now);
// Seconds since `start` on that clock.
double SecondsSince(SenderClock::time_point start);
