// The bridge's one clock: every deliberate pause, polling interval and reply pacing of
// the bridge, and the "now" that such loops read, go through here (the interaction,
// transport and device clocks take their real members from it).
//
// The test setting BRIVEX_BRIDGE_TEST_CLOCK_SPEED, a factor F of at least 1, makes
// that clock run F times as fast: a pause of d sleeps d / F, and BridgeNow() advances
// F times as fast as the steady clock, so a loop that pauses and reads the time sees
// the two agree. Unset, empty, not a number or below 1 means real time. Read once.
//
// Deadlines that wait for a peer (a machine's reply, a read time-out, the host's
// input) do not go by this clock: they stay on the steady clock, so a slow peer is
// given the same real time under any factor.
#pragma once

#include <chrono>

inline constexpr const char* kTestClockSpeedVariable = "BRIVEX_BRIDGE_TEST_CLOCK_SPEED";

using BridgeClockType = std::chrono::steady_clock;

// The factor a setting's text asks for; 1 for a missing (null), empty or invalid text
// and for anything below 1.
double ParseTestClockSpeed(const char* text);

// A clock that runs `speed` times as fast as the steady clock from the moment it is
// made. The bridge's own is made once from the setting; tests make their own.
class ScaledClock {
 public:
  explicit ScaledClock(double speed);

  double Speed() const { return mSpeed; }
  BridgeClockType::time_point Now() const;
  // The real time that `duration` on this clock lasts: duration / speed, rounded up.
  std::chrono::nanoseconds RealLength(std::chrono::nanoseconds duration) const;
  // Sleeps RealLength(duration).
  void Pause(std::chrono::nanoseconds duration) const;

 private:
  double mSpeed;
  BridgeClockType::time_point mOrigin;
};

// The factor of the environment's setting, read on first use.
double BridgeClockSpeed();
// Now and pause on the bridge's clock.
BridgeClockType::time_point BridgeNow();
void BridgePause(std::chrono::nanoseconds duration);
// The real time a pause of `duration` takes on the bridge's clock, for a wait that
// sleeps elsewhere (a run-loop turn).
std::chrono::nanoseconds BridgePauseLength(std::chrono::nanoseconds duration);
