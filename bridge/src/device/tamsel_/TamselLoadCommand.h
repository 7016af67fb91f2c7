// Loads or unloads material on a large-format machine (opcode 0x84, command id 1): the
// load type (1, or 3 for the load-and-unload of a mat) and the load mode. The machine
// answers 1 first when it took the material. Up to ten minutes.
#pragma once

#include "device/CapabilityInterfaces.h"

class TamselLoadCommand : public ILoadMat {
 public:
  explicit TamselLoadCommand(BrivexDevice* device, uint8_t loadType = 1, uint8_t loadMode = 0)
      : ILoadMat(device), loadMode(loadMode), mLoadType(loadType) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x84, mLoadType, loadMode, 0x00}); }
  CommandType CommandId() const override { return 0x84; }
  int TimeoutSeconds() const override { return 600; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;

  int Mode() const override { return mLoadType; }
  // Only the two load types the machine knows are taken.
  void SetMode(int mode) override {
    if (mode == 1 || mode == 3) mLoadType = static_cast<uint8_t>(mode);
  }

  uint8_t loadMode;
  bool acknowledged = false;

 private:
  uint8_t mLoadType;
};
