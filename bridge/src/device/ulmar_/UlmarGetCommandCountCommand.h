// Reads how many commands the machine has taken (command 33); the count is the last two
// of four bytes after the echo.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarGetCommandCountCommand : public IGetCommandCount {
 public:
  static constexpr const char* kUnexpectedReplyText = "Get Command Count - Unexpected response received from device!";

  explicit UlmarGetCommandCountCommand(BrivexDevice* device) : IGetCommandCount(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x77}); }
  CommandType CommandId() const override { return 0x77; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  uint16_t GetCount() const override { return mCount; }

 private:
  uint16_t mCount = 0;
};
