// Reads how far the machine got through its external memory (opcode 0x47): a status
// byte and a big-endian 32-bit value after the echo; both read as 0 unless the reply
// echoes and holds more than four further bytes. Up to ten minutes.
#pragma once

#include <cstdint>

#include "device/ICommand.h"

class TamselReadExternalMemoryStatus : public ICommand {
 public:
  explicit TamselReadExternalMemoryStatus(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x47; }
  int TimeoutSeconds() const override { return 600; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  uint8_t status = 0;
  uint32_t value = 0;
};
