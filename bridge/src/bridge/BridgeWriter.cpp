// The single writer of the bridge's messages to the host.
#include "bridge/BridgeWriter.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "base/BridgeLogName.h"
#include "base/CaughtExceptionText.h"
#include "settings/BridgeClock.h"
#include "util/KelvoLog.h"
#include "util/ProcessUtil.h"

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

}  // namespace

void SetBridgeOutputDescriptor(int fd) { OutputDescriptor() = fd; }

void WriteBridgeMessage(const NativeModel::Bridge::PBCommonBridge& message) {
  std::lock_guard<std::mutex> lock(WriterMutex());
  KELVO_LOG(BridgeLogName(), TRACE) << "RESPONSE:<json edited out>\n"
                                    << "";
  const std::vector<uint8_t> frame = ProcessUtil::FrameMessage(message);
  // A pipe may take a large frame in several writes; a host that went away leaves the
  // rest unwritten.
  if (const int error = ProcessUtil::WriteAllToDescriptor(OutputDescriptor(), frame.data(), frame.size())) {
    KELVO_LOG(BridgeLogName(), ERROR) << "writing to the host failed, errno " << error;
  }
  BridgePause(kPauseAfterWrite);
}

void SendBridgeMessageToHost(const NativeModel::Bridge::PBCommonBridge& message) {
  try {
    WriteBridgeMessage(message);
  } catch (...) {
    KELVO_LOG(BridgeLogName(), TRACE) << "error writing interaction... " << CaughtExceptionText();
  }
}
