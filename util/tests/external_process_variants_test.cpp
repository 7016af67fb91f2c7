// The child-program launcher, which only the canvas family's build has: arguments,
// the pipes in both directions, a child that has gone, and the close.
#include <gtest/gtest.h>

#include "util/ExternalProcessUtil.h"

#if defined(BRIVEX_UTIL_CANVAS)

#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "testkit/Eventually.h"
#include "testkit/SystemCallOf.h"
#include "util/KelvoLog.h"
#include "util/ThreadUtil.h"

namespace {

namespace fs = std::filesystem;

// The exact text of the runtime_error that the reading functions throw once the child's output has
// ended; the tests compare it whole.
const char kNoBytesLeft[] = "NO BYTES LEFT FOR READ";

// Owns a launched child for one test.
class Child {
 public:
  // If the launch throws, the object was never constructed, so the destructor does not run and
  // there is nothing to close.
  Child(const std::string& path, const std::string& arguments, const std::string& logName = "")
      : mLogName(logName), mProcess(ExternalProcessUtil::LaunchProcess(logName, path, arguments)) {}
  ~Child() { Close(); }
  void Close() {
    if (mProcess != nullptr) ExternalProcessUtil::CloseProcess(mLogName, mProcess);
    // Makes a second Close() do nothing, so a test may close early and the destructor still closes
    // just once.
    mProcess = nullptr;
  }
  ExternalProcess* operator->() const { return mProcess; }
  ExternalProcess* get() const { return mProcess; }

  // Polls until the child has ended; its exit status.
  int WaitForExit() const {
    bool running = true;
    // A value the tests do not expect, so a child that never ends within the polling time can't
    // pass for one that succeeded.
    int status = -99;
    EXPECT_TRUE(testkit::Eventually([&] {
      ExternalProcessUtil::CheckProcess(mLogName, mProcess, running, status);
      return !running;
    }));
    return status;
  }

  // Collects output until ReadBytes throws, which is the way out of the loop. For three bytes the
  // first call returns a short 3 and the second throws; with no output the first call throws and
  // the text stays empty. It blocks for as long as the child keeps its output open without
  // writing.
  std::string ReadAllOutput() const {
    std::string text;
    uint8_t buffer[256];
    try {
      for (;;) {
        const size_t got = ExternalProcessUtil::ReadBytes(mLogName, mProcess, buffer, sizeof buffer);
        text.append(reinterpret_cast<char*>(buffer), got);
      }
    } catch (const std::runtime_error&) {
    }
    return text;
  }

 private:
  std::string mLogName;
  ExternalProcess* mProcess;
};

std::string ThrownText(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& error) {
    // Copied into a string, because the exception and its text are gone after the handler.
    return error.what();
  }
  return "(nothing thrown)";
}

TEST(ExternalProcess, ArgumentsAreTheTextSplitAtNewlines) {
  struct Case {
    std::string arguments;
    std::string output;
  };
  // printf repeats its format for each further argument, so every argument shows.
  const Case cases[] = {
      {"[%s]\na\nb", "[a][b]"},
      {"[%s]\na\n\nb", "[a][][b]"},  // two newlines hold an empty argument
      {"[%s]\nx\n", "[x][]"},
      {"[%s]\nwith space\n$HOME", "[with space][$HOME]"},  // no shell in between
  };
  for (const Case& c : cases) {
    Child child("/usr/bin/printf", c.arguments);
    // Reading comes before waiting for the exit: a child with more output than the pipe holds
    // could not end until someone reads it.
    EXPECT_EQ(child.ReadAllOutput(), c.output) << c.arguments;
    EXPECT_EQ(child.WaitForExit(), 0);
  }
}

TEST(ExternalProcess, AnEmptyArgumentsTextIsOneEmptyArgument) {
  // printf with an empty format prints nothing and succeeds; without any argument it
  // would fail with "missing operand".
  Child child("/usr/bin/printf", "");
  EXPECT_EQ(child.ReadAllOutput(), "");
  EXPECT_EQ(child.WaitForExit(), 0);
}

TEST(ExternalProcess, LinesAndBytesTravelBothWays) {
  // The option -u asks cat to pass bytes on without delay, so the echo arrives while its input is
  // still open.
  Child child("/bin/cat", "-u");
  std::string line;
  ExternalProcessUtil::WriteLine("", child.get(), "hello");
  EXPECT_TRUE(ExternalProcessUtil::ReadLine("", child.get(), line));
  // WriteLine adds the newline and ReadLine keeps it, so an empty line comes back as "\n".
  EXPECT_EQ(line, "hello\n");
  ExternalProcessUtil::WriteLine("", child.get(), "");
  EXPECT_TRUE(ExternalProcessUtil::ReadLine("", child.get(), line));
  EXPECT_EQ(line, "\n");

  // Contains a zero byte and a newline, neither of which may end a transfer of bytes.
  const uint8_t record[] = {0, 1, 2, 255, '\n', 7};
  EXPECT_EQ(ExternalProcessUtil::WriteBytes("", child.get(), record, sizeof record), int(sizeof record));
  uint8_t echoed[sizeof record] = {};
  EXPECT_EQ(ExternalProcessUtil::ReadBytes("", child.get(), echoed, sizeof echoed), sizeof record);
  EXPECT_EQ(std::string(echoed, echoed + sizeof echoed), std::string(record, record + sizeof record));
}

TEST(ExternalProcess, ReadBytesWaitsWhileAnotherThreadWrites) {
  Child child("/bin/cat", "-u");
  uint8_t received[4] = {};
  std::atomic<pid_t> readerThread{0};
  std::thread reader([&] {
    // The thread has to store its own id, since gettid() names the calling thread; it is atomic
    // because the main thread polls it meanwhile.
    readerThread = ::gettid();
    ExternalProcessUtil::ReadBytes("", child.get(), received, sizeof received);
  });
  // Only a reader already waiting in its read shows that the write does not wait for it.
  ASSERT_TRUE(testkit::Eventually([&] {
    const std::optional<testkit::SystemCall> call = testkit::SystemCallOf(readerThread);
    return call && call->number == SYS_read && call->firstArgument == static_cast<unsigned long>(child->reader);
  }));
  const uint8_t bytes[] = {'a', 'b', 'c', 'd'};
  // A write that had to wait for the reader's lock would never come: the test hangs.
  EXPECT_EQ(ExternalProcessUtil::WriteBytes("", child.get(), bytes, sizeof bytes), 4);
  // The join also guarantees that the received bytes are complete before this thread reads them.
  reader.join();
  EXPECT_EQ(std::string(received, received + 4), "abcd");
}

TEST(ExternalProcess, CheckProcessLeavesTheStatusOfARunningChildAlone) {
  Child child("/bin/cat", "-");
  // Both start with values that tell: running has to be changed to true, and the status has to
  // keep its -77.
  bool running = false;
  int status = -77;
  ExternalProcessUtil::CheckProcess("", child.get(), running, status);
  EXPECT_TRUE(running);
  EXPECT_EQ(status, -77);
}

TEST(ExternalProcess, AChildThatHasEnded) {
  // The newline separates two arguments, "-c" and the whole script.
  Child child("/bin/sh", "-c\nprintf abc; exit 3");
  // Waiting first makes sure that the reads below take what an ended child left in the pipe.
  EXPECT_EQ(child.WaitForExit(), 3);

  uint8_t buffer[8] = {};
  EXPECT_EQ(ExternalProcessUtil::ReadBytes("", child.get(), buffer, sizeof buffer), 3u);  // short, not lost
  EXPECT_EQ(std::string(buffer, buffer + 3), "abc");
  EXPECT_EQ(ThrownText([&] { ExternalProcessUtil::ReadBytes("", child.get(), buffer, sizeof buffer); }), kNoBytesLeft);
  std::string line;
  EXPECT_EQ(ThrownText([&] { ExternalProcessUtil::ReadLine("", child.get(), line); }), kNoBytesLeft);
  // For a child that has ended the write returns -1; for a living child that closed its input it
  // throws, as a later test shows.
  EXPECT_EQ(ExternalProcessUtil::WriteBytes("", child.get(), buffer, sizeof buffer), -1);
}

TEST(ExternalProcess, ALineCutShortByTheEndOfOutputIsAFailure) {
  Child child("/bin/sh", "-c\nprintf 'no newline'");
  std::string line = "untouched";
  EXPECT_EQ(ThrownText([&] { ExternalProcessUtil::ReadLine("", child.get(), line); }), kNoBytesLeft);
  // The part read before the end is not handed over; a failed ReadLine leaves the caller's string
  // alone.
  EXPECT_EQ(line, "untouched");
}

TEST(ExternalProcess, WritingToAChildThatClosedItsInputThrowsInsteadOfKillingUs) {
  // The order in the script matters: "ready" is printed after the input is closed, so reading it
  // means the next write meets a pipe without a reader. The sleep then keeps the child alive, as
  // an ended one would be a different case.
  Child child("/bin/sh", "-c\nexec 0<&-; echo ready; exec sleep 30");
  std::string line;
  ASSERT_TRUE(ExternalProcessUtil::ReadLine("", child.get(), line));
  ASSERT_EQ(line, "ready\n");
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_THROW(ExternalProcessUtil::WriteBytes("", child.get(), bytes, sizeof bytes), std::runtime_error);
  EXPECT_THROW(ExternalProcessUtil::WriteLine("", child.get(), "more"), std::runtime_error);
  sigset_t pending;
  sigpending(&pending);
  // By default SIGPIPE kills the process on such a write. It must not stay pending either, or it
  // would strike as soon as it is unblocked.
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST(ExternalProcess, LaunchFailuresThrowTheReason) {
  const std::string missing = "/nonexistent/brivex-no-such-program";
  EXPECT_NE(ThrownText([&] { ExternalProcessUtil::LaunchProcess("", missing, ""); }).find(missing), std::string::npos);
  // No search along PATH: a bare name is a path relative to the working folder.
  EXPECT_THROW(ExternalProcessUtil::LaunchProcess("", "cat", ""), std::runtime_error);
  EXPECT_THROW(ExternalProcessUtil::LaunchProcess("", "/etc/passwd", ""), std::runtime_error);  // not executable
}

TEST(ExternalProcess, CloseEndsAndReapsARunningChild) {
  Child child("/bin/sleep", "30");
  // Taken before the close, which drops the handle.
  const pid_t pid = child->pid;
  child.Close();
  // Later launches and closes reap it once it has gone, so no zombie remains.
  EXPECT_TRUE(testkit::Eventually([&] {
    Child("/bin/true", "").Close();
    // A zombie keeps its entry in /proc, so the entry disappears when the child has been reaped
    // and not merely ended.
    return !fs::exists("/proc/" + std::to_string(pid));
  }));
}

TEST(ExternalProcess, LaunchAndLockingAreLogged) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/brivex-launcher-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  ASSERT_TRUE(KelvoOutput2FILE::OpenLogFile("launcher", folder.string()));
  KelvoFILELog::ReportingLevel() = VERBOSE;
  ThreadUtil::LogID = "launcher";
  ExternalProcess* handle = nullptr;
  {
    Child child("/bin/cat", "-", "launcher");
    // Kept for its address alone, which is compared with the log after the child has been closed;
    // it is not dereferenced then.
    handle = child.get();
    bool running = false;
    int status = 0;
    ExternalProcessUtil::CheckProcess("launcher", child.get(), running, status);
  }
  // The scope above has closed the child, so the lines of CloseProcess are logged before the log
  // file closes. The log id and the level outlive the test and are therefore set back.
  ThreadUtil::LogID.clear();
  KelvoFILELog::ReportingLevel() = ERROR;
  KelvoOutput2FILE::CloseLogFile("launcher");

  std::ifstream file(folder / "launcher_000.log");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::ostringstream address;
  // The cast prints the handle as a pointer, the form in which the launch line logs it.
  address << static_cast<const void*>(handle);
  EXPECT_NE(text.find("DEBUG   : --> ExternalProcessUtil::LaunchProcess(/bin/cat)\n"), std::string::npos);
  EXPECT_NE(text.find("DEBUG   : <-- ExternalProcessUtil::LaunchProcess(): " + address.str() + "\n"),
            std::string::npos);
  EXPECT_NE(text.find("] LOCKED IN CheckProcess\n"), std::string::npos);
  EXPECT_NE(text.find("] UNLOCKED IN CloseProcess\n"), std::string::npos);
  fs::remove_all(folder);
}

}  // namespace

#endif
