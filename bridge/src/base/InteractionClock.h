// The time of the interactions: every pause of a waiting loop and every reading of
// "now" that a wait or a progress estimate depends on. A monotonic clock, so that a
// change of the wall clock in the middle of a firmware update neither ends a wait
// early nor stretches it. Tests install a clock of their own, on which a pause of
// minutes passes at once.
#pragma once

#include <chrono>
#include <functional>

using InteractionClockType = std::chrono::steady_clock;

struct InteractionTime {
  std::function<InteractionClockType::time_point()> now;
  std::function<void(std::chrono::milliseconds)> pause;
};

// Now, on the installed clock.
InteractionClockType::time_point InteractionNow();
// Sleeps on the installed clock.
void PauseInteraction(std::chrono::milliseconds duration);
// The pause between two looks of a waiting loop at a busy machine.
inline constexpr auto kInteractionCycle = std::chrono::milliseconds(100);
// Replaces the clock; a member left empty keeps the real one for that member, and an
// empty InteractionTime puts the real clock back whole.
void SetInteractionTime(InteractionTime time);
