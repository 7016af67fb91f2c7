// Time stamps since start, traced recursive mutexes, the thread registry, and the run
// loop that the bridge's background thread pumps.
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/RunLoop.h"
#include "testkit/Eventually.h"
#include "testkit/SystemCallOf.h"
#include "testkit/TestTime.h"
#include "util/DateUtil.h"
#include "util/KelvoLog.h"
#include "util/ThreadUtil.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the time, thread and run loop helpers against the real clock, kernel thread ids, a log file
// and pipes. The mutex trace depends on two process-wide settings, ThreadUtil::LogID and the
// reporting level, which the fixture puts back after each of its tests. Tests with a second thread
// hand over the loop pointer by setting an atomic afterwards, and join that thread before their
// locals go away. Date takes calendar numbers and stores them as std::tm wants them, with years
// from 1900 and months from 0.
std::tm Date(int year, int month, int day) {
  std::tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  return date;
}

TEST(DateUtil, TimeStampTable) {
  struct Case {
    std::tm date;
    int64_t elapsedMilliseconds;
    const char* expected;
  };
  // Only the time of day comes from the elapsed milliseconds; the date is printed as given, so 25
  // hours show as 01:00 on the same 5 March. In the last row 3719007 ms split into 1 h, 1 min, 59
  // s and 7 ms.
  const Case cases[] = {
      {Date(2026, 3, 5), 0, "03/05/2026 00:00:00.000"},
      {Date(2026, 3, 5), 25 * 3600000LL + 3, "03/05/2026 01:00:00.003"},  // hours wrap after 24
      {Date(2026, 12, 31), 24 * 3600000LL - 1, "12/31/2026 23:59:59.999"},
      {Date(2031, 1, 9), 61 * 60000LL + 59 * 1000 + 7, "01/09/2031 01:01:59.007"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateUtil::FormatTimeStamp(c.date, c.elapsedMilliseconds), c.expected);
}

TEST(DateUtil, StampCarriesTodaysDate) {
  const std::tm today = DateUtil::LocalDateToday();
  char date[40];  // room for any int the fields could hold
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", today.tm_mon + 1, today.tm_mday, today.tm_year + 1900);
  // Eleven characters are the ten of the date and the space after it. The time of day is left out
  // because it moves on between calls.
  EXPECT_EQ(DateUtil::GetTimeStampString().substr(0, 11), std::string(date) + " ");
}

TEST(DateUtil, ElapsedTimesAreWholeMillisecondsThatNeverGoBack) {
  int64_t previous = DateUtil::GetTickCount_();
  // Equal neighbours are allowed, since many calls fall within one millisecond.
  for (int i = 0; i < 1000; ++i) {
    const int64_t now = DateUtil::GetTickCount_();
    EXPECT_GE(now, previous);
    previous = now;
  }
  const double ms = DateUtil::GetMSSinceLaunch();
  // A double equals its floor only if it has no fraction.
  EXPECT_EQ(ms, std::floor(ms));
  // The tick count is read after ms, so it may be larger but not smaller.
  EXPECT_GE(DateUtil::GetTickSinceLaunch(), static_cast<int64_t>(ms));
  const auto secondsNow = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  // The stamp is bracketed by two readings of the system clock in whole seconds, so a second that
  // ends between the calls does no harm.
  const int64_t before = secondsNow();
  const int64_t stamp = DateUtil::GetCurrentUnixTimestamp();
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, secondsNow());
}

TEST(ThreadUtil, ThreadIdIsTheKernelId) {
  EXPECT_EQ(ThreadUtil::GetCurrentThreadID(), static_cast<uint32_t>(::getpid()));  // the main thread
  uint32_t other = 0;
  // The join comes before other is read, so the plain variable needs no lock.
  std::thread([&other] { other = ThreadUtil::GetCurrentThreadID(); }).join();
  EXPECT_NE(other, ThreadUtil::GetCurrentThreadID());
  EXPECT_NE(other, 0u);
}

TEST(ThreadUtil, MutexIsRecursive) {
  pthread_mutex_t* mutex = ThreadUtil::CreateMutex_();
  ThreadUtil::LockMutex(mutex, "test");
  ThreadUtil::LockMutex(mutex, "test");  // would deadlock if it were not recursive

  // The attempt has to come from another thread, because a recursive mutex would grant its owner a
  // further lock. A lock that succeeds is given back at once, so the probe leaves the mutex as it
  // was.
  auto otherThreadCanLock = [mutex] {
    bool locked = false;
    std::thread([&] {
      locked = pthread_mutex_trylock(mutex) == 0;
      if (locked) pthread_mutex_unlock(mutex);
    }).join();
    return locked;
  };
  // Two locks need two unlocks: after the first unlock the count is 1 and the mutex is still held,
  // and after the second it is 0 and others can take it.
  EXPECT_FALSE(otherThreadCanLock());
  ThreadUtil::UnlockMutex(mutex, "test");
  EXPECT_FALSE(otherThreadCanLock());
  ThreadUtil::UnlockMutex(mutex, "test");
  EXPECT_TRUE(otherThreadCanLock());
  ThreadUtil::CloseMutex(mutex);
}

// A log open at a chosen level, to watch the mutex trace lines.
class MutexTraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/brivex-trace-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    ASSERT_TRUE(KelvoOutput2FILE::OpenLogFile("trace", folder.string()));
  }
  void TearDown() override {
    // Tracing is switched off first, so later mutex calls in other tests write nothing. The log is
    // closed before its folder is deleted.
    ThreadUtil::LogID.clear();
    KelvoFILELog::ReportingLevel() = ERROR;
    KelvoOutput2FILE::CloseLogFile("trace");
    fs::remove_all(folder);
  }
  // The texts of the lines written so far.
  std::vector<std::string> Texts() {
    std::ifstream file(folder / "trace_000.log");
    std::vector<std::string> texts;
    // Keeps what follows the level mark, whose text is 10 characters long, and so drops whatever
    // precedes it on the line.
    for (std::string line; std::getline(file, line);) texts.push_back(line.substr(line.find("VERBOSE : ") + 10));
    return texts;
  }
  fs::path folder;
};

TEST_F(MutexTraceTest, TracesLockAndUnlockAtVerboseUnderLogID) {
  // Must name the log that SetUp opened, and is set before the mutex is created so that the
  // creation is traced too.
  ThreadUtil::LogID = "trace";
  KelvoFILELog::ReportingLevel() = VERBOSE;
  pthread_mutex_t* mutex = ThreadUtil::CreateMutex_();
  // The trace prints the address as a decimal number. It is taken as text here because the mutex
  // is gone when the lines are compared.
  const std::string address = std::to_string(reinterpret_cast<uintptr_t>(mutex));
  ThreadUtil::LockMutex(mutex, "Caller");
  ThreadUtil::UnlockMutex(mutex, "Caller");
  ThreadUtil::CloseMutex(mutex);
  // Lock and unlock write one line before the call and one after it that names the caller.
  // Creation also writes two, since the address is known only after the first, and closing writes
  // one.
  const std::vector<std::string> expected = {
      "ThreadUtil::CreateMutex_()",
      "ThreadUtil::CreateMutex_() lMutex[" + address + "]",
      "ThreadUtil::LockMutex() lMutex[" + address + "]",
      "ThreadUtil::LockMutex() lMutex[" + address + "] LOCKED IN Caller",
      "ThreadUtil::UnlockMutex() lMutex[" + address + "]",
      "ThreadUtil::UnlockMutex() lMutex[" + address + "] UNLOCKED IN Caller",
      "ThreadUtil::CloseMutex() lMutex[" + address + "]",
  };
  EXPECT_EQ(Texts(), expected);
}

TEST_F(MutexTraceTest, NoTraceWithoutLogIDOrBelowVerbose) {
  struct Case {
    std::string logId;
    int level;
  };
  // Each row takes away one condition for tracing: the log id, the verbose level, or an open log
  // under that id.
  const Case cases[] = {{"", VERBOSE}, {"trace", TRACE}, {"not-open", VERBOSE}};
  for (const Case& c : cases) {
    ThreadUtil::LogID = c.logId;
    KelvoFILELog::ReportingLevel() = c.level;
    pthread_mutex_t* mutex = ThreadUtil::CreateMutex_();
    ThreadUtil::LockMutex(mutex, "Caller");
    ThreadUtil::UnlockMutex(mutex, "Caller");
    ThreadUtil::CloseMutex(mutex);
  }
  EXPECT_TRUE(Texts().empty());
}

// Has the signature of a pthread start routine. It writes through its argument, so the caller's
// variable must outlive the thread.
void* RecordThreadId(void* argument) {
  *static_cast<uint32_t*>(argument) = ThreadUtil::GetCurrentThreadID();
  return nullptr;
}

TEST(ThreadUtil, RegistryFollowsAThreadFromStartToClose) {
  // Counts are compared with this start value, as the process may already have registered threads.
  const unsigned before = ThreadUtil::GetThreadCount();
  // Asking for an unknown id must not add it, which the unchanged count on the next line shows.
  EXPECT_FALSE(ThreadUtil::ThreadExists(12345));
  EXPECT_EQ(ThreadUtil::GetThreadCount(), before);

  pthread_t* handle = nullptr;
  unsigned long id = 0;
  uint32_t ranOn = 0;
  // CreateThread sets handle and id through references. The id is the key for ThreadExists, while
  // joining and closing take the handle.
  ASSERT_TRUE(ThreadUtil::CreateThread(handle, id, RecordThreadId, &ranOn));
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(ThreadUtil::ThreadExists(id));
  EXPECT_EQ(ThreadUtil::GetThreadCount(), before + 1);
  // After the join the thread has finished writing, so ranOn can be read.
  EXPECT_TRUE(ThreadUtil::WaitForThreadJoin_(handle));
  EXPECT_NE(ranOn, 0u);
  EXPECT_NE(ranOn, ThreadUtil::GetCurrentThreadID());

  // Closing removes the registry entry, and the count returns to its start value.
  ThreadUtil::CloseThread(handle);
  EXPECT_FALSE(ThreadUtil::ThreadExists(id));
  EXPECT_EQ(ThreadUtil::GetThreadCount(), before);
}

TEST(RunLoop, PerformAndWaitRunsOnTheLoopsThreadAndPassesOnErrors) {
  std::atomic<bool> stop{false};
  platform::RunLoop* loop = nullptr;
  std::atomic<bool> ready{false};
  std::thread pump([&] {
    // Current gives the loop of the calling thread, so it must be called in here. The pointer is
    // plain; the atomic ready, set after it, makes it visible to the main thread.
    loop = &platform::RunLoop::Current();
    ready = true;
    while (!stop) loop->RunFor(10ms);
  });
  while (!ready) std::this_thread::yield();

  std::thread::id ranOn;
  // The call returns only after the task has run, so ranOn can be read at once.
  loop->PerformAndWait([&ranOn] { ranOn = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn, pump.get_id());
  // The exception is thrown on the pump's thread but reaches the caller. The loop survives it, as
  // the next call still gets served.
  EXPECT_THROW(loop->PerformAndWait([] { throw std::runtime_error("refused"); }), std::runtime_error);

  loop->PerformAndWait([&stop] { stop = true; });
  pump.join();
}

TEST(RunLoop, PerformAndWaitOnTheLoopsOwnThreadRunsAtOnce) {
  bool ran = false;
  // Nobody pumps this loop while its own thread waits, so a queued task would never run; it has to
  // run directly.
  platform::RunLoop::Current().PerformAndWait([&ran] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(RunLoop, QueuedTasksRunInOrderDuringAPump) {
  platform::RunLoop loop;
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) loop.Perform([&order, i] { order.push_back(i); });
  EXPECT_TRUE(order.empty());
  // Even a pump of no length runs the tasks that are already queued.
  loop.RunFor(0ms);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(RunLoop, PumpLastsItsTimeWithNothingToDo) {
  platform::RunLoop loop;
  const auto start = std::chrono::steady_clock::now();
  // With no tasks and no sources the pump must wait out its time instead of returning early.
  loop.RunFor(30ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(RunLoop, DescriptorSourcesFireUntilRemoved) {
  platform::RunLoop loop;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::string received;
  // Declared ahead of the callback, which captures it by reference and needs the value that
  // AddSource returns.
  platform::RunLoop::SourceId id = 0;
  // Reads a single byte per call. The pipe stays readable while bytes remain, so poll reports it
  // again and the callback gets a, b and ! in turn. On the ! it removes its own source while still
  // running.
  id = loop.AddSource(ends[0], POLLIN, [&](short revents) {
    ASSERT_TRUE(revents & POLLIN);
    char byte;
    ASSERT_EQ(::read(ends[0], &byte, 1), 1);
    received.push_back(byte);
    if (byte == '!') loop.RemoveSource(id);
  });
  ASSERT_EQ(::write(ends[1], "ab!c", 4), 4);
  // A busy machine may give a pump of a few milliseconds a single turn: pump until the
  // "!" has come, then once more to show the removed source is not called again.
  const auto deadline = std::chrono::steady_clock::now() + testkit::Scaled(10s);
  while (received.find('!') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    loop.RunFor(20ms);
  }
  loop.RunFor(20ms);
  EXPECT_EQ(received, "ab!");  // the source went with the "!", so "c" stays unread
  ::close(ends[0]);
  ::close(ends[1]);
}

TEST(RunLoop, ASourceAddedFromAnotherThreadWakesAWaitingPump) {
  platform::RunLoop* loop = nullptr;
  std::atomic<pid_t> pumpThread{0};
  std::atomic<bool> fired{false};
  std::atomic<bool> pumpDone{false};
  // Joined however the test ends.
  std::jthread pump([&] {
    // The loop pointer must be set before pumpThread, since the atomic store is what lets the main
    // thread read the pointer.
    loop = &platform::RunLoop::Current();
    pumpThread = ::gettid();
    loop->RunFor(testkit::Scaled(1s));
    pumpDone = true;
  });
  // The source is added only once the pump waits in its poll: the wake must reach it there.
  const auto pumpPolls = [&] {
    // A value of 0 means that the pump has not yet stored its id, so there is no thread to ask
    // about.
    const std::optional<testkit::SystemCall> call = pumpThread != 0 ? testkit::SystemCallOf(pumpThread) : std::nullopt;
    return call && (call->number == SYS_poll || call->number == SYS_ppoll);
  };
  // The wait also ends when the pump finishes early, and the second condition then fails the test
  // instead of letting it go on without a waiting pump.
  ASSERT_TRUE(testkit::Eventually([&] { return pumpDone || pumpPolls(); }) && !pumpDone)
      << "the pump was not seen waiting";
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The byte is in the pipe before the source is added, so the callback depends only on the loop
  // noticing its new source.
  ASSERT_EQ(::write(ends[1], "x", 1), 1);
  loop->AddSource(ends[0], POLLIN, [&](short) {
    char byte;
    (void)::read(ends[0], &byte, 1);
    fired = true;
  });
  while (!fired && !pumpDone) std::this_thread::sleep_for(1ms);
  // Served within the pump that was already waiting, not after it.
  EXPECT_TRUE(fired);
  EXPECT_FALSE(pumpDone);
  // Joined before the pipe is closed, so the callback cannot read from a closed descriptor.
  pump.join();
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
