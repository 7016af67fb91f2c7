// Finds the pinch arms of a large-format machine between two positions (opcode 0xC6,
// command id 49). The reply holds two 32-bit results after four skipped bytes; a reply
// shorter than 29 bytes or without the echo leaves them as they were.
#pragma once

#include "device/ICommand.h"

class TamselFindPinchArmsCommand : public ICommand {
 public:
  static constexpr float min_pinch_arm_position = 0.0f;
  static constexpr float max_pinch_arm_position = 26.0f;

  explicit TamselFindPinchArmsCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xC6; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  int32_t first = 0;
  int32_t second = 0;
};
