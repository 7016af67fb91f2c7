// Whole-second timing of long jobs, for the progress estimates sent to the host.
#pragma once

#include <chrono>
#include <cstdint>

#include "base/InteractionClock.h"

class Stopwatch {
 public:
  using Clock = InteractionClockType;
  // Where the stopwatch reads the time: the interaction clock unless a test hands in
  // a clock it moves itself.
  using NowFunction = Clock::time_point (*)();

  explicit Stopwatch(NowFunction now = &InteractionNow) : mNow(now) {}

  // Starts timing; does nothing while already running.
  void Start();
  // Adds the whole seconds of the running stretch to the total and stops.
  void Stop();
  // 0 when stopped; otherwise the total plus the whole seconds since Start.
  int64_t ElapsedSeconds() const;
  // Stopped, total zero.
  void Reset();

 private:
  int64_t WholeSecondsSinceStart() const;

  NowFunction mNow;
  bool mRunning = false;
  Clock::time_point mStart{};
  int64_t mTotalSeconds = 0;
};
