// The serial-port worker.
#include "transport/CSerialWorker.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "NativeModel.BridgeEnums.pb.h"
#include "base/BridgeRunning.h"
#include "settings/BridgeClock.h"
#include "transport/ListedSerialPorts.h"

namespace nb = NativeModel::Bridge;

namespace {

using platform::SerialPort;

// A port the system is still setting up is tried this many times, this far apart.
constexpr int kOpenAttempts = 4;
constexpr auto kOpenRetryPause = std::chrono::milliseconds(500);
// A write that fails outright is tried this many times, this far apart.
constexpr int kWriteAttempts = 3;
constexpr auto kWriteRetryPause = std::chrono::milliseconds(500);
// Lets the last bytes of a write leave the adapter before the machine's reply is read.
constexpr auto kAfterWritePause = std::chrono::milliseconds(50);
constexpr int kFlushLimit = 4096;

// The machine's time to answer: on the port's real clock, never the sped-up bridge clock.
SerialPort::Clock::time_point DeadlineAfter(int timeoutSeconds) {
  return SerialPort::Clock::now() + std::chrono::seconds(timeoutSeconds);
}

int32_t StatusOfRefusal(SerialPort::OpenResult result) {
  return result == SerialPort::OpenResult::kInUse ? nb::kDeviceInUse : nb::kDeviceNotOpen;
}

}  // namespace

void CSerialWorker::Open(IODeviceInfo& info) {
  std::lock_guard<std::mutex> lock(mMutex);
  info.status = nb::kSuccess;
  mInfo = info;
  if (!IsListedSerialPort(info.portPath)) {
    info.status = nb::kDeviceNotOpen;
    return;
  }
  SerialPort::OpenResult result = SerialPort::OpenResult::kBusy;
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    result = mPort.Open(info.portPath);
    if (result != SerialPort::OpenResult::kBusy || attempt == kOpenAttempts || !IsBridgeFlagRunning()) break;
    BridgePause(kOpenRetryPause);
  }
  if (result != SerialPort::OpenResult::kOpened) info.status = StatusOfRefusal(result);
  mInfo.status = info.status;
}

void CSerialWorker::Close() {
  std::lock_guard<std::mutex> lock(mMutex);
  mPort.Close();
}

void CSerialWorker::FlushInput() {
  std::lock_guard<std::mutex> lock(mMutex);
  mPort.DropWaitingInput(kFlushLimit);
}

void CSerialWorker::Read(uint32_t count, uint8_t* buffer, int32_t& got, int timeoutSeconds) {
  got = 0;
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mPort.IsOpen() || count == 0 || buffer == nullptr) return;
  const int asked = static_cast<int>(std::min<uint32_t>(count, INT32_MAX));
  got = mPort.Read(buffer, asked, DeadlineAfter(timeoutSeconds), IsBridgeFlagRunning);
}

void CSerialWorker::Write(const uint8_t* buffer, int32_t count, int32_t& status, int timeoutSeconds) {
  status = nb::kUnableToWriteData;
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mPort.IsOpen() || count < 0 || (buffer == nullptr && count > 0)) return;
  const auto deadline = DeadlineAfter(timeoutSeconds);
  int32_t written = 0;
  int failures = 0;
  while (written < count && IsBridgeFlagRunning()) {
    const int put = mPort.Write(buffer + written, count - written, deadline, IsBridgeFlagRunning);
    if (put > 0) written += put;
    if (put >= 0) {
      if (written < count) break;  // time-out, or the bridge stopped
      continue;
    }
    if (++failures >= kWriteAttempts || !IsBridgeFlagRunning()) break;
    BridgePause(kWriteRetryPause);
  }
  if (written != count) return;
  BridgePause(kAfterWritePause);
  status = nb::kSuccess;
}
