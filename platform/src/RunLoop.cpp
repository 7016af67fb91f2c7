// The run loop: tasks and descriptor sources multiplexed with poll() and an eventfd.
#include "platform/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <system_error>
#include <vector>

namespace platform {

RunLoop::RunLoop() : mWakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), mOwner(std::this_thread::get_id()) {
  if (mWakeFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

RunLoop::~RunLoop() { ::close(mWakeFd); }

RunLoop& RunLoop::Current() {
  thread_local RunLoop loop;
  return loop;
}

void RunLoop::Wake() {
  const uint64_t one = 1;
  // The counter only saturates after 2^64 - 2 wakes; a full counter (EAGAIN) still
  // means poll() will see it readable, which is all a wake needs.
  while (::write(mWakeFd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void RunLoop::DrainWake() {
  uint64_t count;
  while (::read(mWakeFd, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

void RunLoop::Perform(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mTasks.push_back(std::move(task));
  }
  Wake();
}

void RunLoop::PerformAndWait(std::function<void()> task) {
  // Waiting on our own thread for a pump that can only come after we return would
  // never end; the work is run here instead.
  if (std::this_thread::get_id() == mOwner) {
    task();
    return;
  }
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  Perform([&task, &done] {
    try {
      task();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  });
  finished.get();
}

RunLoop::SourceId RunLoop::AddSource(int fd, short events, SourceCallback callback) {
  SourceId id;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    id = mNextSourceId++;
    mSources.emplace(id, Source{fd, events, std::make_shared<SourceCallback>(std::move(callback))});
  }
  Wake();  // a pump already waiting must start watching the new descriptor
  return id;
}

void RunLoop::RemoveSource(SourceId id) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mSources.erase(id);
  }
  Wake();
}

bool RunLoop::RunQueuedTasks() {
  bool ranAny = false;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mTasks.empty()) return ranAny;
      task = std::move(mTasks.front());
      mTasks.pop_front();
    }
    task();
    ranAny = true;
  }
}

void RunLoop::RunFor(std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  std::vector<pollfd> watched;
  std::vector<SourceId> watchedIds;
  for (;;) {
    RunQueuedTasks();

    watched.assign(1, pollfd{mWakeFd, POLLIN, 0});
    watchedIds.assign(1, 0);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      for (const auto& [id, source] : mSources) {
        watched.push_back(pollfd{source.fd, source.events, 0});
        watchedIds.push_back(id);
      }
    }

    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    const int timeout = static_cast<int>(std::max<int64_t>(0, remaining.count()));
    const int ready = ::poll(watched.data(), watched.size(), timeout);
    if (ready < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category(), "poll");

    if (ready > 0) {
      if (watched[0].revents != 0) DrainWake();
      for (size_t i = 1; i < watched.size(); ++i) {
        if (watched[i].revents == 0) continue;
        std::shared_ptr<SourceCallback> callback;
        {
          // An earlier callback of this pass may have removed this source.
          std::lock_guard<std::mutex> lock(mMutex);
          const auto source = mSources.find(watchedIds[i]);
          if (source == mSources.end()) continue;
          callback = source->second.callback;
        }
        (*callback)(watched[i].revents);
      }
    }

    if (Clock::now() >= deadline) return;
  }
}

}  // namespace platform
