// The raw serial port.
#include "platform/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ExclusiveLock.h"

namespace platform {
namespace {

// Long enough not to spin, short enough that a stopped bridge is noticed at once.
constexpr std::chrono::milliseconds kWaitSlice{50};

bool IsCharacterDevice(const struct stat& info) { return S_ISCHR(info.st_mode); }

// Raw bytes: no echo, no canonical lines, no CR/LF translation, 8 data bits; modem
// lines ignored so that a USB serial interface without them still reads. Raw mode's
// VMIN 1 makes a non-blocking read without data fail with EAGAIN, so that a read of 0
// bytes only ever means the line hung up.
bool MakeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return false;
  ::cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

SerialPort::~SerialPort() { Close(); }

SerialPort::OpenResult SerialPort::Open(const std::string& path) {
  Close();
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !IsCharacterDevice(info)) return OpenResult::kNotATerminal;

  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == EBUSY || errno == EAGAIN ? OpenResult::kBusy : OpenResult::kFailed;

  // The path may have been replaced between the look and the open.
  if (::fstat(fd, &info) != 0 || !IsCharacterDevice(info) || !::isatty(fd)) {
    ::close(fd);
    return OpenResult::kNotATerminal;
  }
  if (const ExclusiveLock lock = LockExclusively(fd); lock != ExclusiveLock::kTaken) {
    ::close(fd);
    return lock == ExclusiveLock::kHeldElsewhere ? OpenResult::kInUse : OpenResult::kFailed;
  }
  if (!MakeRaw(fd)) {
    ::close(fd);
    return OpenResult::kFailed;
  }
  mFd = fd;
  return OpenResult::kOpened;
}

void SerialPort::Close() {
  if (mFd < 0) return;
  ::close(mFd);  // releases the lock with the last reference
  mFd = -1;
}

SerialPort::Wait SerialPort::WaitFor(short events, Clock::time_point deadline) const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) return Wait::kNotYet;
  pollfd watched{mFd, events, 0};
  const int ready = ::poll(&watched, 1, static_cast<int>(std::min(left, kWaitSlice).count()));
  if (ready < 0) return errno == EINTR ? Wait::kNotYet : Wait::kFailed;
  if (ready == 0) return Wait::kNotYet;
  if ((watched.revents & events) != 0) return Wait::kReady;
  return Wait::kFailed;  // POLLHUP, POLLERR or POLLNVAL alone: the device is gone
}

int SerialPort::Read(uint8_t* buffer, int count, Clock::time_point deadline, const KeepGoing& keepGoing) {
  int total = 0;
  if (mFd < 0 || buffer == nullptr) return 0;
  while (total < count && keepGoing()) {
    const ssize_t got = ::read(mFd, buffer + total, static_cast<size_t>(count - total));
    if (got > 0) {
      total += static_cast<int>(got);
      continue;
    }
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) break;  // hung up or failed
    if (Clock::now() >= deadline) break;
    if (WaitFor(POLLIN, deadline) == Wait::kFailed) break;
  }
  return total;
}

int SerialPort::Write(const uint8_t* buffer, int count, Clock::time_point deadline, const KeepGoing& keepGoing) {
  int total = 0;
  if (mFd < 0 || buffer == nullptr) return count == 0 ? 0 : -1;
  while (total < count && keepGoing()) {
    const ssize_t put = ::write(mFd, buffer + total, static_cast<size_t>(count - total));
    if (put > 0) {
      total += static_cast<int>(put);
      continue;
    }
    if (put < 0 && errno != EAGAIN && errno != EINTR) return -1;
    if (Clock::now() >= deadline) break;
    if (WaitFor(POLLOUT, deadline) == Wait::kFailed) return -1;
  }
  return total;
}

void SerialPort::DropWaitingInput(int limit) {
  if (mFd < 0 || limit <= 0) return;
  uint8_t scratch[4096];
  const size_t asked = std::min(sizeof(scratch), static_cast<size_t>(limit));
  ssize_t ignored = ::read(mFd, scratch, asked);
  (void)ignored;
}

}  // namespace platform
