// The virtual transport clock.
#include "VirtualClock.h"

#include <thread>

#include "transport/TransportClock.h"

// Replaces the transport clock with one whose time moves only when something sleeps: the reading
// is a fixed origin plus the sum of all sleeps, so a 500 ms sleep adds exactly 500 ms. Both
// callbacks capture this object, and the mutex guards the sum and the hook.
VirtualClock::VirtualClock() {
  const auto origin = std::chrono::steady_clock::now();
  SetTransportClock({[this, origin] { return origin + Elapsed(); },
                     [this](std::chrono::milliseconds duration) {
                       std::function<void(std::chrono::milliseconds)> hook;
                       std::chrono::milliseconds now;
                       {
                         std::lock_guard<std::mutex> lock(mMutex);
                         mElapsed += duration;
                         now = mElapsed;
                         hook = mHook;
                       }
                       // Other threads still get to run while this one "sleeps".
                       std::this_thread::yield();
                       // Runs on a copy and without the lock, so the hook may itself call Elapsed
                       // or OnSleep.
                       if (hook) hook(now);
                     }});
}

// The installed callbacks point into this object, so they must be replaced before its members go.
VirtualClock::~VirtualClock() { SetTransportClock(SystemTransportClock()); }

std::chrono::milliseconds VirtualClock::Elapsed() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mElapsed;
}

void VirtualClock::OnSleep(std::function<void(std::chrono::milliseconds)> hook) {
  std::lock_guard<std::mutex> lock(mMutex);
  mHook = std::move(hook);
}
