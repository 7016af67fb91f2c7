// The discover-and-pair job (1900): runs the frame's Bluetooth discovery, shows the
// host what was found (1901), discovers again whenever the host asks (1901), and pairs
// the device the host picks (1902), which ends the job. The Bluetooth work is the
// frame's; the job only sequences it and talks to the host.
#pragma once

#include <atomic>

#include "interaction/IInteraction.h"

class DiscoverPairInteraction : public IInteraction {
 public:
  DiscoverPairInteraction();

  void RunInteraction() override;
  // Only the job's own two requests; the updates every other job understands mean
  // nothing here.
  bool OnInteractionUpdate(const Envelope& update) override;

 private:
  // One discovery into the envelope's device_list; a PBBridgeError value.
  int Discover();
  // Shows the found machines and waits until the host asks again or picks one.
  void WaitForTheHostsChoice();

  bool mPairRequested = false;
  bool mDiscoverAgain = false;
};
