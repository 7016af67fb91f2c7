// The tty transport of the channel tests, over the platform's serial port.
#include "TtyTransport.h"

#include <algorithm>
#include <chrono>

#include "base/BridgeRunning.h"
#include "device/TransportAccess.h"
#include "platform/SerialPort.h"

namespace {

// Returned by Write only when the port is closed; a write that fails on an open port reports 0
// instead.
constexpr int kUnableToWriteData = -38;

// As the serial worker's reads do, a wait for a reply ends as soon as the bridge, or the
// job that waits, stops. Writes go out whatever the flag says, so that the channel's own
// handling of a stopped bridge shows.
bool Running() { return IsBridgeFlagRunning(); }
// The counterpart of Running for writes: it never asks the port to stop early, so only the
// deadline limits them.
bool Always() { return true; }

platform::SerialPort::Clock::time_point DeadlineAfter(int timeoutSeconds) {
  return platform::SerialPort::Clock::now() + std::chrono::seconds(timeoutSeconds);
}

}  // namespace

TtyTransport::TtyTransport(std::string path)
    : mPath(std::move(path)), mPort(std::make_unique<platform::SerialPort>()) {}

TtyTransport::~TtyTransport() { Close(); }

// Opening an open port succeeds without counting, so OpenCount tells how often the port really
// went from closed to open.
bool TtyTransport::Open() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mPort->IsOpen()) return true;
  if (mPort->Open(mPath) != platform::SerialPort::OpenResult::kOpened) return false;
  ++mOpens;
  return true;
}

// Does nothing on a closed port, so the destructor can follow an explicit Close without raising
// the count. It takes the mutex itself, which is not recursive, so it must not be called with the
// lock held.
void TtyTransport::Close() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mPort->IsOpen()) return;
  mPort->Close();
  ++mCloses;
}

bool TtyTransport::IsOpen() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mPort->IsOpen();
}

void TtyTransport::FlushInput() {
  std::lock_guard<std::mutex> lock(mMutex);
  mPort->DropWaitingInput(4096);
}

// The lock is held for the whole wait, so Close, Write and the locked getters block until the read
// ends. The time-out is recorded before the count is checked, so even an empty request leaves an
// entry.
int TtyTransport::Read(uint8_t* buffer, int count, int timeoutSeconds) {
  std::lock_guard<std::mutex> lock(mMutex);
  mReadTimeouts.push_back(timeoutSeconds);
  if (count <= 0) return 0;
  auto deadline = DeadlineAfter(timeoutSeconds);
  // The cap can only shorten a wait: with a time-out of 15 seconds and a cap of 200 ms the
  // deadline is 200 ms away, while a time-out of 0 stays 0.
  if (mReadWaitCap) deadline = std::min(deadline, platform::SerialPort::Clock::now() + *mReadWaitCap);
  const int got = mPort->Read(buffer, count, deadline, Running);
  // Counts only short reads whose deadline has passed. A read cut off earlier because the bridge
  // stopped is left out, and so is a poll with time-out 0.
  if (timeoutSeconds > 0 && got < count && platform::SerialPort::Clock::now() >= deadline) ++mReadsRunOut;
  return got;
}

int TtyTransport::Write(const uint8_t* buffer, int count, int timeoutSeconds) {
  std::lock_guard<std::mutex> lock(mMutex);
  mWriteTimeouts.push_back(timeoutSeconds);
  if (!mPort->IsOpen()) return kUnableToWriteData;
  // Negative results from the port become 0, which keeps -38 unambiguous as the answer for a
  // closed port.
  return std::max(mPort->Write(buffer, count, DeadlineAfter(timeoutSeconds), Always), 0);
}

void TtyTransport::SetReadWaitCap(std::chrono::milliseconds cap) {
  std::lock_guard<std::mutex> lock(mMutex);
  mReadWaitCap = cap;
}

// The entries hold a plain pointer to this object, so it must outlive its installation: call
// UninstallTransport, or install another transport, before destroying it. The lambdas also adapt
// the argument order and hand results back through references.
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
    // The envelope's result is 1 for an open port, including one that was open already, and -4 for
    // a failure.
    envelope.set_result(Open() ? 1 : -4);
  };
  entries.closeTransport = [this] { Close(); };
  SetBridgeTransport(std::move(entries));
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

// Clears only the two time-out lists; the open and close counts and ReadsRunOut keep running, so
// tests compare those against an earlier value.
void TtyTransport::ClearRecords() {
  std::lock_guard<std::mutex> lock(mMutex);
  mReadTimeouts.clear();
  mWriteTimeouts.clear();
}

void UninstallTransport() { SetBridgeTransport(BridgeTransport{}); }
