// Polling a condition up to a stretched deadline.
#include "testkit/Eventually.h"

#include <thread>

#include "testkit/TestTime.h"

namespace testkit {

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + Scaled(deadline);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace testkit
