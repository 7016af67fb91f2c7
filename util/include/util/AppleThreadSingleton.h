// The device bridge's one long-lived run-loop thread, on which its Bluetooth
// connections open, write and close.
//
//   AppleThreadSingleton::sharedInstance()->thread().PerformAndWait([&] { ... });
//
// Work handed to the thread runs one item at a time inside the thread's run loop,
// which it pumps in slices of kRunSlice for as long as the process lives. Only the
// device bridge's build of the library has it.
#pragma once

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "platform/RunLoop.h"

class AppleThreadSingleton {
 public:
  static constexpr std::chrono::milliseconds kRunSlice{10};

  // The one instance, made on first use; it is never destroyed, since its thread
  // runs until the process ends.
  static AppleThreadSingleton* sharedInstance();

  // Starts the worker the first time it is asked for; returns the worker's run loop,
  // through which callers hand it work.
  platform::RunLoop& thread();

  AppleThreadSingleton(const AppleThreadSingleton&) = delete;
  AppleThreadSingleton& operator=(const AppleThreadSingleton&) = delete;

 private:
  AppleThreadSingleton() = default;
  void loop(std::promise<platform::RunLoop*> started);

  std::once_flag mStartOnce;
  std::thread mWorker;
  platform::RunLoop* mWorkerLoop = nullptr;
};

// The run loop of the one device thread, started on first use.
inline platform::RunLoop& DeviceThread() { return AppleThreadSingleton::sharedInstance()->thread(); }
