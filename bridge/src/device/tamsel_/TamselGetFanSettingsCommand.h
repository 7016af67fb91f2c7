// Reads the fans of a large-format machine (opcode 0x8A, command id 51): the speed in
// percent and the two time-outs as hours, minutes and seconds. A reply shorter than
// eight bytes or without the echo leaves the values as they were.
#pragma once

#include <cstdint>

#include "device/ICommand.h"

class TamselGetFanSettingsCommand : public ICommand {
 public:
  explicit TamselGetFanSettingsCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x8A}); }
  CommandType CommandId() const override { return 0x8A; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  float speed = 0.0f;
  int64_t materialAbsentSeconds = 0;
  int64_t inactivitySeconds = 0;
};
