// Opens a drawing session on the machine (command 11). The mode travels in the object,
// not on the wire: a nonzero mode makes the channel forget the blade orientation once
// the machine acknowledged.
#pragma once

#include "device/AckCommand.h"
#include "device/CapabilityInterfaces.h"

class UlmarBeginDrawCommand : public IBeginDraw, public ACKCommand {
 public:
  explicit UlmarBeginDrawCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x21, 0x00, 0x00, 0x00}); }
  CommandType CommandId() const override { return 0x21; }
  CommandType AckedCommandId() const override { return 0x21; }
  void SetMode(uint8_t mode) override { mMode = mode; }
  uint8_t Mode() const override { return mMode; }

 private:
  uint8_t mMode = 1;
};
