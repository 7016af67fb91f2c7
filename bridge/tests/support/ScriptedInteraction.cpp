// The scripted test interaction.
#include "ScriptedInteraction.h"

#include <chrono>
#include <thread>

#include "base/BridgeRunning.h"
#include "testkit/TestTime.h"

namespace {

// These function-local statics are shared by all scripted interactions of the process, so a test
// can read them without holding the object. The mutex guards the list of handled statuses; the
// rest are atomics.
std::mutex& ObservationMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<int>& Handled() {
  static std::vector<int> statuses;
  return statuses;
}

std::atomic<bool>& Held() {
  static std::atomic<bool> held{false};
  return held;
}

std::atomic<int>& AliveCount() {
  static std::atomic<int> count{0};
  return count;
}

std::atomic<int>& Turns() {
  static std::atomic<int> turns{0};
  return turns;
}

std::atomic<bool>& LateActs() {
  static std::atomic<bool> done{false};
  return done;
}

std::atomic<bool>& Released() {
  static std::atomic<bool> released{false};
  return released;
}

void PauseBriefly() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

}  // namespace

ScriptedInteraction::ScriptedInteraction(int code, Script script) : IInteraction(code), mScript(script) {
  ++AliveCount();
}

ScriptedInteraction::~ScriptedInteraction() { --AliveCount(); }

void ScriptedInteraction::RunInteraction() {
  // Throws a plain string, which a handler for std::exception does not catch.
  if (mScript.throwOnRun) throw "scripted failure";
  // A stuck script ignores the cleared running flag until ReleaseStuck.
  while (IsBridgeRunning() || (mScript.stuck && !Released())) {
    if (!Held()) ProcessQueuedUpdates();
    PauseBriefly();
    // Held turns count too, at their end. Once the count has risen by two after HoldUpdates(true),
    // at least one whole turn has passed without handling updates.
    ++Turns();
  }
  if (mScript.outstaysItsClose) {
    while (!Stop()->Abandoned()) {
      // Sets the flag again on each pass, so clearing it cannot end this job; only being abandoned
      // does.
      SetBridgeRunning(true);
      PauseBriefly();
    }
    // Waits for a second scripted interaction to be alive, so that the late flag changes and
    // messages below fall into its lifetime. The deadline ends the wait if none comes.
    const auto deadline = std::chrono::steady_clock::now() + testkit::Scaled(std::chrono::seconds(30));
    while (AliveCount() < 2 && std::chrono::steady_clock::now() < deadline) PauseBriefly();
    SetBridgeRunning(false);
    SetBridgeRunning(true);
    SendStatus(NativeModel::Bridge::riComplete);
    SendStatus(NativeModel::Bridge::riError);
    // Set last, so a test that sees it knows that both messages were already sent.
    LateActs() = true;
  }
  Finish();
}

bool ScriptedInteraction::OnInteractionUpdate(const Envelope& update) {
  std::lock_guard<std::mutex> lock(ObservationMutex());
  Handled().push_back(update.status());
  return true;
}

std::vector<int> ScriptedInteraction::HandledStatuses() {
  std::lock_guard<std::mutex> lock(ObservationMutex());
  return Handled();
}

void ScriptedInteraction::HoldUpdates(bool hold) { Held() = hold; }

int ScriptedInteraction::CompletedTurns() { return Turns(); }

bool ScriptedInteraction::LateActsDone() { return LateActs(); }

void ScriptedInteraction::ReleaseStuck() { Released() = true; }

int ScriptedInteraction::Alive() { return AliveCount(); }

void ScriptedInteraction::ResetObservations() {
  std::lock_guard<std::mutex> lock(ObservationMutex());
  Handled().clear();
  // The hold, the turn count and the living count stay as they are, so turns must be compared with
  // an earlier reading.
  LateActs() = false;
  Released() = false;
}
