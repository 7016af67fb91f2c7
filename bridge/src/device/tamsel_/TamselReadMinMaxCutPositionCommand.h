// Reads the cutting limits of a large-format machine (opcode 0xBE, command id 52): four
// big-endian floats after the echo and a length byte of at least 16; otherwise the
// results stay invalid.
#pragma once

#include <array>

#include "device/ICommand.h"

class TamselReadMinMaxCutPositionCommand : public ICommand {
 public:
  explicit TamselReadMinMaxCutPositionCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xBE; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  bool valid = false;
  std::array<float, 4> positions{};
};
