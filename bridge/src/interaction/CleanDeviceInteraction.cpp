// The cleaning job.
#include "interaction/CleanDeviceInteraction.h"

#include <functional>
#include <memory>

#include "base/BridgeRunning.h"
#include "device/BrivexDevice.h"
#include "device/DeviceRegistry.h"
#include "device/behaviors/CleaningBehaviors.h"

namespace nb = NativeModel::Bridge;
namespace bh = brivex::devices::behaviors;

namespace {

// Shorter than the 500 ms poll interval, so host updates and failures are handled several times
// between two polls.
constexpr std::chrono::milliseconds kCyclePause{100};

// Runs one operation of the current device's cleaning behaviour: -10 without a device,
// -2 for a device that has none.
int OnCleaning(const std::function<int(bh::cleaning_behavior& cleaning, BrivexDevice& device)>& operation) {
  // The local shared pointers keep the device and its behaviour alive until the operation returns,
  // even if the current device changes meanwhile.
  const std::shared_ptr<BrivexDevice> device = GetCurrentDevice();
  if (!device) return nb::kDeviceNotOpen;
  const std::shared_ptr<bh::cleaning_behavior> cleaning = device->Behaviors().cleaning;
  return cleaning ? operation(*cleaning, *device) : nb::kNotSupported;
}

}  // namespace

CleanDeviceInteraction::CleanDeviceInteraction() : IInteraction(nb::riCleaning) {}

// Requests are only queued here and applied later by RunOneCycle, so an update that arrives while
// the cleaning behaviour is at work cannot change the state underneath it.
bool CleanDeviceInteraction::OnInteractionUpdate(const Envelope& update) {
  bool handled = false;
  HandleCommonUpdate(update, handled);
  if (handled) return true;
  switch (static_cast<int>(update.status())) {
    case nb::riCleaningStop: Queue(EventKind::kStop); return true;
    case nb::riCleaningNormalStart: Queue(EventKind::kStartNormal); return true;
    case nb::riCleaningDeepStart: Queue(EventKind::kStartDeep); return true;
    default: return false;
  }
}

void CleanDeviceInteraction::RunInteraction() {
  if (!GetCurrentDevice()) {
    // The job's own code for "no machine": the host reads it as the open that failed.
    Queue(EventKind::kError, nb::riDeviceOpenFail);
  } else {
    // A failure here does not skip the loop: it is the first event in the queue, so the first
    // cycle applies it and ends the job.
    QueueUnlessSucceeded(ClearButtonsAndRefresh());
  }
  while (!Ended()) RunOneCycle();
  Finish();
}

void CleanDeviceInteraction::RunOneCycle() {
  PauseInteraction(kCyclePause);
  QueueUnlessSucceeded(RefreshInterfaceState(false));
  QueueUnlessSucceeded(RefreshDeviceStatus(false, false, false));
  ProcessQueuedUpdates();
  while (!mEvents.empty() && !Ended()) {
    // Copied before the pop, because the pop destroys the queued element. Applying an event may
    // queue more, and this same loop handles them.
    const Event event = mEvents.front();
    mEvents.pop_front();
    Apply(event);
  }
  Poll();
}

void CleanDeviceInteraction::QueueUnlessSucceeded(int result) {
  // When the bridge has stopped, the queued value can be 0; Enter then reports completion instead
  // of an error.
  if (result != nb::kSuccess || !IsBridgeRunning()) Queue(EventKind::kError, result);
}

void CleanDeviceInteraction::Apply(const Event& event) {
  // An error ends the job from whichever state it is in. The first one applied decides the
  // reported code, since entering the failed state empties the queue.
  if (event.kind == EventKind::kError) {
    ChangeState(State::kFailed, event.value);
    return;
  }
  switch (mState) {
    case State::kIdle:
      // A stop has no effect here; only a start or an error leaves the idle state.
      if (event.kind == EventKind::kStartNormal) ChangeState(State::kNormal, 0);
      if (event.kind == EventKind::kStartDeep) ChangeState(State::kDeep, 0);
      return;
    case State::kNormal:
      if (event.kind == EventKind::kActive && mSubState != kNormalActive) EnterSubState(kNormalActive);
      if (event.kind == EventKind::kIdle && mSubState == kNormalActive) EnterSubState(kNormalIdle);
      if (event.kind == EventKind::kStop) ChangeState(State::kFinished, 0);
      return;
    case State::kDeep:
      if (event.kind == EventKind::kActive && mSubState == kDeepIdle) EnterSubState(kDeepActive);
      if (event.kind == EventKind::kIdle && mSubState == kDeepActive) EnterSubState(kDeepIdle);
      if (event.kind == EventKind::kStop) ChangeState(State::kFinished, 0);
      return;
    case State::kFinished:
    case State::kFailed: return;
  }
}

void CleanDeviceInteraction::ChangeState(State next, int value) {
  // The old state is left first, so the machine gets its stop command before the host hears of the
  // end. An error from that stop is cleared by the end state's Enter and does not replace the
  // outcome already chosen.
  Exit(mState);
  mState = next;
  Enter(next, value);
}

void CleanDeviceInteraction::Enter(State state, int value) {
  switch (state) {
    case State::kIdle: return;
    case State::kNormal:
      mSubState = kNormalWaiting;
      // Makes the first poll due at once, in the cycle that applied the start. If the start
      // command fails, its error is applied before that poll and the job ends, with Exit still
      // sending the stop.
      mNextPoll = InteractionNow();
      SendStatus(nb::riCleaningNormalStart);
      SendStatus(nb::riCleaningNormalWaiting);
      QueueUnlessSucceeded(OnCleaning([this](bh::cleaning_behavior& cleaning, BrivexDevice& device) {
        return cleaning.StartCleaning(*this, device);
      }));
      return;
    case State::kDeep:
      // Deep cleaning has no waiting phase: it begins as idle, and the first poll that finds it
      // running reports it active.
      mSubState = kDeepIdle;
      mNextPoll = InteractionNow();
      SendStatus(nb::riCleaningDeepStart);
      QueueUnlessSucceeded(OnCleaning([this](bh::cleaning_behavior& cleaning, BrivexDevice& device) {
        return cleaning.StartCleaning2(*this, device);
      }));
      return;
    case State::kFinished:
      mEvents.clear();
      SendStatus(nb::riComplete);
      return;
    case State::kFailed:
      mEvents.clear();
      if (value == nb::kSuccess) {
        SendStatus(nb::riComplete);
      } else {
        Message().set_bridge_error(static_cast<nb::PBBridgeError>(value));
        SendStatus(nb::riError);
      }
      return;
  }
}

void CleanDeviceInteraction::Exit(State state) {
  // From idle nothing was started, so there is nothing to stop.
  if (state != State::kNormal && state != State::kDeep) return;
  QueueUnlessSucceeded(OnCleaning([this, state](bh::cleaning_behavior& cleaning, BrivexDevice& device) {
    return state == State::kNormal ? cleaning.StopCleaning(*this, device) : cleaning.StopCleaning2(*this, device);
  }));
}

void CleanDeviceInteraction::EnterSubState(int subState) {
  mSubState = subState;
  if (mState == State::kNormal) {
    if (subState == kNormalIdle) SendStatus(nb::riCleaningNormalIdle);
    if (subState == kNormalActive) SendStatus(nb::riCleaningNormalActive);
  } else if (mState == State::kDeep) {
    SendStatus(subState == kDeepActive ? nb::riCleaningDeepActive : nb::riCleaningDeepIdle);
  }
}

void CleanDeviceInteraction::Poll() {
  if (mState != State::kNormal && mState != State::kDeep) return;
  const InteractionClockType::time_point now = InteractionNow();
  if (now < mNextPoll) return;
  // Counted from the actual poll time, so a late cycle causes no burst: a poll due at 500 ms but
  // made at 560 ms sets the next one to 1060 ms.
  mNextPoll = now + kPollInterval;
  bh::CleaningPoll poll;
  // OnCleaning passes back only a result code, so the polled state comes out through the captured
  // variable. It is read below only after a success.
  const int result = OnCleaning([this, &poll](bh::cleaning_behavior& cleaning, BrivexDevice& device) {
    poll = mState == State::kNormal ? cleaning.PollCleaning(*this, device) : cleaning.PollCleaning2(*this, device);
    return poll.result;
  });
  if (result != nb::kSuccess || !IsBridgeRunning()) {
    Queue(EventKind::kError, result);
    return;
  }
  // A running cleaning is the active phase; a finished one stops the job as the host's
  // stop would; "no report yet" changes nothing.
  if (poll.state == bh::CleaningPoll::kRunning) Queue(EventKind::kActive);
  if (poll.state == bh::CleaningPoll::kFinished) Queue(EventKind::kStop);
}
