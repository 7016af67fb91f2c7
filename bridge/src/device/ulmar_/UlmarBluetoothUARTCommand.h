// One command line to the machine's Bluetooth module through its UART (opcode 0x3D),
// such as "$$$" or "GX,03"; the module's answer comes back as printable text. Built
// directly by the Bluetooth-module settings repair.
#pragma once

#include <string>

#include "device/ICommand.h"

class UlmarBluetoothUARTCommand : public ICommand {
 public:
  explicit UlmarBluetoothUARTCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x3D; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  std::string requestText;
  std::string replyText;
};
