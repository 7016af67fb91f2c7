// Homes the Z axis (command 44).
#pragma once

#include "device/ICommand.h"

// A fixed request without parameters; it adds no reply handling to that of ICommand.
class UlmarHomeZAxisCommand : public ICommand {
 public:
  explicit UlmarHomeZAxisCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xF0; }
};
