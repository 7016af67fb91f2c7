// The cleaning job (2900): the host picks a normal or a deep cleaning, the machine's
// cleaning behaviour runs it, and the job reports its waiting, active and idle phases
// until the cleaning finishes, the host stops it, or a step fails.
//
// A small state machine fed by an event queue: host updates, the behaviour's polls
// and every failure become events, applied in order once per 100 ms cycle; states
// report themselves to the host when they are entered.
#pragma once

#include <deque>

#include "base/InteractionClock.h"
#include "interaction/IInteraction.h"

class CleanDeviceInteraction : public IInteraction {
 public:
  // How often a running cleaning is asked how it goes.
  static constexpr std::chrono::milliseconds kPollInterval{500};

  CleanDeviceInteraction();

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

 private:
  enum class EventKind { kStartNormal, kStartDeep, kActive, kIdle, kStop, kError };
  struct Event {
    EventKind kind;
    int value = 0;  // the failing result of an error
  };
  enum class State { kIdle, kNormal, kDeep, kFinished, kFailed };
  // Normal cleaning: 0 waiting, 1 idle, 2 active. Deep cleaning: 0 idle, 1 active.
  static constexpr int kNormalWaiting = 0;
  static constexpr int kNormalIdle = 1;
  static constexpr int kNormalActive = 2;
  static constexpr int kDeepIdle = 0;
  static constexpr int kDeepActive = 1;

  void Queue(EventKind kind, int value = 0) { mEvents.push_back({kind, value}); }
  // A failing step, or any step while the bridge no longer runs, becomes an error.
  void QueueUnlessSucceeded(int result);
  void RunOneCycle();
  void Apply(const Event& event);
  void ChangeState(State next, int value);
  void Enter(State state, int value);
  void Exit(State state);
  void EnterSubState(int subState);
  void Poll();
  bool Ended() const { return mState == State::kFinished || mState == State::kFailed; }

  std::deque<Event> mEvents;
  State mState = State::kIdle;
  int mSubState = 0;
  InteractionClockType::time_point mNextPoll{};
};
