// The tty transport of the channel tests.
#include "TtyTransport.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "device/TransportAccess.h"

namespace {

// Write returns this when no descriptor is open, which keeps that case apart from a write that
// timed out with 0 bytes sent.
constexpr int kUnableToWriteData = -38;

// Clamped at 0 because poll takes a negative timeout as "wait forever"; a deadline already past
// therefore gives one last check without waiting.
int RemainingMilliseconds(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

TtyTransport::TtyTransport(std::string path) : mPath(std::move(path)) {}

TtyTransport::~TtyTransport() { Close(); }

bool TtyTransport::Open() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mFd >= 0) return true;
  // O_NOCTTY keeps the pty from becoming the process's controlling terminal. With O_NONBLOCK, read
  // and write return at once, so the waiting is left to poll and its deadline.
  mFd = open(mPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (mFd < 0) return false;
  termios settings{};
  if (tcgetattr(mFd, &settings) == 0) {
    // Without raw mode the line discipline could echo, translate carriage returns or hold input
    // until a line end, which would spoil binary frames.
    cfmakeraw(&settings);
    tcsetattr(mFd, TCSANOW, &settings);
  }
  ++mOpens;
  return true;
}

void TtyTransport::Close() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mFd < 0) return;
  close(mFd);
  // The -1 makes a second Close, such as the destructor's after an explicit one, return early
  // without being counted.
  mFd = -1;
  ++mCloses;
}

bool TtyTransport::IsOpen() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mFd >= 0;
}

void TtyTransport::FlushInput() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mFd < 0) return;
  uint8_t scratch[4096];
  (void)read(mFd, scratch, sizeof(scratch));
}

int TtyTransport::Read(uint8_t* buffer, int count, int timeoutSeconds) {
  int fd;
  std::chrono::milliseconds wait = std::chrono::seconds(timeoutSeconds);
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Records the timeout as the caller gave it, before the cap and even when the transport is
    // closed.
    mReadTimeouts.push_back(timeoutSeconds);
    fd = mFd;
    // The cap only shortens: with 300 ms, a 15 s timeout waits 300 ms and a timeout of 0 stays 0.
    if (mReadWaitCap) wait = std::min(wait, *mReadWaitCap);
  }
  if (fd < 0 || count <= 0) return 0;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Retries share the one deadline, so interruptions can't lengthen the wait.
  for (;;) {
    pollfd watch{fd, POLLIN, 0};
    const int ready = poll(&watch, 1, RemainingMilliseconds(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (watch.revents & POLLIN) == 0) return 0;
    const ssize_t got = read(fd, buffer, static_cast<size_t>(count));
    // Hands back the first piece that arrives, which may be shorter than count.
    if (got > 0) return static_cast<int>(got);
    if (got < 0 && (errno == EAGAIN || errno == EINTR) && RemainingMilliseconds(deadline) > 0) continue;
    return 0;
  }
}

int TtyTransport::Write(const uint8_t* buffer, int count, int timeoutSeconds) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mWriteTimeouts.push_back(timeoutSeconds);
    fd = mFd;
  }
  if (fd < 0) return kUnableToWriteData;
  // One deadline covers the whole buffer, not each piece. When it passes, the result is the number
  // of bytes written so far.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int written = 0;
  while (written < count) {
    pollfd watch{fd, POLLOUT, 0};
    const int ready = poll(&watch, 1, RemainingMilliseconds(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t put = write(fd, buffer + written, static_cast<size_t>(count - written));
    if (put > 0) {
      written += static_cast<int>(put);
    } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
      // EAGAIN and EINTR go back to poll; another errno ends the write.
      break;
    }
  }
  return written;
}

// The entries hold a plain pointer to this object, so it must outlive their use;
// UninstallTransport replaces them with empty ones.
void TtyTransport::Install() {
  BridgeTransport entries;
  entries.flushInput = [this] { FlushInput(); };
  entries.read = [this](int count, uint8_t* buffer, int& received, int timeout) {
    received = Read(buffer, count, timeout);
  };
  entries.write = [this](const uint8_t* buffer, int count, int& status, int timeout) {
    status = Write(buffer, count, timeout);
  };
  entries.openTransport = [this](NativeModel::Bridge::PBCommonBridge& envelope) {
    envelope.set_result(Open() ? 1 : -4);
  };
  entries.closeTransport = [this] { Close(); };
  SetBridgeTransport(std::move(entries));
}

void TtyTransport::SetReadWaitCap(std::chrono::milliseconds cap) {
  std::lock_guard<std::mutex> lock(mMutex);
  mReadWaitCap = cap;
}

std::vector<int> TtyTransport::ReadTimeouts() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mReadTimeouts;
}

std::vector<int> TtyTransport::WriteTimeouts() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mWriteTimeouts;
}

int TtyTransport::OpenCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mOpens;
}

int TtyTransport::CloseCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCloses;
}

// Clears only the timeouts; the open and close counts and the read cap stay.
void TtyTransport::ClearRecords() {
  std::lock_guard<std::mutex> lock(mMutex);
  mReadTimeouts.clear();
  mWriteTimeouts.clear();
}

void UninstallTransport() { SetBridgeTransport(BridgeTransport{}); }
