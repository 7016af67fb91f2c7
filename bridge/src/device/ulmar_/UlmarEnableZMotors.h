// Switches the Z motors on; built directly by the material-load behaviour and the
// device-ready wait.
#pragma once

#include "device/ICommand.h"

class UlmarEnableZMotors : public ICommand {
 public:
  explicit UlmarEnableZMotors(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x74; }
};
