// The lock between the sessions of one user (see StoreLock.h).
#include "StoreLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "StoreSeams.h"
#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace {

using Clock = std::chrono::steady_clock;
using Entry = StoreLock::Entry;

// How often a blocked wait wakes to look at its deadline. A wake-up that comes just
// before flock is entered again is lost, so the wait may overrun by one tick; no tick
// is needed while the lock is free.
constexpr suseconds_t kWaitTickMicroseconds = 50000;

void WakeFromLockWait(int) {}

// Waits in flock until the lock is ours or `deadline` has passed: 0, ETIMEDOUT or the
// error of flock. A blocked flock is woken by the kernel as soon as the other session
// lets go, where trying again now and then could miss every short gap between the
// other session's changes. A ticking timer interrupts it to look at the deadline.
int WaitForLock(int fd, Clock::time_point deadline) {
  struct sigaction wake {};
  wake.sa_handler = WakeFromLockWait;
  sigemptyset(&wake.sa_mask);
  wake.sa_flags = 0;  // no SA_RESTART: the signal must end the blocked call
  struct sigaction previousAction {};
  ::sigaction(SIGALRM, &wake, &previousAction);
  sigset_t alarmOnly, previousMask;
  sigemptyset(&alarmOnly);
  sigaddset(&alarmOnly, SIGALRM);
  ::sigprocmask(SIG_UNBLOCK, &alarmOnly, &previousMask);
  itimerval tick{};
  tick.it_interval.tv_usec = kWaitTickMicroseconds;
  tick.it_value.tv_usec = kWaitTickMicroseconds;
  itimerval previousTimer{};
  ::setitimer(ITIMER_REAL, &tick, &previousTimer);

  int error = 0;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      error = errno;
      break;
    }
    if (Clock::now() >= deadline) {
      error = ETIMEDOUT;
      break;
    }
  }
  // The timer stops before its handler goes: a tick that is pending when the timer
  // stops is delivered on the way out of that call, still to the handler.
  ::setitimer(ITIMER_REAL, &previousTimer, nullptr);
  ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  ::sigaction(SIGALRM, &previousAction, nullptr);
  return error;
}

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

void CreateFolderOrFail(const std::string& folder, const std::string& detail) {
  if (!folder.empty() && !PathUtil::Exists(folder) && !PathUtil::CreateFolder(folder)) {
    common_throw_error(kCommonStatusNativeOSCall, "Unable To Create Directory '" + folder + "'", detail);
  }
}

// Opens what is at the entry's path now, making it when it is missing. The lock file
// stays empty; only its lock matters, so it is never written. A symbolic link in its
// place is refused rather than followed (and a file made where it points).
void Open(Entry& entry) {
  if (entry.isFolder) {
    CreateFolderOrFail(entry.path, "");
    entry.fd = ::open(entry.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } else {
    CreateFolderOrFail(ParentFolder(entry.path), entry.path);
    entry.fd = ::open(entry.path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (entry.fd < 0) common_throw_error(kCommonStatusNativeOSCall, "Unable To Open Store Lock '" + entry.path + "'", "");
}

// Whether the descriptor still holds the file or folder at the entry's path.
bool StillAtPath(const Entry& entry) {
  struct stat held, atPath;
  if (::fstat(entry.fd, &held) != 0) return false;
  const int found = entry.isFolder ? ::stat(entry.path.c_str(), &atPath) : ::lstat(entry.path.c_str(), &atPath);
  return found == 0 && held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino;
}

void Close(Entry& entry) {
  ::close(entry.fd);
  entry.fd = -1;
}

[[noreturn]] void FailToLock(int error, const Entry& entry, std::chrono::milliseconds wait) {
  errno = error;
  if (error == ETIMEDOUT) {
    common_throw_error(kCommonStatusRequestTimeout,
                       "Another session of this user kept the store busy for " + std::to_string(wait.count()) + " ms",
                       entry.path);
  }
  common_throw_error(kCommonStatusNativeOSCall, "Unable To Lock Store '" + entry.path + "'", "");
}

// Locks what is at the entry's path, waiting for another session until `deadline`.
void LockCurrent(Entry& entry, Clock::time_point deadline, std::chrono::milliseconds wait) {
  for (;;) {
    if (entry.fd < 0) Open(entry);
    if (::flock(entry.fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) FailToLock(errno, entry, wait);
      store_seams::WaitingForOtherSession();
      if (const int error = WaitForLock(entry.fd, deadline)) FailToLock(error, entry, wait);
    }
    if (StillAtPath(entry)) return;
    // Removed or replaced since it was opened: the lock that counts is the one on what
    // the other sessions find at the path now.
    ::flock(entry.fd, LOCK_UN);
    Close(entry);
  }
}

}  // namespace

StoreLock::StoreLock(std::string lockFilePath, std::string userFolderPath)
    : mLockFile{std::move(lockFilePath), false}, mUserFolder{std::move(userFolderPath), true} {}

StoreLock::~StoreLock() {
  for (Entry* entry : {&mUserFolder, &mLockFile}) {
    if (entry->fd >= 0) Close(*entry);
  }
}

StoreLock::Held::Held(StoreLock& lock) : mLock(lock) { mLock.Acquire(); }

StoreLock::Held::~Held() { mLock.Release(); }

void StoreLock::Acquire() {
  if (mDepth > 0) {
    ++mDepth;
    return;
  }
  const std::chrono::milliseconds wait = store_seams::OtherSessionWait(kOtherSessionWait);
  const Clock::time_point deadline = Clock::now() + wait;
  LockCurrent(mLockFile, deadline, wait);
  try {
    LockCurrent(mUserFolder, deadline, wait);
  } catch (...) {
    ::flock(mLockFile.fd, LOCK_UN);
    throw;
  }
  mDepth = 1;
}

void StoreLock::Release() {
  if (mDepth == 0) return;
  if (--mDepth > 0) return;
  // Closing the descriptors would drop the locks as well; unlocking keeps them open for
  // the next change.
  ::flock(mUserFolder.fd, LOCK_UN);
  ::flock(mLockFile.fd, LOCK_UN);
}
