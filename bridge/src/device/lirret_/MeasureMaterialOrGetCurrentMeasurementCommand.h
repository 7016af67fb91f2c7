// Starts a material measurement to a requested length, or asks how far the current one
// got (opcode 0xEE, the request as a big-endian float). The reply says the measurement
// ended (first byte 1: the value reads 9999), or whether it is still busy and the
// length measured so far.
#pragma once

#include "device/ICommand.h"

class MeasureMaterialOrGetCurrentMeasurementCommand : public ICommand {
 public:
  // What an ended measurement reads as.
  static constexpr float kEndedValue = 9999.0f;

  explicit MeasureMaterialOrGetCurrentMeasurementCommand(BrivexDevice* device, float request = 0.0f)
      : ICommand(device), request(request) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0xEE; }
  int TimeoutSeconds() const override { return 200; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  void DescribeRequest(std::ostream& out) const override;
  void DescribeResponse(std::ostream& out) const override;

  float request;
  float measured = 0.0f;
  bool busy = false;
  bool ended = false;
};
