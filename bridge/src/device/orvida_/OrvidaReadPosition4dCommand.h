// Reads the head position on four axes (opcode 0xBB): x, y and two further positions,
// big-endian floats. A reply that does not echo 0xBB or is shorter than 13 bytes leaves
// the positions as they were.
#pragma once

#include "device/ICommand.h"

class OrvidaReadPosition4dCommand : public ICommand {
 public:
  explicit OrvidaReadPosition4dCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0xBB}); }
  CommandType CommandId() const override { return 0xBB; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  float x = 0.0f;
  float y = 0.0f;
  float third = 0.0f;
  float fourth = 0.0f;
};
