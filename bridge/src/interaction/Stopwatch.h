// Whole-second timing of long jobs, for the progress estimates sent to the host.
#pragma once

#include <chrono>
#include <cstdint>

class Stopwatch {
 public:
  using Clock = std::chrono::system_clock;
  // Where the stopwatch reads the time; tests hand in a clock they move themselves.
  using NowFunction = Clock::time_point (*)();

  explicit Stopwatch(NowFunction now = &Clock::now) : mNow(now) {}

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
