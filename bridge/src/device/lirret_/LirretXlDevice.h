// The wide single-clamp machine (machine type 19): a Lirret that takes material at
// least 9 inches wide.
#pragma once

#include "device/lirret_/LirretDevice.h"

class LirretXlDevice : public LirretDevice {
 public:
  LirretXlDevice();
  explicit LirretXlDevice(const DeviceRecord& record);

 protected:
  double MinimumMaterialWidth() const override { return 9.0; }
};
