// Leaves the bootloader (command 26, HID firmware packet 8); nothing answers.
#pragma once

#include "device/ICommand.h"

class UlmarHIDResetCommand : public ICommand {
 public:
  explicit UlmarHIDResetCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 8; }
};
