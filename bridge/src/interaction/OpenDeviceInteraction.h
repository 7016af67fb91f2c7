// The host's "open a machine" job: lists the machines, lets the host pick one, opens
// it with every check, and on request writes a full set of firmware values back into
// the machine's persistent memory (a machine whose memory was lost or replaced).
// Its messages carry 104 (opening a device) as their interaction.
#pragma once

#include "interaction/IInteraction.h"

class OpenDeviceInteraction : public IInteraction {
 public:
  OpenDeviceInteraction();

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

 private:
  int Run();
  int ReprogramDevice();
  int WriteFirmwareValues();
  // Waits for the host's selection; false when the bridge stopped first.
  bool WaitForSelection();
};
