// Sends the device's current speed group (opcode 0x31): five mask bytes 0x0F, then the
// blocks cut_vel, move_vel, cut_accel and move_accel, each with the x, y, za, zb and t
// axis value. A value goes as v × 100 (single precision) to the nearest integer, halves
// away from zero, of which the low 16 bits are sent big-endian. The reply is not
// examined.
#pragma once

#include "device/ICommand.h"

class OrvidaSetSpeedStateCommand : public ICommand {
 public:
  explicit OrvidaSetSpeedStateCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x31; }
  void DescribeRequest(std::ostream& out) const override;

  // The 16-bit word of one speed value.
  static uint16_t SpeedWord(float value);
};
