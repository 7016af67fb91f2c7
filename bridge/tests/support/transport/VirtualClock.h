// A clock for the transport workers and the Bluetooth waits on which a sleep passes at
// once: a wait of minutes ends in no time, and the test can see how long it waited.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>

class VirtualClock {
 public:
  // Installs itself as the transport clock, at time 0.
  VirtualClock();
  // Puts the real clock back.
  ~VirtualClock();
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  // The time slept away so far.
  std::chrono::milliseconds Elapsed() const;
  // Called after each sleep with the new elapsed time, on the sleeping thread.
  void OnSleep(std::function<void(std::chrono::milliseconds elapsed)> hook);

 private:
  mutable std::mutex mMutex;
  std::chrono::milliseconds mElapsed{0};
  std::function<void(std::chrono::milliseconds)> mHook;
};
