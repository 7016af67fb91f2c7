// Resets the machine's session (command 4): the machine drops its session key, so the
// request always goes plain. Three random bytes follow the opcode.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarResetAESCommand : public IResetAES {
 public:
  explicit UlmarResetAESCommand(BrivexDevice* device) : IResetAES(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xCF; }
};
