// Sends the offsets of the device's current tool setting (opcode 0x37): the flag byte,
// then lift threshold, parallel offset and lagging offset as big-endian floats. Built
// directly by SetToolValue; the reply is not examined.
#pragma once

#include "device/ICommand.h"

class OrvidaSetToolStateCommand : public ICommand {
 public:
  explicit OrvidaSetToolStateCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x37; }
  void DescribeRequest(std::ostream& out) const override;
};
