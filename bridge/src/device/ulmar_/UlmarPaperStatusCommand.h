// Reads the paper sensor (command 8). The first reply byte is not compared with the
// opcode; the status is the fifth.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarPaperStatusCommand : public IReadInt {
 public:
  static constexpr const char* kUnexpectedReplyText = "Get Paper Status - Unexpected response received from device!";

  explicit UlmarPaperStatusCommand(BrivexDevice* device) : IReadInt(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x14, 0x00, 0x00, 0x00}); }
  CommandType CommandId() const override { return 0x14; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  int32_t GetCount() const override { return mPaperStatus; }

 private:
  uint8_t mPaperStatus = 0;
};
