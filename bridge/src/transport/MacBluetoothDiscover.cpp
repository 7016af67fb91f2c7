// Bluetooth discovery and pairing on the object's own thread.
#include "transport/MacBluetoothDiscover.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "NativeModel.BridgeEnums.pb.h"
#include "base/BridgeRunning.h"
#include "settings/BridgeSecrets.h"
#include "transport/TransportClock.h"

namespace nb = NativeModel::Bridge;
using namespace std::chrono_literals;

namespace {

// The inquiry's own length, and the limit for one that never reports its end.
constexpr auto kInquiryLength = std::chrono::seconds(25);
// Five seconds more than the inquiry's own 25, so an inquiry that ends normally can report it
// before the wait gives up.
constexpr double kDiscoveryLimitSeconds = 30;
// In seconds on the transport clock, counted from just before the pairing is started.
constexpr double kPairingLimitSeconds = 120;
// The waits look again after these two pauses.
constexpr auto kWaitStep = 100ms;
constexpr auto kWaitSettle = 10ms;
// The thread's loop turns this often, serving the backend after each turn.
constexpr auto kThreadSlice = 10ms;

// A name that is not plain ASCII text is no machine's name.
bool IsListableName(const std::string& name) {
  // The empty test is needed because all_of holds for an empty name.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x80; });
}

// One round of polling, about 110 ms, so a caller notices a finished flag or a stopped bridge up
// to that much late.
void WaitStep() {
  TransportSleep(kWaitStep);
  TransportSleep(kWaitSettle);
}

}  // namespace

// Blocks until the new thread has handed over its run loop, so mLoop is set before any other
// method can post work to it.
MacBluetoothDiscover::MacBluetoothDiscover() {
  std::promise<platform::RunLoop*> started;
  std::future<platform::RunLoop*> loopReady = started.get_future();
  mWorker = std::thread(&MacBluetoothDiscover::startBluetoothThread, this, std::move(started));
  mLoop = loopReady.get();
}

MacBluetoothDiscover& MacBluetoothDiscover::sharedInstance() {
  // Never destroyed: its thread runs until the process ends.
  static MacBluetoothDiscover* const instance = new MacBluetoothDiscover;
  return *instance;
}

// The promise is fulfilled before the first turn of the loop, and the constructor waits for that.
// The loop never returns, which is why the object must outlive it.
void MacBluetoothDiscover::startBluetoothThread(std::promise<platform::RunLoop*> started) {
  platform::RunLoop& loop = platform::RunLoop::Current();
  started.set_value(&loop);
  for (;;) {
    loop.RunFor(kThreadSlice);
    // There is no backend until some task first calls backend() or setBackend installs one.
    if (mBackend) mBackend->Serve();
  }
}

void MacBluetoothDiscover::setBackend(std::unique_ptr<platform::BluetoothInquiryBackend> replacement) {
  // The swap runs on the object's thread, so it can't fall into the middle of a Serve call. The
  // old backend's work is stopped before the backend is destroyed.
  mLoop->PerformAndWait([&] {
    if (mBackend) {
      mBackend->StopPairing();
      mBackend->StopInquiry();
    }
    mBackend = std::move(replacement);
  });
}

// Call it only from the object's thread, since mBackend has no lock. The backend is made on first
// need, so setting a null one leads back to BlueZ at the next use.
platform::BluetoothInquiryBackend& MacBluetoothDiscover::backend() {
  if (!mBackend) mBackend = platform::MakeBluezInquiryBackend();
  return *mBackend;
}

bool MacBluetoothDiscover::adapterAvailable() {
  bool available = false;
  mLoop->PerformAndWait([&] { available = backend().AdapterAvailable(); });
  return available;
}

void MacBluetoothDiscover::startDiscovery() {
  {
    // The flags are cleared before the inquiry starts, so an early end report isn't wiped out. The
    // lock is released before PerformAndWait because the reports take the same mutex on the
    // object's thread, while this thread waits for it.
    std::lock_guard<std::mutex> lock(mMutex);
    mFoundDevices.clear();
    mPairFinished = false;
    mInquiryFinished = false;
  }
  mLoop->PerformAndWait([this] { startDiscoveryTask(); });
}

void MacBluetoothDiscover::startDiscoveryTask() {
  backend().StartInquiry(
      kInquiryLength, [this](const platform::FoundBluetoothDevice& device) { deviceInquiryDeviceFound(device); },
      [this] { deviceInquiryComplete(); });
}

void MacBluetoothDiscover::stopDiscovery() {
  mLoop->PerformAndWait([this] { backend().StopInquiry(); });
}

bool MacBluetoothDiscover::discoveryFinished() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mInquiryFinished;
}

void MacBluetoothDiscover::updateDiscoveryResult(std::vector<IODeviceInfo>& list) {
  std::lock_guard<std::mutex> lock(mMutex);
  list.clear();
  for (const platform::FoundBluetoothDevice& device : mFoundDevices) {
    IODeviceInfo info;
    // deviceInquiryDeviceFound keeps only devices with a name, so the fallback is just a guard.
    info.key = device.name.value_or("");
    info.kind = kBluetoothTransport;
    list.push_back(std::move(info));
  }
}

// Runs on the object's thread while a caller may be polling, hence the lock around the shared
// list.
void MacBluetoothDiscover::deviceInquiryDeviceFound(const platform::FoundBluetoothDevice& device) {
  if (!device.name || !IsListableName(*device.name)) return;
  std::lock_guard<std::mutex> lock(mMutex);
  mFoundDevices.push_back(device);
}

void MacBluetoothDiscover::deviceInquiryComplete() {
  std::lock_guard<std::mutex> lock(mMutex);
  mInquiryFinished = true;
}

bool MacBluetoothDiscover::pairDevice(const std::string& name) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Searching from the back picks the latest of several devices with the same name.
    const auto picked = std::find_if(mFoundDevices.rbegin(), mFoundDevices.rend(),
                                     [&](const platform::FoundBluetoothDevice& found) { return found.name == name; });
    if (picked == mFoundDevices.rend()) return false;
    // Copied out of the list, so the device to pair stays valid if a new discovery clears
    // mFoundDevices.
    mDeviceToStart = *picked;
    mPairFinished = false;
    // Both results are reset before the start, so an earlier pairing's success can't be taken for
    // this one's.
    mPaired = false;
  }
  mLoop->PerformAndWait([this] { pairTask(); });
  return true;
}

void MacBluetoothDiscover::pairTask() {
  platform::FoundBluetoothDevice device;
  {
    // The lock covers only the copy. The mutex isn't recursive, and a report arriving from inside
    // StartPairing would need it.
    std::lock_guard<std::mutex> lock(mMutex);
    device = mDeviceToStart;
  }
  backend().StartPairing(device, bridge_secrets::PairingPin(), [this](bool paired) { devicePairingFinished(paired); });
}

// Sets both values under one lock, so whoever sees the pairing finished also reads its matching
// result.
void MacBluetoothDiscover::devicePairingFinished(bool paired) {
  std::lock_guard<std::mutex> lock(mMutex);
  mPairFinished = true;
  mPaired = paired;
}

bool MacBluetoothDiscover::pairFinished() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mPairFinished;
}

bool MacBluetoothDiscover::pairSucceeded() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mPaired;
}

void MacBluetoothDiscover::close() {
  mLoop->PerformAndWait([this] {
    backend().StopPairing();
    backend().StopInquiry();
  });
}

int32_t RunBluetoothDiscovery(std::vector<IODeviceInfo>& list) {
  list.clear();
  MacBluetoothDiscover& shared = MacBluetoothDiscover::sharedInstance();
  if (!shared.adapterAvailable()) return nb::kNoBluetoohAdapter;
  shared.startDiscovery();
  const TransportClock::TimePoint start = TransportNow();
  // Ends on the inquiry's report, after 30 s or when the bridge stops. In each case the devices
  // found so far are returned with success, so an empty list isn't an error.
  while (!shared.discoveryFinished() && TransportSecondsSince(start) <= kDiscoveryLimitSeconds &&
         IsBridgeFlagRunning()) {
    WaitStep();
  }
  shared.stopDiscovery();
  shared.updateDiscoveryResult(list);
  shared.close();
  return nb::kSuccess;
}

void RunBluetoothPairing(IODeviceInfo& info) {
  MacBluetoothDiscover& shared = MacBluetoothDiscover::sharedInstance();
  if (!shared.adapterAvailable()) {
    info.status = nb::kNoBluetoohAdapter;
    return;
  }
  const TransportClock::TimePoint start = TransportNow();
  // Only a device the last discovery found can be paired; there is nothing to wait for.
  if (!shared.pairDevice(info.key)) {
    info.status = nb::kDeviceNotOpen;
    return;
  }
  while (!shared.pairFinished() && TransportSecondsSince(start) <= kPairingLimitSeconds && IsBridgeFlagRunning())
    WaitStep();
  // After a time-out or a stopped bridge the pairing is unfinished and counts as failed. The
  // outcome is read before close() stops the backend's work.
  const bool paired = shared.pairFinished() && shared.pairSucceeded();
  shared.close();
  // Success leaves the status as the caller passed it; only failures write to it.
  if (!paired) info.status = nb::kDeviceNotOpen;
}
