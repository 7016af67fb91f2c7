// Reads the last Z-axis parameters (opcode 0x35): four big-endian 16-bit values. Any
// answer but the exact 9-byte one leaves zeros; built directly by the host's
// full-status command.
#pragma once

#include "device/ICommand.h"

class UlmarZParamReadCommand : public ICommand {
 public:
  explicit UlmarZParamReadCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x35; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  int32_t zaXySpeed = 0;
  int32_t zbXySpeed = 0;
  int32_t zaEncoderOrHalfStep = 0;
  int32_t zbEncoderOrHalfStep = 0;
};
