// Switches the material sensor of a tangential-tool machine on before a load and off
// after an abort (opcode 0xED: 2 on, 1 off). The reply is not examined.
#pragma once

#include "device/ICommand.h"

class EnableSensorMaterial : public ICommand {
 public:
  explicit EnableSensorMaterial(BrivexDevice* device, bool enable = true) : ICommand(device), enable(enable) {}
  std::vector<uint8_t> BuildRequest() override { return FrameRequest({0xED, static_cast<uint8_t>(enable ? 2 : 1)}); }
  CommandType CommandId() const override { return 0xED; }

  bool enable;
};
