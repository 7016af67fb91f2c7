// The pressure adjustment (2500): the host shifts the encoder positions of one force
// accessory's rows of the machine's stored pressure table by a number of counts. The
// job connects (to the machine the start request names, when it names one), reads the
// table (the host gets it with the read's own message), says 2501, waits for the host's
// 2502 with the accessory and the shift, writes the rows and commits them. One
// adjustment per run.
#pragma once

#include <cstdint>

#include "interaction/IInteraction.h"

class AdjustPressureValuesInteraction : public IInteraction {
 public:
  AdjustPressureValuesInteraction();

  void RunInteraction() override;
  bool OnInteractionUpdate(const Envelope& update) override;

 private:
  // Opens the named machine, or the one the host selects.
  int Connect();

  int32_t mAccessoryType = 0;
  int32_t mAdjustment = 0;
  bool mUpdateReceived = false;
};
