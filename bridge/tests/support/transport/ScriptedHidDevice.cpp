// The in-memory HID device.
#include "ScriptedHidDevice.h"

#include <mutex>

#include "platform/HidConnection.h"
#include "transport/MacHIDWorker.h"

// Plays a HID device in memory by sharing one State between the test's object and the connection
// the worker opens. The maker callback captures the shared pointer, so the state lives as long as
// any connection still holds it. Open stores the path, loop and handler, writes pile up in
// written, and SendInputReport runs the stored handler on the stored loop. The mutex guards every
// field, as the test and the worker may use them from different threads.
struct ScriptedHidDevice::State {
  mutable std::mutex mutex;
  bool heldElsewhere = false;
  bool refuseWrites = false;
  bool open = false;
  std::string path;
  platform::RunLoop* loop = nullptr;
  platform::HidConnection::ReportHandler onReport;
  std::vector<OutputReport> written;
};

namespace {

class ScriptedConnection final : public platform::HidConnection {
 public:
  explicit ScriptedConnection(std::shared_ptr<ScriptedHidDevice::State> state) : mState(std::move(state)) {}

  OpenResult Open(const std::string& path, platform::RunLoop& loop, ReportHandler onReport) override {
    std::lock_guard<std::mutex> lock(mState->mutex);
    // The refusal comes before any field changes, so path and loop keep the values of the last
    // successful open.
    if (mState->heldElsewhere) return OpenResult::kInUse;
    mState->open = true;
    mState->path = path;
    mState->loop = &loop;
    mState->onReport = std::move(onReport);
    return OpenResult::kOpened;
  }
  bool WriteOutputReport(uint8_t reportId, const uint8_t* data, size_t length) override {
    std::lock_guard<std::mutex> lock(mState->mutex);
    if (!mState->open || mState->refuseWrites) return false;
    mState->written.push_back({reportId, std::vector<uint8_t>(data, data + length)});
    return true;
  }
  void Close() override {
    std::lock_guard<std::mutex> lock(mState->mutex);
    // Only the open flag and the handler go; path and written stay readable after a close.
    mState->open = false;
    mState->onReport = nullptr;
  }

 private:
  std::shared_ptr<ScriptedHidDevice::State> mState;
};

}  // namespace

ScriptedHidDevice::ScriptedHidDevice() : mState(std::make_shared<State>()) {
  mac_hid_worker::sharedInstance().setConnectionMaker(
      [state = mState] { return std::make_unique<ScriptedConnection>(state); });
}

ScriptedHidDevice::~ScriptedHidDevice() {
  mac_hid_worker::sharedInstance().closeHID();
  mac_hid_worker::sharedInstance().clearHID();
  mac_hid_worker::sharedInstance().setConnectionMaker(&platform::MakeHidrawConnection);
}

void ScriptedHidDevice::HeldElsewhere(bool held) {
  std::lock_guard<std::mutex> lock(mState->mutex);
  mState->heldElsewhere = held;
}

void ScriptedHidDevice::RefuseWrites(bool refuse) {
  std::lock_guard<std::mutex> lock(mState->mutex);
  mState->refuseWrites = refuse;
}

void ScriptedHidDevice::SendInputReport(const std::vector<uint8_t>& report) {
  platform::RunLoop* loop;
  {
    std::lock_guard<std::mutex> lock(mState->mutex);
    if (!mState->open) return;
    loop = mState->loop;
  }
  // The lock is released before this wait, because the task takes the same non-recursive mutex and
  // would otherwise deadlock with it.
  loop->PerformAndWait([&] {
    platform::HidConnection::ReportHandler handler;
    {
      std::lock_guard<std::mutex> lock(mState->mutex);
      // The handler is copied and then called unlocked, so it may write a report in answer. If
      // Close came in between, the copy is empty and the report is dropped.
      handler = mState->onReport;
    }
    if (handler) handler(report.data(), report.size());
  });
}

std::vector<ScriptedHidDevice::OutputReport> ScriptedHidDevice::Written() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->written;
}

bool ScriptedHidDevice::IsOpen() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->open;
}

std::string ScriptedHidDevice::OpenedPath() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->path;
}
