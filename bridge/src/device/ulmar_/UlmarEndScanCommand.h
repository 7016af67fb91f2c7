// Ends a scan (command 37); the interface's parameter is not sent.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarEndScanCommand : public IEndScan {
 public:
  explicit UlmarEndScanCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xE3; }
};
