// The scripted Bluetooth daemon.
#include "ScriptedBluetoothInquiry.h"

#include <mutex>

#include "transport/MacBluetoothDiscover.h"

// Shared between the test's object and the backend handed to the discoverer. Each holds a shared
// pointer, so the state lasts until both are gone, and the mutex guards every field.
struct ScriptedBluetoothInquiry::State {
  mutable std::mutex mutex;
  Script script;
  int inquiries = 0;
  std::vector<std::string> pairedIds;
  std::vector<std::string> pins;
  int stoppedPairings = 0;
};

namespace {

class ScriptedBackend final : public platform::BluetoothInquiryBackend {
 public:
  explicit ScriptedBackend(std::shared_ptr<ScriptedBluetoothInquiry::State> state) : mState(std::move(state)) {}

  bool AdapterAvailable() override { return Script().adapter; }

  // Plays the whole inquiry inside the call: the duration is ignored, the scripted devices are
  // reported in order, and completion follows at once if the script asks for it. Otherwise
  // complete is never called, as in an inquiry that does not end.
  void StartInquiry(std::chrono::seconds, DeviceFound found, InquiryComplete complete) override {
    const ScriptedBluetoothInquiry::Script script = Script();
    {
      // The lock covers only the count. The callbacks run without it and work on a copy of the
      // script, so they may call back into the test's object without deadlocking.
      std::lock_guard<std::mutex> lock(mState->mutex);
      ++mState->inquiries;
    }
    for (const auto& device : script.reports) found(device);
    if (script.inquiryEnds) complete();
  }
  void StopInquiry() override {}

  // The id and PIN are recorded before the outcome is given, so they are already visible when
  // finished runs. Failed and unending attempts are recorded too.
  void StartPairing(const platform::FoundBluetoothDevice& device, const std::string& pin,
                    PairingFinished finished) override {
    {
      std::lock_guard<std::mutex> lock(mState->mutex);
      mState->pairedIds.push_back(device.id);
      mState->pins.push_back(pin);
    }
    switch (Script().pairing) {
      case ScriptedBluetoothInquiry::Pairing::kPairs: finished(true); break;
      case ScriptedBluetoothInquiry::Pairing::kFails: finished(false); break;
      // The callback is dropped unanswered; mRunning is what lets StopPairing recognise the
      // pairing as still open.
      case ScriptedBluetoothInquiry::Pairing::kNeverEnds: mRunning = true; break;
    }
  }
  // Counts only a pairing that was left unended. A stop after a success or failure, or a second
  // stop in a row, changes nothing.
  void StopPairing() override {
    if (!mRunning) return;
    mRunning = false;
    std::lock_guard<std::mutex> lock(mState->mutex);
    ++mState->stoppedPairings;
  }
  void Serve() override {}

 private:
  // Hands out a copy taken under the lock. The mutex is not recursive, so callers must not already
  // hold it.
  ScriptedBluetoothInquiry::Script Script() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->script;
  }

  std::shared_ptr<ScriptedBluetoothInquiry::State> mState;
  bool mRunning = false;
};

}  // namespace

// The discoverer takes ownership of the backend, while this object keeps its own share of the
// state to read the records from.
ScriptedBluetoothInquiry::ScriptedBluetoothInquiry() : mState(std::make_shared<State>()) {
  MacBluetoothDiscover::sharedInstance().setBackend(std::make_unique<ScriptedBackend>(mState));
}

ScriptedBluetoothInquiry::~ScriptedBluetoothInquiry() { MacBluetoothDiscover::sharedInstance().setBackend(nullptr); }

// Applies from the backend's next look at the script; an inquiry already reporting finishes with
// its old copy. The records gathered so far are kept.
void ScriptedBluetoothInquiry::SetScript(Script script) {
  std::lock_guard<std::mutex> lock(mState->mutex);
  mState->script = std::move(script);
}

int ScriptedBluetoothInquiry::Inquiries() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->inquiries;
}

std::vector<std::string> ScriptedBluetoothInquiry::PairedIds() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->pairedIds;
}

std::vector<std::string> ScriptedBluetoothInquiry::Pins() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->pins;
}

int ScriptedBluetoothInquiry::StoppedPairings() const {
  std::lock_guard<std::mutex> lock(mState->mutex);
  return mState->stoppedPairings;
}
