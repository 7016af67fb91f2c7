// The Quorvin cutting machine (machine type 15): a two-clamp tangential-tool machine
// whose default speed table holds only the knife, pen, stylus and Corvel pen groups.
#pragma once

#include "device/brelloc_/TwoClampDevice.h"

class QuorvinDevice : public TwoClampDevice {
 public:
  QuorvinDevice() : TwoClampDevice(NativeModel::QUORVIN_MT, "Quorvin") {}
};
