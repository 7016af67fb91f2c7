// The Dastro (machine type 9): a Fenrik machine with a single clamp. Everything else,
// its commands and identity refinement included, is the Fenrik's; the refinement
// leaves type 9 alone.
#pragma once

#include "device/fenrik_/FenrikDevice.h"

class DastroDevice : public FenrikDevice {
 public:
  DastroDevice();
  explicit DastroDevice(const DeviceRecord& record);
};
