// The interaction base: start reply, sends, the update queue, finishing, and the
// closing of devices every interaction ends with.
#include "interaction/IInteraction.h"

#include <chrono>

#include "base/BridgeLogName.h"
#include "base/CaughtExceptionText.h"
#include "base/InteractionClock.h"
#include "base/RunLoopPump.h"
#include "device/operations/RegistryOpenClose.h"
#include "interaction/IdleSleep.h"
#include "interaction/InteractionManager.h"
#include "util/KelvoLog.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr auto kWaitCycle = std::chrono::milliseconds(100);

}  // namespace

IInteraction::IInteraction(int interactionCode) : mCode(interactionCode) {}

IInteraction::~IInteraction() = default;

// The mat cut is started as 700 or 725 and carries 725 once running.
bool IInteraction::IsMatCutJob() const { return mCode == nb::riMATCUT || mCode == nb::riMATCUTUseV2; }

// The error value of the common update is dropped here; a caller that needs it has to call
// HandleCommonUpdate itself.
bool IInteraction::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  return handled;
}

// The whole request becomes the outgoing envelope, so its fields travel with later messages until
// a step changes or clears them. A failed post doesn't show in the return value.
int IInteraction::SendStartReply(const Envelope& request) {
  mEnvelope = request;
  mEnvelope.mutable_handle()->set_current_interaction(static_cast<nb::PBInteractionStatus>(mCode));
  mEnvelope.set_status(nb::riStartSuccess);
  SendUpdate();
  return 1;
}

int IInteraction::SendUpdate() {
  // Noted before the post, so LastStatusSent() also names a status whose post failed or that had
  // no manager to go to.
  mLastStatus = mEnvelope.status();
  InteractionManager* manager = InteractionManager::Instance();
  if (manager == nullptr) return 1;
  try {
    manager->PostUpdate(mEnvelope);
  } catch (...) {
    KELVO_LOG(BridgeLogName(), TRACE) << "interaction::SendUpdate(): exception sending update... "
                                      << CaughtExceptionText();
    return 0;
  }
  mEnvelope.set_message_progress(0);
  mEnvelope.set_bridge_error(nb::kUnknownError);
  return 1;
}

int IInteraction::SendStatus(int status) {
  mEnvelope.set_status(static_cast<nb::PBInteractionStatus>(status));
  return SendUpdate();
}

// Called on another thread than the one that drains the queue, hence the lock around the append.
void IInteraction::QueueUpdate(const Envelope& update) {
  std::lock_guard<std::mutex> lock(mQueueMutex);
  mQueue.push_back(update);
}

void IInteraction::ProcessQueuedUpdates() {
  if (InteractionManager* manager = InteractionManager::Instance()) manager->AnswerHandedRequests(this);
  // Takes one update per pass and releases the lock before handling it, so the main thread can
  // queue more during a long step. With A, B and C queued, C runs first; if D arrives meanwhile, D
  // runs next, then B and A.
  for (;;) {
    Envelope update;
    {
      std::lock_guard<std::mutex> lock(mQueueMutex);
      if (mQueue.empty()) break;
      update = std::move(mQueue.back());
      mQueue.pop_back();
    }
    OnInteractionUpdate(update);
  }
  PumpRunLoop();
}

void IInteraction::PauseAndProcessUpdates() {
  PauseInteraction(kWaitCycle);
  ProcessQueuedUpdates();
}

// The object may be gone when this returns, so the caller must not touch a member afterwards.
// Without a manager it releases the idle assertion and deletes itself, which requires that it was
// created with new.
void IInteraction::Finish() {
  if (InteractionManager* manager = InteractionManager::Instance()) {
    manager->RemoveInteraction(mEnvelope, this);
  } else {
    AllowIdleSleep(mIdleSleepAssertionId);
    delete this;
  }
}

// The caller gets the result of the close even when the status message could not be posted.
int IInteraction::CloseDevices(bool report) {
  const int result = CloseAllDevices(false);
  if (report) SendStatus(result == nb::kSuccess ? nb::riDeviceCloseSuccess : nb::riDeviceCloseFail);
  return result;
}
