// Reads the name of the inserted cartridge (command 20). Never refuses an answer: a
// machine without a cartridge simply gives no valid name.
#pragma once

#include "device/CapabilityInterfaces.h"

class UlmarGetCartridgeNameCommand : public IGetCartridgeName {
 public:
  explicit UlmarGetCartridgeNameCommand(BrivexDevice* device) : IGetCartridgeName(device) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x64, 0x00, 0x00, 0x00}); }
  CommandType CommandId() const override { return 0x64; }
  void ProcessResponse(const std::vector<uint8_t>& reply) override;
  void GetName(std::string& name) const override { name = mName; }
  bool IsValid() const override { return mValid; }

 private:
  bool mValid = false;
  std::string mName;
};
