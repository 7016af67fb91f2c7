// Erases the firmware in the bootloader (command 24, HID firmware packet 4). Only the
// bootloaders of machine types above 10 answer it.
#pragma once

#include "device/ICommand.h"

class UlmarHIDEraseCommand : public ICommand {
 public:
  explicit UlmarHIDEraseCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 4; }
};
