// Reads the machine's count of cut commands (command 38). A reply that does not fit
// gives 0 rather than a failure.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarGetLastCutCommandCountCommand : public IReadInt {
 public:
  explicit UlmarGetLastCutCommandCountCommand(BrivexDevice* device) : IReadInt(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x03}); }
  CommandType CommandId() const override { return 0x03; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  int32_t GetCount() const override { return mCount; }

 private:
  int32_t mCount = 0;
};
