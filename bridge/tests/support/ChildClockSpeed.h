// The clock speed-up every test gives a device-bridge it runs as a child process, so a
// dialogue's deliberate pauses and pacing pass in a fraction of their real time while
// its replies and their order stay what the host sees. Deadlines for the machine's
// and the host's answers keep their real length in the bridge under any factor.
// Inline, so that tests outside the bridge's test library can use it too.
#pragma once

#include <map>
#include <string>

#include "settings/BridgeClock.h"

inline constexpr const char* kChildClockSpeed = "20";

// Adds the speed-up to a child's environment.
inline void SpeedUpChildClock(std::map<std::string, std::string>& environment) {
  environment[kTestClockSpeedVariable] = kChildClockSpeed;
}
