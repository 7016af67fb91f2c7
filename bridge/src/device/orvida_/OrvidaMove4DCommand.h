// Turns the theta axis of the tangential-tool head (opcode 0xF1): 0x17, then x, y and z
// moves of 0.0 and the theta angle in radians, each a big-endian float. Built directly
// by RotateTheta; the reply is not examined.
#pragma once

#include "device/ICommand.h"

class OrvidaMove4DCommand : public ICommand {
 public:
  explicit OrvidaMove4DCommand(BrivexDevice* device, float thetaDegrees = 10.0f)
      : ICommand(device), mThetaDegrees(thetaDegrees) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xF1; }
  void SetThetaDegrees(float degrees) { mThetaDegrees = degrees; }

  // Degrees to radians in extended precision, only the product rounded to a float, as
  // the machine's own conversion does.
  static float ThetaRadians(float degrees);

 private:
  float mThetaDegrees;
};
