// Reads the edge sensors of a single-clamp machine (opcode 0xE1, command id 48): a
// record of a digital state and a signed 32-bit value per sensor, the first three being
// front left, front right and rear. A reply that does not echo the opcode leaves no
// results, and is no error.
#pragma once

#include "NativeModel.Commands.pb.h"
#include "device/CapabilityInterfaces.h"

class ReadEdgeSensorCommand : public IReadSensorStates {
 public:
  explicit ReadEdgeSensorCommand(BrivexDevice* device) : IReadSensorStates(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0xE1}); }
  CommandType CommandId() const override { return 0xE1; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  void CopyResults(NativeModel::Bridge::PBReadEdgeSensorCommand& results) const override { results = mResults; }

 private:
  NativeModel::Bridge::PBReadEdgeSensorCommand mResults;
};
