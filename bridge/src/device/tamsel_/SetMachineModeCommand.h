// Puts a large-format machine into one of its modes (opcode 0xD7, command id 53), as
// the cleaning behaviour does: mode, sub-mode, two durations and a parameter. The
// reply tells whether the machine took the mode and a status flag; a reply without the
// echo leaves both as they were.
#pragma once

#include <cstdint>

#include "device/behaviors/BehaviorCommands.h"

class SetMachineModeCommand : public ISetMachineMode {
 public:
  explicit SetMachineModeCommand(BrivexDevice* device) : ISetMachineMode(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xD7; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  void SetMode(int32_t machineMode) override { mode = machineMode; }
  void SetSubMode(uint8_t machineSubMode) override { subMode = machineSubMode; }
  void SetDurations(int64_t first, int64_t second) override {
    firstSeconds = first;
    secondSeconds = second;
  }
  void SetParameter(float modeParameter) override { parameter = modeParameter; }
  bool ModeAccepted() const override { return modeAccepted; }
  bool StatusFlag() const override { return status; }

  int32_t mode = 0;
  uint8_t subMode = 0;
  int64_t firstSeconds = 120;
  int64_t secondSeconds = 5;
  float parameter = 0.5f;

  bool modeAccepted = false;
  bool status = false;
};
