// Measures the theta backlash over a number of revolutions (opcode 0xE7); the machine
// turns the head for a while (600 s). A reply echoing 0xE7 carries the angle in radians
// as a big-endian float (short replies zero-filled); any other reply leaves 0.
#pragma once

#include "device/ICommand.h"

class OrvidaCalcThetaBacklashCommand : public ICommand {
 public:
  explicit OrvidaCalcThetaBacklashCommand(BrivexDevice* device, int32_t revolutions = 0)
      : ICommand(device), revolutions(revolutions) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xE7; }
  int TimeoutSeconds() const override { return 600; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  float ResultRadians() const { return mResult; }

  int32_t revolutions;

 private:
  float mResult = 0.0f;
};
