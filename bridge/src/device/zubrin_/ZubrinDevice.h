// The Zubrin cutting machine (machine type 16): a large-format machine that loads and
// commands like the Tamsel, but detects its tool and applies tool settings the way the
// family's first machine does, and draws its automatic cut-off line the other way.
#pragma once

#include "device/tamsel_/TamselDevice.h"

class ZubrinDevice : public TamselDevice {
 public:
  ZubrinDevice();

  // The cut-off line runs against the other machines' direction.
  bool AutoCutoffReversed() const override { return true; }
  int ApplyToolSettings(NativeModel::PBSize& materialSize, const NativeModel::Bridge::PBToolInfo& tool,
                        NativeModel::Bridge::PBMatMode matMode, bool pressureOverride, int pressure,
                        bool speedFlag) override;
  // Asks the machine which tool it holds.
  NativeModel::PBToolType SelectToolState(int machineToolCode) override;
};
