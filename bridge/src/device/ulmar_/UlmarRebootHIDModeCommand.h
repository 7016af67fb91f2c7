// Restarts the machine into its USB HID bootloader (command 19). Never enciphered and
// never answered: the machine leaves the serial link at once.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarRebootHIDModeCommand : public IResetAES {
 public:
  explicit UlmarRebootHIDModeCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x63; }
};
