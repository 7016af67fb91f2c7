// Reads the carriage position in inches (opcode 0xB9), two big-endian float32 values;
// any other answer leaves zeros.
#pragma once

#include "device/ICommand.h"

class UlmarReadPositionFloatCommand : public ICommand {
 public:
  explicit UlmarReadPositionFloatCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xB9; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  float x = 0.0f;
  float y = 0.0f;
};
