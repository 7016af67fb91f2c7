// The scripted test interaction.
#include "ScriptedInteraction.h"

#include <chrono>
#include <thread>

#include "device/BridgeRunning.h"

namespace {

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

}  // namespace

ScriptedInteraction::ScriptedInteraction(int code, Script script) : IInteraction(code), mScript(script) {
  ++AliveCount();
}

ScriptedInteraction::~ScriptedInteraction() { --AliveCount(); }

void ScriptedInteraction::RunInteraction() {
  if (mScript.throwOnRun) throw "scripted failure";
  while (IsBridgeRunning()) {
    if (!Held()) ProcessQueuedUpdates();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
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

int ScriptedInteraction::Alive() { return AliveCount(); }

void ScriptedInteraction::ResetObservations() {
  std::lock_guard<std::mutex> lock(ObservationMutex());
  Handled().clear();
}
