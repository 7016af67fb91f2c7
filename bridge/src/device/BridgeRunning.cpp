// The running flag and the frame's callbacks that wrap it.
#include "device/BridgeRunning.h"

namespace {

// A function-local static is built on first use, so callers running during static initialisation
// find it ready.
std::atomic<BridgeRunningWriter>& Writer() {
  static std::atomic<BridgeRunningWriter> writer{nullptr};
  return writer;
}

std::atomic<BridgeRunningReader>& Reader() {
  static std::atomic<BridgeRunningReader> reader{nullptr};
  return reader;
}

}  // namespace

std::atomic<bool>& BridgeRunningFlag() {
  static std::atomic<bool> running{false};
  return running;
}

void SetBridgeRunningFlag(bool running) { BridgeRunningFlag().store(running); }

void SetBridgeRunningCallbacks(BridgeRunningWriter writer, BridgeRunningReader reader) {
  Writer().store(writer);
  Reader().store(reader);
}

bool IsBridgeRunning() {
  // Loaded once, so the null test and the call use the same pointer even if another thread
  // replaces the callbacks in between.
  const BridgeRunningReader reader = Reader().load();
  return reader == nullptr || reader();
}

void SetBridgeRunning(bool running) {
  // Goes through the callback alone; BridgeRunningFlag changes only if the writer changes it.
  if (const BridgeRunningWriter writer = Writer().load()) writer(running);
}
