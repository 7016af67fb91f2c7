// Clears the machine's error (opcode 0x0A); any reply will do. Built directly by
// Initialize and by the mat cut when it recovers a tangential blade.
#pragma once

#include "device/ICommand.h"

class OrvidaClearErrorCommand : public ICommand {
 public:
  explicit OrvidaClearErrorCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x0A}); }
  CommandType CommandId() const override { return 0x0A; }
};
