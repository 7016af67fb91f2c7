// Waiting for a state that no event announces (a value another thread sets, a file a
// child writes, a count a fake keeps): the condition is polled until it holds. The
// deadline only ends a hang, and BRIVEX_TEST_TIME_SCALE stretches it.
#pragma once

#include <chrono>
#include <functional>

namespace testkit {

// Whether `condition` held before `deadline` (stretched) passed. It is polled every
// millisecond, and once more at the end.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds deadline = std::chrono::milliseconds(30000));

}  // namespace testkit
