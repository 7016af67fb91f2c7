// Plays one of the machine's light animations (opcode 0x79): 6 when a machine opens, 5
// for idle, 2 and 4 for the light states of machines that have only animations. Built
// directly by the light operations.
#pragma once

#include "device/ICommand.h"

class SetLedAnimation : public ICommand {
 public:
  explicit SetLedAnimation(BrivexDevice* device, int32_t animation = 1) : ICommand(device), mAnimation(animation) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x79, static_cast<uint8_t>(mAnimation & 0xFF)}); }
  CommandType CommandId() const override { return 0x79; }
  void DescribeRequest(std::ostream& out) const override { out << '\n' << mAnimation << "\n\n"; }
  void SetAnimation(int32_t animation) { mAnimation = animation; }

 private:
  int32_t mAnimation;
};
