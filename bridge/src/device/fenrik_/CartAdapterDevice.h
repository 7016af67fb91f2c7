// The cartridge adapter (machine type -100): a Fenrik-protocol device that is no
// cutting machine. It needs no session: its channel is never re-synchronised, its
// initialisation ends at once (machine class 5) and it has nothing to abort.
#pragma once

#include "device/fenrik_/FenrikDevice.h"

class CartAdapterDevice : public FenrikDevice {
 public:
  CartAdapterDevice();
  explicit CartAdapterDevice(const DeviceRecord& record);
};
