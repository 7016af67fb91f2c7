// Power-cycles the machine. Nothing answers: the machine may vanish right after it.
#pragma once

#include "device/ICommand.h"

class UlmarPowerCycleCommand : public ICommand {
 public:
  explicit UlmarPowerCycleCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x62; }
};
