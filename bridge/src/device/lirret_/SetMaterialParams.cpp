/*
 * Packs the material's mode, size and offsets into one request, taking them from public fields
 * that the caller fills before Execute.
 */
#include "device/lirret_/SetMaterialParams.h"

#include "device/RequestBytes.h"

namespace nb = NativeModel::Bridge;

namespace {

uint8_t MatModeByte(int32_t matMode) {
  switch (matMode) {
    case nb::MAT_MODE_MAT_LESS: return 1;
    case nb::MAT_MODE_CARD_MAT: return 2;
    default: return 0;
  }
}

}  // namespace

std::vector<uint8_t> SetMaterialParams::BuildRequest() {
  // The payload is 18 bytes: opcode, mode and four floats, whose order is fixed by position.
  std::vector<uint8_t> payload{0x11, MatModeByte(matMode)};
  for (const float value : {width, height, offsetX, offsetY}) AppendBigEndianFloat(payload, value);
  return FrameRequest(payload);
}

void SetMaterialParams::DescribeRequest(std::ostream& out) const {
  out << "\n"
      << "SET:\n"
      << "width: " << width << "height: " << height << "offsetX: " << offsetX << "offsetY: " << offsetY << "\n\n";
}
