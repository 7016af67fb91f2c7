// The family's filler (command id 35): the count's worth of 0x40 bytes, without header
// or opcode, never answered, never enciphered, never retried. A machine that lost its
// place in the byte stream reads them as the start of nothing.
#pragma once

#include "device/CapabilityInterfaces.h"

class OrvidaSendZerosCommand : public ISendZeros {
 public:
  static constexpr uint8_t kFillerByte = 0x40;

  explicit OrvidaSendZerosCommand(BrivexDevice* device) : ISendZeros(device) { SetExpectsReply(false); }
  std::vector<uint8_t> BuildRequest() override {
    return std::vector<uint8_t>(static_cast<size_t>(mCount > 0 ? mCount : 0), kFillerByte);
  }
  CommandType CommandId() const override { return 255; }
  int TimeoutSeconds() const override { return 1; }
  void SetCount(int32_t count) override { mCount = count; }

 private:
  int32_t mCount = 1;
};
