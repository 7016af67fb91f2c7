// Asks the machine for its last reply again (command 34): a big-endian value and the
// kept bytes, of which the reply's last byte is never handed out. Not counted in the
// device's command counter.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarRepeatLastResponseCommand : public IGetLastResponse {
 public:
  static constexpr const char* kUnexpectedReplyText =
      "Repeat Last Response - Unexpected response received from device!";

  explicit UlmarRepeatLastResponseCommand(BrivexDevice* device) : IGetLastResponse(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x02}); }
  CommandType CommandId() const override { return 0x02; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  int32_t GetValue() const override { return mValue; }
  std::vector<uint8_t> CopyKeptBytes() const override;
  int32_t GetKeptSize() const override { return mKeptSize; }

 private:
  int32_t mValue = 0;
  std::vector<uint8_t> mKept;
  int32_t mKeptSize = 0;
};
