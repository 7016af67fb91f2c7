// The device bridge's run-loop thread, which only the bridge's build has.
#include <gtest/gtest.h>

#include "util/AppleThreadSingleton.h"

#if defined(BRIVEX_UTIL_BRIDGE)

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(AppleThreadSingleton, OneInstanceOneWorker) {
  AppleThreadSingleton* instance = AppleThreadSingleton::sharedInstance();
  EXPECT_EQ(AppleThreadSingleton::sharedInstance(), instance);
  EXPECT_EQ(&instance->thread(), &instance->thread());
}

TEST(AppleThreadSingleton, WorkRunsOnTheWorkerOneItemAtATime) {
  platform::RunLoop& worker = AppleThreadSingleton::sharedInstance()->thread();
  std::thread::id workerId;
  worker.PerformAndWait([&workerId] { workerId = std::this_thread::get_id(); });
  EXPECT_NE(workerId, std::this_thread::get_id());

  // Senders on several threads at once: every item runs on the worker, never two
  // together, and each sender returns only after its item ran.
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  std::atomic<int> elsewhere{0};
  std::vector<std::thread> senders;
  for (int s = 0; s < 4; ++s) {
    senders.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        bool ran = false;
        worker.PerformAndWait([&] {
          if (running.fetch_add(1) != 0) ++overlaps;
          if (std::this_thread::get_id() != workerId) ++elsewhere;
          std::this_thread::yield();
          running.fetch_sub(1);
          ran = true;
        });
        if (!ran) ++elsewhere;
      }
    });
  }
  for (std::thread& sender : senders) sender.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(elsewhere, 0);
}

}  // namespace

#endif
