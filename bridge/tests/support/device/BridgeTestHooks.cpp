// The channel tests' notice sink and running-flag callbacks.
#include "BridgeTestHooks.h"

#include <mutex>

#include "TestDevices.h"
#include "device/channel/BridgeNotice.h"
#include "device/channel/ChannelState.h"

namespace {

// A function-local static is built on first use, so the mutex exists however early a notice
// arrives.
std::mutex& NoticeMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<NativeModel::Bridge::PBCommonBridge>& Notices() {
  static std::vector<NativeModel::Bridge::PBCommonBridge> notices;
  return notices;
}

void KeepNotice(const NativeModel::Bridge::PBCommonBridge& message) {
  std::lock_guard<std::mutex> lock(NoticeMutex());
  Notices().push_back(message);
}

}  // namespace

void InstallNoticeRecorder() { SetBridgeNoticeSink(&KeepNotice); }

// Returns a copy made under the lock, so a test can walk it while further notices are being kept.
std::vector<NativeModel::Bridge::PBCommonBridge> RecordedNotices() {
  std::lock_guard<std::mutex> lock(NoticeMutex());
  return Notices();
}

void ClearRecordedNotices() {
  std::lock_guard<std::mutex> lock(NoticeMutex());
  Notices().clear();
}

std::vector<int> RecordedNoticeInteractions() {
  std::vector<int> interactions;
  for (const auto& notice : RecordedNotices()) interactions.push_back(notice.interaction());
  return interactions;
}

void PrepareChannelTest() {
  InstallRunningFlag(true);
  InstallNoticeRecorder();
  // The list is shared by the whole process, so notices from an earlier test would otherwise still
  // be in it.
  ClearRecordedNotices();
  InstallTestOpeningKey();
  SetCommandTimeoutMultiplier(1);
  ResetByteCounters();
}
