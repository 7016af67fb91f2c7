// The single writer of the bridge's messages to the host.
#include "bridge/BridgeWriter.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge/BridgeLogName.h"
#include "bridge/CaughtExceptionText.h"
#include "util/CommonError.h"
#include "util/KelvoLog.h"

namespace {

constexpr auto kPauseAfterWrite = std::chrono::milliseconds(100);

std::mutex& WriterMutex() {
  static std::mutex mutex;
  return mutex;
}

std::atomic<int>& OutputDescriptor() {
  static std::atomic<int> fd{STDOUT_FILENO};
  return fd;
}

// A pipe may take a large frame in several writes; a host that went away leaves the
// rest unwritten.
void WriteAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      KELVO_LOG(BridgeLogName(), ERROR) << "writing to the host failed, errno " << errno;
      return;
    }
    bytes += written;
    count -= static_cast<size_t>(written);
  }
}

}  // namespace

void SetBridgeOutputDescriptor(int fd) { OutputDescriptor() = fd; }

void WriteBridgeMessage(const NativeModel::Bridge::PBCommonBridge& message) {
  std::lock_guard<std::mutex> lock(WriterMutex());
  KELVO_LOG(BridgeLogName(), TRACE) << "RESPONSE:<json edited out>\n" << "";
  const size_t size = message.ByteSizeLong();
  std::vector<uint8_t> frame(size + 4);
  if (size > static_cast<size_t>(INT32_MAX) ||
      !message.SerializeToArray(frame.data() + 4, static_cast<int>(size))) {
    common_throw_error(kCommonStatusParsingRequest, "inMessage.SerializeToArray FAILED", "");
  }
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(size >> (8 * i));
  WriteAll(OutputDescriptor(), frame.data(), frame.size());
  std::this_thread::sleep_for(kPauseAfterWrite);
}

void SendBridgeMessageToHost(const NativeModel::Bridge::PBCommonBridge& message) {
  try {
    WriteBridgeMessage(message);
  } catch (...) {
    KELVO_LOG(BridgeLogName(), TRACE) << "error writing interaction... " << CaughtExceptionText();
  }
}
