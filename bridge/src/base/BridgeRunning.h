// The process-wide bridge running flag, and each job's own stop beside it. Clearing the
// flag tells every device, transport and interaction loop to wind down; the command
// channel clears it after a command failed for good.
//
// A thread that runs a job (an interaction) reads and writes its own stop instead of
// the flag, and reads the flag too: a job stops when either says so, but what it sets
// reaches only itself. So a job the manager closed, or gave up on, can neither start,
// stop nor speak for the one that follows it.
#pragma once

#include <atomic>
#include <memory>

// The flag itself, read by the transports and waiting loops on any thread.
std::atomic<bool>& BridgeRunningFlag();
void SetBridgeRunningFlag(bool running);

// How the bridge core reads and writes the flag: through the frame's "is running" and
// "set running" callbacks once the frame installs them. Without a reader the bridge
// counts as running; without a writer setting does nothing.
using BridgeRunningReader = bool (*)();
using BridgeRunningWriter = void (*)(bool running);
void SetBridgeRunningCallbacks(BridgeRunningWriter writer, BridgeRunningReader reader);

// One job's stop, shared by the manager (which closes the job) and the job's thread.
class JobStop {
 public:
  // The manager closes the job. The job may still lend itself a run for its tidying up
  // (restoring trial values, unloading the mat), as it would lend itself the flag.
  void RequestStop() {
    mCloseRequested.store(true);
    mRunning.store(false);
  }
  bool CloseRequested() const { return mCloseRequested.load(); }
  // The manager has given up on the job, or the process is ending: from now on nothing
  // the job does runs or reaches the host, lent or not.
  void Abandon() { mAbandoned.store(true); }
  bool Abandoned() const { return mAbandoned.load(); }
  // The job's own SetBridgeRunning.
  void SetRunning(bool running) { mRunning.store(running); }
  bool Running() const { return mRunning.load() && !mAbandoned.load(); }

 private:
  std::atomic<bool> mRunning{true};
  std::atomic<bool> mCloseRequested{false};
  std::atomic<bool> mAbandoned{false};
};

// Makes `stop` the calling thread's job (null: the thread runs no job).
void SetThreadJobStop(std::shared_ptr<JobStop> stop);
// The calling thread's job, or null.
const std::shared_ptr<JobStop>& ThreadJobStop();
// True on the thread of a job that the manager gave up on.
bool ThreadJobAbandoned();

// The flag through the callbacks, and the calling thread's own stop when it runs a job.
bool IsBridgeRunning();
// On a job's thread: that job's own stop. Elsewhere: the flag, through the callbacks.
void SetBridgeRunning(bool running);
// Runs again after a command that failed for good: on a job's thread the job, unless
// the manager closed it; elsewhere the bridge.
void ResumeBridgeRunning();
// The flag through the callbacks, from any thread: for the manager, which runs the
// bridge again once a job has ended.
void SetBridgeRunningForAll(bool running);
// The bare flag, and the calling thread's own stop when it runs a job: what the
// transports' waiting loops poll.
bool IsBridgeFlagRunning();
