// The Bluetooth RFCOMM worker.
#include "transport/MacBluetoothWorker.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "NativeModel.BridgeEnums.pb.h"
#include "base/BridgeRunning.h"
#include "transport/TestBluetoothChannels.h"
#include "transport/TransportClock.h"
#include "util/AppleThreadSingleton.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

// A device that cannot be reached is left alone this long before the open gives up.
constexpr auto kUnreachablePause = 2000ms;
// Lets the module pass one frame on before the next one comes.
constexpr auto kAfterFramePause = 5ms;
// How often a waiting read looks at the receive window.
constexpr auto kBluetoothReadPoll = 5ms;
// A frame the device does not take within this long counts as refused.
constexpr time_t kFrameSendSeconds = 10;
// Larger than any frame, so an arrival is read in one go.
constexpr size_t kArrivalChunk = 16384;

// Names of devices are compared as the ASCII text they are; a name with other
// characters names none of ours.
bool IsAscii(const std::string& text) {
  // The cast matters where plain char is signed: a byte from 0x80 up would be negative there and
  // pass the comparison. An empty name passes too.
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
}

// Loops because send may take only part of the frame. False can therefore mean that some of the
// frame has already left, so the caller cannot simply repeat it. A length of zero succeeds without
// touching the socket.
bool SendFrame(int fd, const uint8_t* data, size_t length) {
  while (length > 0) {
    // Without MSG_NOSIGNAL, writing to a channel the device has dropped would raise SIGPIPE and by
    // default end the process; this way it comes back as an error.
    const ssize_t sent = ::send(fd, data, length, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    length -= static_cast<size_t>(sent);
  }
  return true;
}

}  // namespace

mac_bluetooth_worker::mac_bluetooth_worker() : mBuffer(mLength) {}

mac_bluetooth_worker& mac_bluetooth_worker::sharedInstance() {
  // Never destroyed: the run-loop thread may still deliver data at exit.
  static mac_bluetooth_worker* const instance = new mac_bluetooth_worker;
  return *instance;
}

void mac_bluetooth_worker::setBackend(std::unique_ptr<platform::RfcommBackend> replacement) {
  // The swap runs on the thread where the open and close tasks use the backend, so none of them
  // sees it change midway. Waiting also keeps `replacement`, captured by reference, alive until it
  // has been moved.
  DeviceThread().PerformAndWait([&] {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mBackend = std::move(replacement);
  });
}

platform::RfcommBackend& mac_bluetooth_worker::backend() {
  // Built on first use, so a backend set before the first open keeps the BlueZ one from being
  // made. Setting a null backend brings this default back at the next call.
  if (!mBackend) mBackend = WithTestBluetoothChannels(platform::MakeBluezRfcommBackend());
  return *mBackend;
}

IODeviceInfo mac_bluetooth_worker::open(const std::string& name) {
  IODeviceInfo result;
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mBluetoothChannel.fd >= 0) {
      mStatus = nb::kSuccess;
      result.status = mStatus;
      return result;
    }
  }
  // The lock above is released first, because openTask takes mMutex on the run-loop thread.
  // Holding it while waiting would deadlock: recursion only helps the thread that owns the lock.
  DeviceThread().PerformAndWait([&] { openTask(name); });
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  result.status = mStatus;
  return result;
}

void mac_bluetooth_worker::openTask(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  // Besides dropping an old channel, this sets mStatus to kDeviceNotOpen, so each early return
  // below, and a loop that finds no device, reports that without setting it again.
  closeTask();
  // Bytes of an earlier connection must not answer this one's requests.
  mStartIndex = mEndIndex = 0;
  platform::RfcommBackend& devices = backend();
  for (const platform::PairedBluetoothDevice& device : devices.PairedDevices()) {
    if (!IsAscii(device.name) || device.name != name) continue;
    // An unreachable device ends the search; only a refused channel moves on to the next device of
    // the same name.
    if (!devices.OpenBaseband(device)) {
      TransportSleep(kUnreachablePause);
      return;
    }
    const int channel = devices.SerialPortChannel(device);
    // Zero stands for no serial-port channel. The baseband link opened above has to be released on
    // this path, as on the refused channel below.
    if (channel == 0) {
      devices.CloseBaseband(device);
      return;
    }
    const platform::RfcommSocket socket = devices.OpenChannel(device, channel);
    if (socket.fd < 0) {
      devices.CloseBaseband(device);
      continue;
    }
    // A send blocked for 10 seconds then returns an error, which SendFrame reports as a refusal,
    // so a silent device cannot hold the run-loop thread forever.
    const timeval frameLimit{kFrameSendSeconds, 0};
    ::setsockopt(socket.fd, SOL_SOCKET, SO_SNDTIMEO, &frameLimit, sizeof frameLimit);
    mBluetoothChannel = socket;
    // With an MTU of 0, writeBufferTask would cut frames of zero bytes and `remaining` would never
    // shrink.
    if (mBluetoothChannel.mtu == 0) mBluetoothChannel.mtu = 1;
    // closeTask needs the device again to release its baseband link.
    mChannelDevice = device;
    mChannelSource = DeviceThread().AddSource(socket.fd, POLLIN, [this](short) { onChannelReadable(); });
    mStatus = nb::kSuccess;
    return;
  }
}

void mac_bluetooth_worker::onChannelReadable() {
  uint8_t arrival[kArrivalChunk];
  // MSG_DONTWAIT keeps the run-loop thread from blocking if the socket turns out to have nothing
  // to read after all.
  const ssize_t got = ::recv(mBluetoothChannel.fd, arrival, sizeof arrival, MSG_DONTWAIT);
  // Zero bytes means the device ended the stream. EAGAIN, EWOULDBLOCK and EINTR only mean nothing
  // was read this time, so the channel stays open.
  if (got > 0) {
    rfcommChannelData(arrival, static_cast<size_t>(got));
  } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    rfcommChannelClosed();
  }
}

// Unread bytes lie in one piece from mStartIndex up to mEndIndex, which never passes mLength. New
// bytes go behind them, after the oldest are dropped or the rest is moved to the front if needed.
void mac_bluetooth_worker::rfcommChannelData(const uint8_t* data, size_t length) {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  // An arrival that fills the window replaces it whole: of 6000 bytes, the first 880 are skipped
  // and the last 5120 kept.
  if (length >= mLength) {
    std::memcpy(mBuffer.data(), data + (length - mLength), mLength);
    mStartIndex = 0;
    mEndIndex = mLength;
    return;
  }
  // What does not fit behind the unread bytes pushes the oldest of them out.
  const uint32_t incoming = static_cast<uint32_t>(length);
  uint32_t unread = mEndIndex - mStartIndex;
  // With 5000 bytes unread and 300 arriving, the start moves up by 180, leaving 4820 unread, and
  // 4820 + 300 fills the window exactly.
  if (unread + incoming > mLength) {
    mStartIndex += unread + incoming - mLength;
    unread = mEndIndex - mStartIndex;
  }
  // The total fits, but the room behind mEndIndex may not suffice. With start 4000, end 5000 and
  // 200 arriving, the 1000 unread bytes move to the front and the end becomes 1200. The two ranges
  // can overlap, hence memmove.
  if (mEndIndex + incoming > mLength) {
    std::memmove(mBuffer.data(), mBuffer.data() + mStartIndex, unread);
    mStartIndex = 0;
    mEndIndex = unread;
  }
  std::memcpy(mBuffer.data() + mEndIndex, data, incoming);
  mEndIndex += incoming;
}

// The receive window is left as it is, so a read already waiting can still collect what came
// before the close.
void mac_bluetooth_worker::rfcommChannelClosed() { close(); }

int32_t mac_bluetooth_worker::writeBuffer(const uint8_t* bytes, int32_t length) {
  if (length < 0 || (bytes == nullptr && length > 0)) return nb::kUnableToWriteData;
  // Held until the whole write is done, so frames of two callers never mix. It is taken before
  // mMutex; keep that order.
  std::lock_guard<std::mutex> serialised(mWriteMutex);
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mStatus != nb::kSuccess) return mStatus;
  }
  // The lock is not held while waiting: data arriving meanwhile must get in.
  int32_t result = nb::kDeviceNotOpen;
  DeviceThread().PerformAndWait([&] { result = writeBufferTask(bytes, length); });
  return result;
}

// Runs on the run-loop thread. With an MTU of 1011, a write of 2500 bytes goes out as frames of
// 1011, 1011 and 478.
int32_t mac_bluetooth_worker::writeBufferTask(const uint8_t* data, int32_t length) {
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Checked again because the channel may have closed between the caller's check and the start
    // of this task.
    if (mBluetoothChannel.fd < 0) {
      mStatus = nb::kDeviceNotOpen;
      return mStatus;
    }
    mStatus = nb::kSuccess;
  }
  size_t remaining = static_cast<size_t>(length);
  while (remaining > 0) {
    // The channel is read without the lock here: only tasks on this same thread change it.
    const size_t frame = std::min(remaining, mBluetoothChannel.mtu);
    mWriteResult = SendFrame(mBluetoothChannel.fd, data, frame) ? 0 : -1;
    if (mWriteResult != 0) {
      std::lock_guard<std::recursive_mutex> lock(mMutex);
      // From here on, writeBuffer and readBuffer turn callers away at their first check.
      mStatus = nb::kDeviceNotOpen;
      return mStatus;
    }
    data += frame;
    remaining -= frame;
    TransportSleep(kAfterFramePause);
    // Bytes that never left are no success, but the connection itself is still fine.
    if (!IsBridgeFlagRunning() && remaining > 0) return nb::kUnableToWriteData;
  }
  return nb::kSuccess;
}

int mac_bluetooth_worker::close() {
  DeviceThread().PerformAndWait([this] { closeTask(); });
  return 1;
}

// Can be called with nothing open; then it only sets the status.
void mac_bluetooth_worker::closeTask() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  if (mBluetoothChannel.fd >= 0) {
    backend().CloseBaseband(mChannelDevice);
    // The source goes before the descriptor is closed, so the run loop never polls a number the
    // system may already have given to another file.
    DeviceThread().RemoveSource(mChannelSource);
    ::close(mBluetoothChannel.fd);
    mBluetoothChannel = {};
    mChannelDevice = {};
  }
  mStatus = nb::kDeviceNotOpen;
}

int mac_bluetooth_worker::clearBuffer() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  mStartIndex = mEndIndex = 0;
  return 1;
}

uint32_t mac_bluetooth_worker::unreadByteCount() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  return mEndIndex - mStartIndex;
}

int32_t mac_bluetooth_worker::connectionStatus() {
  std::lock_guard<std::recursive_mutex> lock(mMutex);
  return mStatus;
}

int32_t mac_bluetooth_worker::readBuffer(uint8_t* buffer, uint32_t length, int timeoutSeconds) {
  {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mStatus != nb::kSuccess || length == 0 || buffer == nullptr) return 0;
  }
  const TransportClock::TimePoint start = TransportNow();
  uint32_t copied = 0;
  while (IsBridgeFlagRunning() && TransportSecondsSince(start) <= timeoutSeconds) {
    // Sleeps before taking the lock, so the run-loop thread can add data meanwhile.
    TransportSleep(kBluetoothReadPoll);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Pieces add up across rounds. If 32 bytes are wanted and 20 arrive, then 15, the rounds take
    // 20 and 12, and 3 stay for the next read.
    const uint32_t taken = std::min(length - copied, mEndIndex - mStartIndex);
    if (taken > 0) {
      std::memcpy(buffer + copied, mBuffer.data() + mStartIndex, taken);
      copied += taken;
      mStartIndex += taken;
      // Starting again at the front when empty spares rfcommChannelData a move.
      if (mStartIndex == mEndIndex) mStartIndex = mEndIndex = 0;
    }
    if (copied == length) break;
  }
  // After a time-out this is less than `length`, and those bytes have left the window.
  return static_cast<int32_t>(copied);
}

void MacBluetoothWorker::FlushInput() { mac_bluetooth_worker::sharedInstance().clearBuffer(); }

void MacBluetoothWorker::Read(uint32_t count, uint8_t* buffer, int32_t& got, int timeoutSeconds) {
  got = mac_bluetooth_worker::sharedInstance().readBuffer(buffer, count, timeoutSeconds);
}

void MacBluetoothWorker::Write(const uint8_t* buffer, int32_t count, int32_t& status, int /*timeoutSeconds*/) {
  status = mac_bluetooth_worker::sharedInstance().writeBuffer(buffer, count);
}

void MacBluetoothWorker::Close() { mac_bluetooth_worker::sharedInstance().close(); }

void MacBluetoothWorker::Open(IODeviceInfo& info) {
  info.status = mac_bluetooth_worker::sharedInstance().open(info.key).status;
  // Kept after a failed open too, with the status just set.
  mInfo = info;
}
