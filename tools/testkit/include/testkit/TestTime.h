// The deadlines of the tests and host clients exist only to end a hang: every wait is for
// an event (a reply, a process's end), and the deadline is generous. A machine that is
// slow or busy beside other work may still need more, so one setting stretches them all:
// BRIVEX_TEST_TIME_SCALE, a factor of at least 1 (unset, or anything else, means 1).
#pragma once

#include <chrono>

namespace testkit {

// The factor read from BRIVEX_TEST_TIME_SCALE once.
double TestTimeScale();

// `deadline` stretched by the factor.
std::chrono::milliseconds Scaled(std::chrono::milliseconds deadline);

}  // namespace testkit
