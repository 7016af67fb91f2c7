// Stopwatch: each running stretch counts in whole seconds, truncated.
#include "base/Stopwatch.h"

void Stopwatch::Start() {
  if (mRunning) return;
  mStart = mNow();
  mRunning = true;
}

void Stopwatch::Stop() {
  if (!mRunning) return;
  // Each stretch is truncated on its own: two of 1.9 seconds add up to 2, not 3.
  mTotalSeconds += WholeSecondsSinceStart();
  mRunning = false;
}

int64_t Stopwatch::ElapsedSeconds() const {
  // The total survives a stop, though hidden here, and counts again after the next Start.
  if (!mRunning) return 0;
  return mTotalSeconds + WholeSecondsSinceStart();
}

void Stopwatch::Reset() {
  mRunning = false;
  mTotalSeconds = 0;
}

int64_t Stopwatch::WholeSecondsSinceStart() const {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(mNow() - mStart).count();
  return micros / 1000000;
}
