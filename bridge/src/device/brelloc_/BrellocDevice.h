// The Brelloc cutting machine (machine type 14): a two-clamp tangential-tool machine.
#pragma once

#include "device/brelloc_/TwoClampDevice.h"

class BrellocDevice : public TwoClampDevice {
 public:
  BrellocDevice() : TwoClampDevice(NativeModel::BRELLOC_MT, "Brelloc") {}
};
