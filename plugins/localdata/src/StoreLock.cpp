// The lock between the sessions of one user (see StoreLock.h).
#include "StoreLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "util/CommonError.h"
#include "util/PathUtil.h"

namespace {

using Clock = std::chrono::steady_clock;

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

}  // namespace

StoreLock::StoreLock(std::string lockFilePath) : mPath(std::move(lockFilePath)) {}

StoreLock::~StoreLock() {
  if (mFd >= 0) ::close(mFd);
}

StoreLock::Held::Held(StoreLock& lock) : mLock(lock) { mLock.Acquire(); }

StoreLock::Held::~Held() { mLock.Release(); }

void StoreLock::Acquire() {
  if (mDepth > 0) {
    ++mDepth;
    return;
  }
  if (mFd < 0) {
    const std::string folder = ParentFolder(mPath);
    if (!folder.empty() && !PathUtil::Exists(folder) && !PathUtil::CreateFolder(folder)) {
      common_throw_error(kCommonStatusNativeOSCall, "Unable To Create Directory '" + folder + "'", mPath);
    }
    // The file stays empty; only its lock matters, so it is never written or removed.
    mFd = ::open(mPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mFd < 0) common_throw_error(kCommonStatusNativeOSCall, "Unable To Open Store Lock '" + mPath + "'", "");
  }
  if (::flock(mFd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) common_throw_error(kCommonStatusNativeOSCall, "Unable To Lock Store '" + mPath + "'", "");
    const int error = WaitForLock(mFd, Clock::now() + kOtherSessionWait);
    if (error != 0) {
      errno = error;
      if (error == ETIMEDOUT) {
        common_throw_error(
            kCommonStatusRequestTimeout,
            "Another session of this user kept the store busy for " + std::to_string(kOtherSessionWait.count()) + " ms",
            mPath);
      }
      common_throw_error(kCommonStatusNativeOSCall, "Unable To Lock Store '" + mPath + "'", "");
    }
  }
  mDepth = 1;
}

void StoreLock::Release() {
  if (mDepth == 0) return;
  if (--mDepth > 0) return;
  // Closing the descriptor would drop the lock as well; unlocking keeps it for the
  // next change.
  ::flock(mFd, LOCK_UN);
}
