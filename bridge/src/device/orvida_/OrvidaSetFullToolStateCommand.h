// Sends the whole current tool setting (opcode 0x3E): 0, the full flag byte, lift
// threshold, parallel and lagging offset (big-endian floats) and the low bytes of the
// five node values. The reply is not examined.
#pragma once

#include "device/ICommand.h"

class OrvidaSetFullToolStateCommand : public ICommand {
 public:
  explicit OrvidaSetFullToolStateCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x3E; }
  void DescribeRequest(std::ostream& out) const override;
};
