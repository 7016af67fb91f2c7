// Turns the blade to an angle in degrees (command 30) by sending the offset 0.125 inch
// along the angle: cos and the negated sin, little-endian float32.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarOrientBladeCommand : public IOrientBlade {
 public:
  explicit UlmarOrientBladeCommand(BrivexDevice* device) : IOrientBlade(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x76; }
  void DescribeRequest(std::ostream& out) const override;
  void SetOrientation(double degrees) override { mDegrees = degrees; }

 private:
  double mDegrees = 0.0;
};
