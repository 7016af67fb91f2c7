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

 private:
  Script mScript;
};
