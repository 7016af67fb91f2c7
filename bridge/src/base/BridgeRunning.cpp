// The running flag, the frame's callbacks that wrap it, and the jobs' own stops.
#include "base/BridgeRunning.h"

#include <utility>

namespace {

std::atomic<BridgeRunningWriter>& Writer() {
  static std::atomic<BridgeRunningWriter> writer{nullptr};
  return writer;
}

std::atomic<BridgeRunningReader>& Reader() {
  static std::atomic<BridgeRunningReader> reader{nullptr};
  return reader;
}

std::shared_ptr<JobStop>& ThreadJob() {
  thread_local std::shared_ptr<JobStop> job;
  return job;
}

// A thread without a job counts as running here, so on such a thread the flag alone decides.
bool ThreadJobRuns() {
  const std::shared_ptr<JobStop>& job = ThreadJob();
  return !job || job->Running();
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

void SetThreadJobStop(std::shared_ptr<JobStop> stop) { ThreadJob() = std::move(stop); }

const std::shared_ptr<JobStop>& ThreadJobStop() { return ThreadJob(); }

bool ThreadJobAbandoned() {
  const std::shared_ptr<JobStop>& job = ThreadJob();
  return job && job->Abandoned();
}

bool IsBridgeRunning() {
  // One load serves both the null test and the call, so a concurrent swap cannot put a null
  // between them.
  const BridgeRunningReader reader = Reader().load();
  return (reader == nullptr || reader()) && ThreadJobRuns();
}

void SetBridgeRunning(bool running) {
  // On a job's thread this returns before the shared flag is touched, so a job that stops itself
  // leaves the flag as it was for the next one.
  if (const std::shared_ptr<JobStop>& job = ThreadJob()) {
    job->SetRunning(running);
    return;
  }
  SetBridgeRunningForAll(running);
}

void ResumeBridgeRunning() {
  const std::shared_ptr<JobStop>& job = ThreadJob();
  // RequestStop leaves mRunning false, and setting it true here would undo the close.
  if (job && job->CloseRequested()) return;
  SetBridgeRunning(true);
}

void SetBridgeRunningForAll(bool running) {
  if (const BridgeRunningWriter writer = Writer().load()) writer(running);
}

// Reads the flag itself, which starts false, whereas IsBridgeRunning counts a missing reader as
// running.
bool IsBridgeFlagRunning() { return BridgeRunningFlag().load() && ThreadJobRuns(); }
