// The Fenrik2's motion speeds (opcode 0x31): eight big-endian single-precision floats,
// speed and acceleration per axis: cut X, cut Y, move X, move Y. Made directly by the
// Fenrik2's tool settings; the reply is not examined.
#pragma once

#include "device/ICommand.h"

class Fenrik2SetSpeedStateCommand : public ICommand {
 public:
  explicit Fenrik2SetSpeedStateCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x31; }

  float cutSpeedX = 2.0f;
  float cutSpeedY = 2.0f;
  float cutAccelerationX = 0.4f;
  float cutAccelerationY = 0.4f;
  float moveSpeedX = 3.0f;
  float moveSpeedY = 3.0f;
  float moveAccelerationX = 38.6f;
  float moveAccelerationY = 38.6f;
};
