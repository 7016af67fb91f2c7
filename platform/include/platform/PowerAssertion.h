// Keeps the machine from idle sleep while a long device job runs.
//
// Each assertion is an id; releasing the id lets the machine sleep again once no
// other assertion holds it. Where systemd-logind is reachable an assertion is an
// "idle" inhibitor lock of the login manager; elsewhere it is only an id, so callers
// behave the same with or without a login manager.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

using PowerAssertionId = uint32_t;

// Takes an assertion named `reason` and returns its id, never 0 (0 stands for "no
// assertion" in callers' bookkeeping).
PowerAssertionId CreateNoIdleSleepAssertion(const std::string& reason);

// Releases the assertion of `id`; ids that are 0, unknown or already released are
// ignored.
void ReleaseNoIdleSleepAssertion(PowerAssertionId id);

// How many assertions are held right now.
size_t HeldNoIdleSleepAssertionCount();

}  // namespace platform
