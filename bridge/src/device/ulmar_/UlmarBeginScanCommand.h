// Starts a scan (command 36); the interface's parameters are not sent.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarBeginScanCommand : public IBeginScan {
 public:
  explicit UlmarBeginScanCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xE3; }
};
