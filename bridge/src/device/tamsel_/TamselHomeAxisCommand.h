// Homes one axis of a large-format machine (opcode 0xF0, command id 43). The reply is
// not examined.
#pragma once

#include "device/ICommand.h"

class TamselHomeAxisCommand : public ICommand {
 public:
  explicit TamselHomeAxisCommand(BrivexDevice* device, uint8_t axis = 0) : ICommand(device), axis(axis) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0xF0, axis}); }
  CommandType CommandId() const override { return 0xF0; }

  uint8_t axis;
};
