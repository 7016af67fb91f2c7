// Closes the drawing session (command 10); the machine acknowledges it.
#pragma once

#include "device/AckCommand.h"

class UlmarEndDrawCommand : public ACKCommand {
 public:
  explicit UlmarEndDrawCommand(BrivexDevice* device);
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0x22, 0x00, 0x00, 0x00}); }
  CommandType CommandId() const override { return 0x22; }
  CommandType AckedCommandId() const override { return 0x22; }
};
