// Tells the machine the material it is about to load (opcode 0x11): the mat mode (1
// matless, 2 card mat, 0 otherwise), then width, height and the two offsets as
// big-endian floats in inches. The reply is not examined.
#pragma once

#include "NativeModel.BridgeEnums.pb.h"
#include "device/ICommand.h"

class SetMaterialParams : public ICommand {
 public:
  explicit SetMaterialParams(BrivexDevice* device) : ICommand(device) {}
  std::vector<uint8_t> BuildRequest() override;
  CommandType CommandId() const override { return 0x11; }
  void DescribeRequest(std::ostream& out) const override;

  float width = 12.0f;
  float height = 12.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  int32_t matMode = NativeModel::Bridge::MAT_MODE_NORMAL_MAT;
};
