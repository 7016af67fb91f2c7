// Starts the machine on the path records written to its external memory (opcode 0x46).
// Made directly by the plan-based cut. Up to ten minutes.
#pragma once

#include "device/ICommand.h"

class TamselExecuteExternalMemoryCommand : public ICommand {
 public:
  explicit TamselExecuteExternalMemoryCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x46}); }
  CommandType CommandId() const override { return 0x46; }
  int TimeoutSeconds() const override { return 600; }
};
