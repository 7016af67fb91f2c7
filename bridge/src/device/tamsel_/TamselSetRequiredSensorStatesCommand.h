// Tells a large-format machine which state a sensor must be in (opcode 0x2C, command id
// 55). A machine without the command does not answer, and one that cannot take the
// setting answers 1: both fail the command.
#pragma once

#include "device/behaviors/BehaviorCommands.h"

class TamselSetRequiredSensorStatesCommand : public ISetRequiredSensorState {
 public:
  static constexpr const char* kNotPresentText = "SET REQUIRED STATES COMMAND NOT PRESENT";
  static constexpr const char* kRefusedText = "SET REQUIRED STATES COMMAND NACKED, NOT SET UP CORRECTLY";

  explicit TamselSetRequiredSensorStatesCommand(BrivexDevice* device) : ISetRequiredSensorState(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x2C; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  void SetRequiredState(uint8_t sensorNumber, uint8_t requiredFlag, uint8_t state) override {
    sensor = sensorNumber;
    required = requiredFlag;
    requiredState = state;
  }

  uint8_t sensor = 0;
  uint8_t required = 0;
  uint8_t requiredState = 0;
};
