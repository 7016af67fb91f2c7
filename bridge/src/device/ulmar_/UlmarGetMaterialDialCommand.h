// Reads the position of the machine's material dial (command 12).
#pragma once

#include "device/CapabilityInterfaces.h"

// Gives the dial through the general integer interface, so callers read the position with
// GetCount.
class UlmarGetMaterialDialCommand : public IReadInt {
 public:
  static constexpr const char* kUnexpectedReplyText =
      "Get Material Dial Command Count - Unexpected response received from device!";

  explicit UlmarGetMaterialDialCommand(BrivexDevice* device) : IReadInt(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x38, 0x00, 0x00, 0x00}); }
  CommandType CommandId() const override { return 0x38; }
  // Throws CommandError for another opcode or a missing dial byte.
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  int32_t GetCount() const override { return mDial; }

 private:
  // One byte, so GetCount gives 0 to 255, and 0 before the first accepted reply.
  uint8_t mDial = 0;
};
