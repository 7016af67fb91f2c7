// Loads or unloads the mat (command 1). The machine answers 1 in its first byte when
// it expected a mat and found none; the answer is never refused.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarLoadMatCommand : public ILoadMat {
 public:
  explicit UlmarLoadMatCommand(BrivexDevice* device) : ILoadMat(device) {}
  std::vector<uint8_t> BuildRequest() override {
    return FrameRequest({0x84, static_cast<uint8_t>(mMode & 0xFF), 0x00, 0x00});
  }
  CommandType CommandId() const override { return 0x84; }
  int TimeoutSeconds() const override { return 600; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  int Mode() const override { return mMode; }
  void SetMode(int mode) override { mMode = mode; }

 private:
  int mMode = 3;
};
