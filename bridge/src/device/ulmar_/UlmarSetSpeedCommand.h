// Sets the machine's cut speed (command 7).
#pragma once

#include "device/CapabilityInterfaces.h"

// Holds one speed byte and sends it third in a four-byte payload. The speed starts at 0, so
// SetSpeed has to run before BuildRequest for another value to go out.
class UlmarSetSpeedCommand : public ISetSpeed {
 public:
  explicit UlmarSetSpeedCommand(BrivexDevice* device) : ISetSpeed(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x88, 0x00, mSpeed, 0x00}); }
  CommandType CommandId() const override { return 0x88; }
  uint8_t GetSpeed() const override { return mSpeed; }
  void SetSpeed(uint8_t speed) override { mSpeed = speed; }

 private:
  uint8_t mSpeed = 0;
};
