/*
 * Builds the request for one draw vector from the stored kind and point, and expects the
 * acknowledgement under the same opcode, 0x42.
 */
#include "device/ulmar_/UlmarDrawVectorFloatCommand.h"

#include <cmath>

#include "base/PointsPerInch.h"
#include "device/CommandError.h"
#include "device/RequestBytes.h"

namespace {}

UlmarDrawVectorFloatCommand::UlmarDrawVectorFloatCommand(BrivexDevice* device)
    : ICommand(device), IDrawVector(device), ACKCommand(device) {
  SetExpectedCommand(0x42);
}

std::vector<uint8_t> UlmarDrawVectorFloatCommand::BuildRequest() {
  // Points become inches here: 144 points go out as 2.0.
  const float x = static_cast<float>(mX / kPointsPerInch);
  const float y = static_cast<float>(mY / kPointsPerInch);
  // Tested after the narrowing, since a finite double beyond the float32 range can turn infinite
  // there.
  if (!std::isfinite(x) || !std::isfinite(y)) throw CommandError(kNonFinitePointText);
  std::vector<uint8_t> payload{0x42};
  AppendLittleEndian32(payload, static_cast<uint32_t>(mKind));
  AppendLittleEndianFloat(payload, x);
  AppendLittleEndianFloat(payload, y);
  return FrameRequest(payload);
}
