// Aborts the cut in progress (command 32).
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarAbortCuttingCommand : public IAbortCutting {
 public:
  explicit UlmarAbortCuttingCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x68; }
};
