// Switches the machine's tangential mode (opcode 0x3F): 1 for a tangential blade, else
// 0. Accepted when the reply echoes 0x3F, or is eight bytes long whatever it holds.
#pragma once

#include "device/ICommand.h"

class OrvidaCPRToggleCommand : public ICommand {
 public:
  static constexpr const char* kUnexpectedReplyText =
      "OrvidaCPRToggleCommand - Unexpected response received from device!";

  explicit OrvidaCPRToggleCommand(BrivexDevice* device, bool tangential = false)
      : ICommand(device), tangential(tangential) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x3F, static_cast<uint8_t>(tangential)}); }
  CommandType CommandId() const override { return 0x3F; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  bool tangential;
};
