// Moves the head to x and y (opcode 0x70), the two floats little-endian unlike the rest
// of the family's fields. Built directly by the interactions; the reply is not examined.
#pragma once

#include "device/ICommand.h"

class OrvidaMoveZCommand : public ICommand {
 public:
  explicit OrvidaMoveZCommand(BrivexDevice* device, float x = 0.0f, float y = 0.0f) : ICommand(device), x(x), y(y) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x70; }

  float x;
  float y;
};
