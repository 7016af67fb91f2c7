// Asks the machine for its communication mode; the answer is read and not used.
#pragma once

#include "device/ICommand.h"

class UlmarGetCommModeCommand : public ICommand {
 public:
  explicit UlmarGetCommModeCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xC3; }
};
