// Sets the speed and pressure of both Z motors (command 27), four big-endian 16-bit
// values: speed A, pressure A, speed B, pressure B.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarSetZMotorStateCommand : public ISetZMotorState {
 public:
  explicit UlmarSetZMotorStateCommand(BrivexDevice* device) : ISetZMotorState(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x33; }
  uint16_t GetSpeedA() const override { return mSpeedA; }
  void SetSpeedA(uint16_t speed) override { mSpeedA = speed; }
  uint16_t GetPressureA() const override { return mPressureA; }
  void SetPressureA(uint16_t pressure) override { mPressureA = pressure; }
  uint16_t GetSpeedB() const override { return mSpeedB; }
  void SetSpeedB(uint16_t speed) override { mSpeedB = speed; }
  uint16_t GetPressureB() const override { return mPressureB; }
  void SetPressureB(uint16_t pressure) override { mPressureB = pressure; }

 private:
  uint16_t mSpeedA = 0;
  uint16_t mPressureA = 0;
  uint16_t mSpeedB = 0;
  uint16_t mPressureB = 0;
};
