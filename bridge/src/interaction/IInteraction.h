// The base of every long-running job of the bridge (firmware update, pairing,
// cleaning, calibrations, mat cut): created by the interaction manager for a host's
// start request, run on a detached thread of its own, fed with the host's further
// updates through a queue, and removed by the manager when its run ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "NativeModel.Bridge.pb.h"

class IInteraction {
 public:
  using Envelope = NativeModel::Bridge::PBCommonBridge;

  explicit IInteraction(int interactionCode);
  virtual ~IInteraction();
  IInteraction(const IInteraction&) = delete;
  IInteraction& operator=(const IInteraction&) = delete;

  // The body of the interaction, on its own thread. Every implementation ends with
  // Finish(), after which nothing of the object may be touched.
  virtual void RunInteraction() = 0;
  // One host update addressed to the running interaction, on the interaction's
  // thread; true when it was handled.
  virtual bool OnInteractionUpdate(const Envelope& update);

  // Called by the manager before the thread starts: takes the request as the
  // interaction's envelope, names the interaction in its handle, reports
  // riStartSuccess and returns 1.
  int SendStartReply(const Envelope& request);
  // Posts the envelope as it stands; message_progress and bridge_error travel in this
  // message only. Returns 0 when the post failed (logged), else 1.
  int SendUpdate();
  int SendStatus(int status);

  // Main thread: queues a copy of a host update.
  void QueueUpdate(const Envelope& update);
  // Interaction thread: hands the queued updates over, newest first, then pumps the
  // run loop once. Every waiting loop calls it once per cycle.
  void ProcessQueuedUpdates();

  // Hands the interaction to the manager for removal: the manager releases the idle
  // assertion, posts the last messages and deletes the interaction.
  void Finish();

  int Code() const { return mCode; }
  Envelope& Message() { return mEnvelope; }
  const Envelope& Message() const { return mEnvelope; }
  int LastStatusSent() const { return mLastStatus; }

  uint32_t IdleSleepAssertionId() const { return mIdleSleepAssertionId; }
  void SetIdleSleepAssertionId(uint32_t id) { mIdleSleepAssertionId = id; }

  // Set when the host aborted the job; waiting loops of the device layer end on it.
  bool AbortRequested() const { return mAbortRequested; }
  void SetAbortRequested(bool requested) { mAbortRequested = requested; }

  // What the manager asks before queueing repeated updates.
  bool ToolInfoReceived() const { return mToolInfoReceived; }
  bool MaterialSelected() const { return mMaterialSelected; }

 protected:
  void SetToolInfoReceived(bool received) { mToolInfoReceived = received; }
  void SetMaterialSelected(bool selected) { mMaterialSelected = selected; }

 private:
  const int mCode;
  Envelope mEnvelope;
  int mLastStatus = 0;
  uint32_t mIdleSleepAssertionId = 0;
  // Written on the interaction's thread, read by the manager on the main thread.
  std::atomic<bool> mToolInfoReceived{false};
  std::atomic<bool> mMaterialSelected{false};
  std::atomic<bool> mAbortRequested{false};

  std::mutex mQueueMutex;
  std::vector<Envelope> mQueue;
};

// The entry of every interaction thread: takes the no-idle-sleep assertion and runs
// the interaction. An exception that escapes the run is reported to the host and
// the interaction finished in its place.
void InteractionThreadMain(IInteraction* interaction);
