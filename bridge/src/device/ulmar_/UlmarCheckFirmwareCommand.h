// Reads the firmware version (command 3). The answer has a short form of 6 bytes
// (hardware, firmware low, firmware high: signed big-endian 16-bit each) and a long form
// of 8 or more (a little-endian hardware word, then firmware high and low).
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarCheckFirmwareCommand : public IGetFirmware {
 public:
  static constexpr const char* kUnexpectedReplyText = "Check Firmware - Unexpected response received from device!";

  explicit UlmarCheckFirmwareCommand(BrivexDevice* device) : IGetFirmware(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x12, 0x00, 0x00, 0x00}); }
  CommandType CommandId() const override { return 0x12; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
};
