// Reads the ten sensor records of a large-format machine (opcode 0xE1, command id 48):
// each one ignored byte and a big-endian 32-bit value. Records 0-6, 8 and 9 are on/off
// states, record 7 a measured value. A reply without the echo or shorter than 51 bytes
// leaves the results invalid.
#pragma once

#include <array>

#include "device/CapabilityInterfaces.h"

class TamselReadSensorStatesCommand : public IReadSensorStates {
 public:
  static constexpr size_t kRecords = 10;

  explicit TamselReadSensorStatesCommand(BrivexDevice* device) : IReadSensorStates(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0xE1}); }
  CommandType CommandId() const override { return 0xE1; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  // Ten results in record order; nothing when the last reply was not valid.
  void CopyResults(NativeModel::Bridge::PBReadEdgeSensorCommand& results) const override;

  bool valid = false;
  // Records 0-6, then 8 and 9.
  std::array<bool, 9> states{};
  int32_t value = 0;
};
