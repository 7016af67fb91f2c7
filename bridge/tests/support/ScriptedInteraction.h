// An interaction for tests: it waits, like a real job, until the host closes it,
// records every update it is handed, and can be told to fail.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "interaction/IInteraction.h"

class ScriptedInteraction : public IInteraction {
 public:
  // The interaction code the test factory builds it for.
  static constexpr int kCode = 2900;

  struct Script {
    bool throwOnRun = false;  // the run throws "scripted failure" instead of waiting
    // Once closed it goes on tidying up, lending itself a run, until the manager gives
    // up on it; then, once a newer job runs, it stops and runs the bridge and posts,
    // as a late job would, and notes that it did (LateActsDone).
    bool outstaysItsClose = false;
    // It waits for ReleaseStuck whatever happens, as a thread stuck in a call that polls
    // nothing would.
    bool stuck = false;
  };

  ScriptedInteraction(int code, Script script);
  ~ScriptedInteraction() override;

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

  // Process-wide observations, since an interaction deletes itself when it ends.
  static std::vector<int> HandledStatuses();
  static int Alive();
  static void ResetObservations();
  // While held, running interactions leave their queued updates in the queue.
  static void HoldUpdates(bool hold);
  // The turns of the waiting loop that running interactions have completed: each turn
  // hands over every queued update (unless held) and pauses. Once two more turns have
  // passed, whatever was queued before has been handed over, and a turn begun after a
  // hold has drained nothing.
  static int CompletedTurns();
  static bool LateActsDone();
  static void ReleaseStuck();

 private:
  Script mScript;
};
