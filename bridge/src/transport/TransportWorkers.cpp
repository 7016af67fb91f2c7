// The current transport worker. The pointer and key are swapped under a mutex and
// every operation works on a reference taken under it, so a close on one thread never
// deletes a worker another thread is still reading.
#include "transport/TransportWorkers.h"

#include <chrono>
#include <mutex>

#include "NativeModel.BridgeEnums.pb.h"
#include "settings/BridgeClock.h"
#include "transport/CSerialWorker.h"
#include "transport/MacBluetoothWorker.h"
#include "transport/MacHIDWorker.h"

namespace nb = NativeModel::Bridge;

namespace {

// Lets a port that just appeared settle before it is opened.
constexpr auto kBeforeOpenPause = std::chrono::milliseconds(500);

// The mutex guards worker and key together, so that the key always belongs to the worker beside
// it.
struct Current {
  std::mutex mutex;
  std::shared_ptr<BrivexIODevice> worker;
  std::string key;
};

Current& State() {
  static Current current;
  return current;
}

// Returns a shared copy, so the lock is free during slow reads and writes while the worker stays
// alive.
std::shared_ptr<BrivexIODevice> CurrentWorker() {
  Current& current = State();
  std::lock_guard<std::mutex> lock(current.mutex);
  return current.worker;
}

}  // namespace

// Any kind other than the two tested, unknown ones included, gets the serial worker.
std::unique_ptr<BrivexIODevice> CreateTransportWorker(int32_t kind) {
  if (kind == kHidTransport) return std::make_unique<MacHIDWorker>();
  if (kind == kBluetoothTransport) return std::make_unique<MacBluetoothWorker>();
  return std::make_unique<CSerialWorker>();
}

int32_t OpenTransportForDevice(IODeviceInfo& info) {
  Current& current = State();
  {
    std::lock_guard<std::mutex> lock(current.mutex);
    // Only the key decides: the same key reuses the worker without opening anything.
    if (current.worker && current.key == info.key) {
      info.status = nb::kSuccess;
      return info.status;
    }
  }
  // Built and opened outside the lock, since the pause and the open take time and would hold up
  // other callers.
  std::shared_ptr<BrivexIODevice> worker = CreateTransportWorker(info.kind);
  worker->Prepare();
  BridgePause(kBeforeOpenPause);
  worker->Open(info);
  // A failed open leaves the current worker and key as they were.
  if (info.status != nb::kSuccess) return info.status;
  std::lock_guard<std::mutex> lock(current.mutex);
  current.worker = std::move(worker);
  current.key = info.key;
  return info.status;
}

void CloseCurrentTransport() {
  std::shared_ptr<BrivexIODevice> worker;
  {
    Current& current = State();
    std::lock_guard<std::mutex> lock(current.mutex);
    // Moving leaves the shared pointer empty, so a second close finds nothing to do. The close
    // itself runs after the lock is released.
    worker = std::move(current.worker);
    current.key.clear();
  }
  if (worker) worker->Close();
}

void FlushCurrentTransport() {
  if (auto worker = CurrentWorker()) worker->FlushInput();
}

void ReadCurrentTransport(int count, uint8_t* buffer, int& got, int timeoutSeconds) {
  got = 0;
  auto worker = CurrentWorker();
  // The check comes before the cast: a count of -1 would turn into 4294967295.
  if (!worker || count <= 0) return;
  int32_t received = 0;
  worker->Read(static_cast<uint32_t>(count), buffer, received, timeoutSeconds);
  got = received;
}

void WriteCurrentTransport(const uint8_t* buffer, int count, int& status, int timeoutSeconds) {
  // This is what the caller sees when no transport is open.
  status = nb::kUnableToWriteData;
  if (auto worker = CurrentWorker()) {
    int32_t written = nb::kUnableToWriteData;
    worker->Write(buffer, count, written, timeoutSeconds);
    status = written;
  }
}

// Empty until the first successful open and after a close.
std::string CurrentTransportKey() {
  Current& current = State();
  std::lock_guard<std::mutex> lock(current.mutex);
  return current.key;
}
