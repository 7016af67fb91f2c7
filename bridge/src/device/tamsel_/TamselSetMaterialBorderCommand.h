// Sets the material border of a large-format machine (opcode 0x2D, command id 54): a
// flag and eight big-endian floats. The automatic cut-off line sets values 5 to 8. The
// reply is not examined.
#pragma once

#include <array>

#include "device/ICommand.h"

class TamselSetMaterialBorderCommand : public ICommand {
 public:
  explicit TamselSetMaterialBorderCommand(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x2D; }

  uint8_t borderFlag = 0;
  std::array<float, 8> borders{};
};
