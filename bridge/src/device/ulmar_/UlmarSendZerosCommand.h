// Zero filler bytes (command 35): no header, never enciphered, never answered. A
// machine that lost its place in the byte stream reads them as empty frames.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarSendZerosCommand : public ISendZeros {
 public:
  explicit UlmarSendZerosCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 255; }
  int TimeoutSeconds() const override { return 1; }
  void SetCount(int32_t count) override { mCount = count; }

 private:
  int32_t mCount = 1;
};
