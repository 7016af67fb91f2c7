// The child-program launcher: posix_spawn with two pipes, and the reads and writes
// on them.
#include "util/ExternalProcessUtil.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "util/KelvoLog.h"
#include "util/ProcessUtil.h"
#include "util/ThreadUtil.h"

extern char** environ;

namespace {

constexpr char kNoBytesLeft[] = "NO BYTES LEFT FOR READ";

bool DebugLogging(const std::string& logName) { return !logName.empty() && KelvoFILELog::Enabled(logName, DEBUG); }

std::runtime_error SystemFailure(const std::string& what, int errorNumber) {
  return std::runtime_error(what + ": " + std::strerror(errorNumber));
}

// The arguments text split at every newline: "" is one empty argument, and two
// newlines in a row hold an empty argument between them.
std::vector<std::string> SplitArguments(const std::string& arguments) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t newline = arguments.find('\n', start);
    parts.push_back(arguments.substr(start, newline - start));
    if (newline == std::string::npos) return parts;
    start = newline + 1;
  }
}

// A pipe whose ends are close-on-exec and above standard error: a pipe end that
// landed on 0 or 1 (when the program runs with those closed) would be clobbered by
// the very redirection meant to hand it to the child.
bool MakePipe(int ends[2]) {
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    if (ends[i] > STDERR_FILENO) continue;
    const int moved = ::fcntl(ends[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int savedErrno = errno;
    ::close(ends[i]);
    if (moved < 0) {
      ::close(ends[1 - i]);
      errno = savedErrno;
      return false;
    }
    ends[i] = moved;
  }
  return true;
}

// Children asked to terminate by CloseProcess, which does not wait for them; each is
// reaped by a later launch or close once it has gone, so none lingers as a zombie.
std::mutex& PendingReapMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<pid_t>& PendingReaps() {
  static std::vector<pid_t> pids;
  return pids;
}

void ReapFinishedChildren() {
  std::lock_guard<std::mutex> lock(PendingReapMutex());
  std::erase_if(PendingReaps(), [](pid_t pid) {
    pid_t result;
    do {
      result = ::waitpid(pid, nullptr, WNOHANG);
    } while (result < 0 && errno == EINTR);
    return result != 0;  // reaped now, or not ours to wait for any more
  });
}

// Learns whether the child has ended, without waiting.
void RefreshTask(ExternalProcess* process) {
  if (process->task.exited) return;
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(process->pid, &status, WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result == 0) return;
  process->task.exited = true;
  if (result < 0) {
    // Someone else reaped it: it has certainly ended, with a status we cannot know.
    process->task.exitStatus = -1;
  } else if (WIFEXITED(status)) {
    process->task.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    process->task.exitStatus = WTERMSIG(status);
  }
}

// Keeps SIGPIPE from ending the program while this thread writes to a child that may
// have gone: the signal is blocked, and one raised by our own failed write is taken
// back before the old mask returns. The write's EPIPE then reports the failure.
class SigpipeShield {
 public:
  SigpipeShield() {
    sigemptyset(&mSigpipe);
    sigaddset(&mSigpipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    mWasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &mSigpipe, &mPrevious);
  }
  ~SigpipeShield() {
    if (mRaised && !mWasPending) {
      const timespec noWait{0, 0};
      while (sigtimedwait(&mSigpipe, nullptr, &noWait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
  }
  void NoteBrokenPipe() { mRaised = true; }

 private:
  sigset_t mSigpipe;
  sigset_t mPrevious;
  bool mWasPending = false;
  bool mRaised = false;
};

void WriteAll(int fd, const uint8_t* bytes, size_t count, const char* operation) {
  SigpipeShield shield;
  const int errorNumber = ProcessUtil::WriteAllToDescriptor(fd, bytes, count);
  if (errorNumber == 0) return;
  if (errorNumber == EPIPE) shield.NoteBrokenPipe();
  throw SystemFailure(operation, errorNumber);
}

// One read; 0 at the end of the child's output.
size_t ReadSome(int fd, uint8_t* destination, size_t count) {
  for (;;) {
    const ssize_t got = ::read(fd, destination, count);
    if (got >= 0) return static_cast<size_t>(got);
    const int errorNumber = errno;
    if (errorNumber != EINTR) throw SystemFailure("read", errorNumber);
  }
}

}  // namespace

ExternalProcess* ExternalProcessUtil::LaunchProcess(const std::string& logName, const std::string& launchPath,
                                                    const std::string& arguments) {
  if (DebugLogging(logName)) {
    KelvoFILELog().Get(logName, DEBUG) << "--> ExternalProcessUtil::LaunchProcess(" << launchPath << ")";
  }
  ReapFinishedChildren();

  std::vector<std::string> argumentTexts = SplitArguments(arguments);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(launchPath.c_str()));
  for (std::string& text : argumentTexts) argv.push_back(text.data());
  argv.push_back(nullptr);

  int toChild[2] = {-1, -1};
  int fromChild[2] = {-1, -1};
  if (!MakePipe(toChild)) {
    const int errorNumber = errno;
    throw SystemFailure("Unable to create a pipe for " + launchPath, errorNumber);
  }
  if (!MakePipe(fromChild)) {
    const int errorNumber = errno;
    ::close(toChild[0]);
    ::close(toChild[1]);
    throw SystemFailure("Unable to create a pipe for " + launchPath, errorNumber);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  // The child starts with no signal blocked and SIGPIPE at its default, whatever
  // the launching thread had.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  sigset_t defaultSignals;
  sigemptyset(&defaultSignals);
  sigaddset(&defaultSignals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaultSignals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  const int spawnError = ::posix_spawn(&pid, launchPath.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  if (spawnError != 0) {
    ::close(toChild[1]);
    ::close(fromChild[0]);
    throw SystemFailure("Unable to launch " + launchPath, spawnError);
  }

  auto* process = new ExternalProcess{};
  process->mutex = ThreadUtil::CreateMutex_();
  process->reader = fromChild[0];
  process->writer = toChild[1];
  process->pid = pid;

  if (DebugLogging(logName)) {
    KelvoFILELog().Get(logName, DEBUG) << "<-- ExternalProcessUtil::LaunchProcess(): "
                                       << static_cast<const void*>(process);
  }
  return process;
}

void ExternalProcessUtil::CheckProcess(const std::string&, ExternalProcess* process, bool& running, int& exitStatus) {
  ScopedMutexLock lock(process->mutex, "CheckProcess");
  RefreshTask(process);
  running = !process->task.exited;
  if (!running) exitStatus = process->task.exitStatus;
}

void ExternalProcessUtil::WriteLine(const std::string&, ExternalProcess* process, const std::string& text) {
  ScopedMutexLock lock(process->mutex, "WriteLine");
  const std::string line = text + "\n";
  WriteAll(process->writer, reinterpret_cast<const uint8_t*>(line.data()), line.size(), "WriteLine");
}

bool ExternalProcessUtil::ReadLine(const std::string&, ExternalProcess* process, std::string& line) {
  ScopedMutexLock lock(process->mutex, "ReadLine");
  std::string collected;
  for (;;) {
    uint8_t byte;
    if (ReadSome(process->reader, &byte, 1) == 0) throw std::runtime_error(kNoBytesLeft);
    collected.push_back(static_cast<char>(byte));
    if (byte == '\n') break;
  }
  line = std::move(collected);
  return true;
}

int ExternalProcessUtil::WriteBytes(const std::string&, ExternalProcess* process, const uint8_t* bytes, size_t count) {
  ScopedMutexLock lock(process->mutex, "WriteBytes");
  RefreshTask(process);
  if (process->task.exited) return -1;
  WriteAll(process->writer, bytes, count, "WriteBytes");
  return static_cast<int>(count);
}

size_t ExternalProcessUtil::ReadBytes(const std::string&, ExternalProcess* process, uint8_t* destination,
                                      size_t count) {
  size_t arrived = 0;
  while (arrived < count) {
    const size_t got = ReadSome(process->reader, destination + arrived, count - arrived);
    if (got == 0) break;
    arrived += got;
  }
  if (arrived == 0 && count > 0) throw std::runtime_error(kNoBytesLeft);
  return arrived;
}

void ExternalProcessUtil::CloseProcess(const std::string&, ExternalProcess* process) {
  {
    ScopedMutexLock lock(process->mutex, "CloseProcess");
    // Closing its input first lets a well-behaved child finish on its own.
    ::close(process->writer);
    ::close(process->reader);
    RefreshTask(process);
    if (!process->task.exited) {
      ::kill(process->pid, SIGTERM);
      std::lock_guard<std::mutex> pending(PendingReapMutex());
      PendingReaps().push_back(process->pid);
    }
  }
  ReapFinishedChildren();
  ThreadUtil::CloseMutex(process->mutex);
  delete process;
}
