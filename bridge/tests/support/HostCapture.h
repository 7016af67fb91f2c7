// The process's interaction manager for a test, keeping every message it sends to the
// host, and a bare interaction that device operations can report through.
#pragma once

#include <mutex>
#include <vector>

#include "interaction/IInteraction.h"
#include "interaction/InteractionManager.h"

class HostCapture {
 public:
  HostCapture();
  ~HostCapture();
  HostCapture(const HostCapture&) = delete;
  HostCapture& operator=(const HostCapture&) = delete;

  std::vector<NativeModel::Bridge::PBCommonBridge> Sent() const;
  // The statuses of the messages sent, in order.
  std::vector<int> SentStatuses() const;
  InteractionManager& Manager() { return mManager; }

 private:
  InteractionManager mManager;
  mutable std::mutex mMutex;
  std::vector<NativeModel::Bridge::PBCommonBridge> mSent;
};

// An interaction that is never run: device operations fill and send its envelope.
class BareInteraction : public IInteraction {
 public:
  BareInteraction() : IInteraction(700) {}
  void RunInteraction() override {}
};
