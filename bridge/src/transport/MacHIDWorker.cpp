// The USB HID worker.
#include "transport/MacHIDWorker.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "NativeModel.BridgeEnums.pb.h"
#include "base/BridgeRunning.h"
#include "transport/DeviceEnumeration.h"
#include "transport/TransportClock.h"
#include "util/AppleThreadSingleton.h"

namespace nb = NativeModel::Bridge;

namespace {

// Output reports carry this id.
constexpr uint8_t kOutputReportId = 1;
// How often a waiting read looks at the queue.
constexpr auto kHidReadPoll = std::chrono::milliseconds(5);

}  // namespace

mac_hid_worker::mac_hid_worker() : mMakeConnection(&platform::MakeHidrawConnection) {}

mac_hid_worker& mac_hid_worker::sharedInstance() {
  // Never destroyed: the run-loop thread may still deliver a report at exit.
  static mac_hid_worker* const instance = new mac_hid_worker;
  return *instance;
}

void mac_hid_worker::setConnectionMaker(ConnectionMaker maker) {
  // Set on the run-loop thread because openTaskWithVendorId calls the maker there.
  DeviceThread().PerformAndWait([&] { mMakeConnection = std::move(maker); });
}

void mac_hid_worker::setUseOffset(bool offset) {
  std::lock_guard<std::mutex> lock(mMutex);
  mUseOffset = offset;
}

IODeviceInfo mac_hid_worker::openHID(const IODeviceInfo& info) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // The task finds the wanted `port` in this copy and writes its status into it, so the caller
    // gets its own info back with only the status changed.
    mOutResultInternal = info;
  }
  // mMutex must be free here: the task locks it on the run-loop thread, and it is not recursive.
  DeviceThread().PerformAndWait([this, &info] { openTaskWithVendorId(info.vendorId); });
  std::lock_guard<std::mutex> lock(mMutex);
  return mOutResultInternal;
}

void mac_hid_worker::openTaskWithVendorId(int32_t vendorId) {
  // Listing talks to udev; it is done before the lock is taken.
  const std::vector<platform::HidDeviceInfo> devices = HidDevicesOfVendor(vendorId);
  std::lock_guard<std::mutex> lock(mMutex);
  // Set first, so both early returns below report it. By then the earlier device is closed, so a
  // failed open leaves none open.
  mOutResultInternal.status = nb::kDeviceInUse;
  if (mHIDDeviceRef) mHIDDeviceRef->Close();
  mHIDDeviceRef.reset();
  // Reports of an earlier device must not answer this one's requests.
  mHidMessages.clear();
  const auto device = std::find_if(devices.begin(), devices.end(), [&](const platform::HidDeviceInfo& listed) {
    // A listed device without a location id is passed over; the first test keeps the empty value
    // from being read.
    return listed.locationId && *listed.locationId == mOutResultInternal.port;
  });
  if (device == devices.end()) return;
  std::unique_ptr<platform::HidConnection> connection = mMakeConnection();
  // addMessage takes mMutex, which is held here, so reports have to be delivered by later turns of
  // the run loop and not from inside Open.
  const auto result = connection->Open(device->path, DeviceThread(),
                                       [this](const uint8_t* report, size_t length) { addMessage(report, length); });
  if (result != platform::HidConnection::OpenResult::kOpened) return;
  // Kept only once open; on the failure path above, the local pointer destroys the connection.
  mHIDDeviceRef = std::move(connection);
  mOutResultInternal.status = nb::kSuccess;
}

void mac_hid_worker::closeHID() {
  DeviceThread().PerformAndWait([this] { closeTask(); });
}

// Queued reports survive a close: readHID can still take them until clearHID or the next open
// empties the queue.
void mac_hid_worker::closeTask() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mHIDDeviceRef) mHIDDeviceRef->Close();
  mHIDDeviceRef.reset();
  mOutResultInternal.status = nb::kSuccess;
}

void mac_hid_worker::clearHID() {
  std::lock_guard<std::mutex> lock(mMutex);
  mHidMessages.clear();
}

int32_t mac_hid_worker::writeHID(const uint8_t* bytes, int32_t length, int /*timeoutSeconds*/) {
  bool offset;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    offset = mUseOffset;
  }
  // With the offset, a buffer of 65 bytes sends the 64 that follow its first. An empty buffer then
  // gives -1 and is refused below, while without the offset it is passed on as an empty report.
  const int32_t dataLength = offset ? length - 1 : length;
  if (dataLength < 0 || (bytes == nullptr && length > 0)) return nb::kUnableToWriteData;
  const uint8_t* data = offset ? bytes + 1 : bytes;
  int32_t result = nb::kUnableToWriteData;
  DeviceThread().PerformAndWait([&] {
    writeTask(data, static_cast<size_t>(dataLength));
    // Read inside the task, so a write from another thread cannot replace the result before it is
    // picked up.
    result = mOutResultInt;
  });
  return result;
}

// Also fails when no device is open.
void mac_hid_worker::writeTask(const uint8_t* data, size_t length) {
  // The device is only ever swapped on this thread, so it needs no lock here.
  const bool sent = mHIDDeviceRef && mHIDDeviceRef->WriteOutputReport(kOutputReportId, data, length);
  mOutResultInt = sent ? nb::kSuccess : nb::kUnableToWriteData;
}

int mac_hid_worker::addMessage(const uint8_t* bytes, size_t length) {
  std::lock_guard<std::mutex> lock(mMutex);
  mHidMessages.emplace_back(bytes, bytes + length);
  return 1;
}

// Takes the lock itself, so it must not be called with mMutex held.
bool mac_hid_worker::queueEmpty() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mHidMessages.empty();
}

// Looks at the queue before sleeping, so a waiting report is returned at once, even with a
// time-out of 0. The open state is not checked: with no device and an empty queue it waits out the
// time-out.
int32_t mac_hid_worker::readHID(uint8_t* buffer, uint32_t length, int timeoutSeconds) {
  const TransportClock::TimePoint start = TransportNow();
  if (!IsBridgeFlagRunning()) return 0;
  // The lock is never held while sleeping: the run-loop thread queues reports meanwhile.
  while (queueEmpty() && TransportSecondsSince(start) < timeoutSeconds) {
    TransportSleep(kHidReadPoll);
    if (!IsBridgeFlagRunning()) return 0;
  }
  std::lock_guard<std::mutex> lock(mMutex);
  // Looked at again under the lock: the wait may have timed out, or another reader or clearHID may
  // have emptied the queue since the last check.
  if (mHidMessages.empty()) return 0;
  const std::vector<uint8_t>& report = mHidMessages.front();
  // A null buffer copies nothing, yet the report is still removed.
  const size_t copied = buffer == nullptr ? 0 : std::min<size_t>(report.size(), length);
  if (copied > 0) std::memcpy(buffer, report.data(), copied);
  // This destroys what `report` refers to, so the copy and its size have to be finished before.
  mHidMessages.pop_front();
  return static_cast<int32_t>(copied);
}

void MacHIDWorker::FlushInput() { mac_hid_worker::sharedInstance().clearHID(); }

void MacHIDWorker::Read(uint32_t count, uint8_t* buffer, int32_t& got, int timeoutSeconds) {
  got = mac_hid_worker::sharedInstance().readHID(buffer, count, timeoutSeconds);
}

void MacHIDWorker::Write(const uint8_t* buffer, int32_t count, int32_t& status, int timeoutSeconds) {
  status = mac_hid_worker::sharedInstance().writeHID(buffer, count, timeoutSeconds);
}

void MacHIDWorker::Close() { mac_hid_worker::sharedInstance().closeHID(); }

void MacHIDWorker::Open(IODeviceInfo& info) {
  mac_hid_worker& shared = mac_hid_worker::sharedInstance();
  // Set before opening, so the first write to the new device already uses the right layout.
  shared.setUseOffset(info.useReportOffset);
  info.status = shared.openHID(info).status;
  mInfo = info;
}
