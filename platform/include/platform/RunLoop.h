// A per-thread run loop: a queue of tasks and a set of file-descriptor sources,
// served on the thread that pumps the loop.
//
// A thread pumps its loop with RunFor, which waits in poll() for tasks or ready
// descriptors until the time given has passed. Other threads hand work to a loop
// with Perform (queue and go on) or PerformAndWait (queue and wait until it ran).
// A loop belongs to the thread that creates it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class RunLoop {
 public:
  using SourceId = uint64_t;
  // Called on the loop's thread with the poll() events that were reported.
  using SourceCallback = std::function<void(short revents)>;

  RunLoop();
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The calling thread's loop, made on first use; it lives as long as the thread.
  static RunLoop& Current();

  // Queues `task` to run on the loop's thread during a later pump.
  void Perform(std::function<void()> task);
  // Runs `task` on the loop's thread and returns when it has run, passing on what it
  // threw. Called on the loop's own thread, it runs the task at once.
  void PerformAndWait(std::function<void()> task);

  // Watches `fd` for `events` (POLLIN, POLLOUT, ...) during pumps. The callback runs
  // on the loop's thread; it may add or remove sources, itself included.
  SourceId AddSource(int fd, short events, SourceCallback callback);
  void RemoveSource(SourceId id);

  // Serves tasks and sources until `limit` has passed. Must be called on the thread
  // whose loop this is.
  void RunFor(std::chrono::milliseconds limit);

 private:
  struct Source {
    int fd;
    short events;
    std::shared_ptr<SourceCallback> callback;
  };

  void Wake();
  void DrainWake();
  // Runs the tasks queued so far; true when there were any.
  bool RunQueuedTasks();

  std::mutex mMutex;
  std::deque<std::function<void()>> mTasks;
  std::map<SourceId, Source> mSources;
  SourceId mNextSourceId = 1;
  int mWakeFd;  // an eventfd that interrupts poll() when tasks or sources change
  std::thread::id mOwner;
};

}  // namespace platform
