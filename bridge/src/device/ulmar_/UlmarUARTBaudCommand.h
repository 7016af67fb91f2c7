// Sets the baud rate of the machine's Bluetooth-module UART; built directly by the
// Bluetooth-module settings repair.
#pragma once

#include "device/ICommand.h"

class UlmarUARTBaudCommand : public ICommand {
 public:
  explicit UlmarUARTBaudCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x1A; }

  uint8_t firstOption = 0;
  uint8_t secondOption = 0;
  uint32_t baudRate = 0;
};
