/*
 * Packs the flag and the eight borders in array order; 2 + 32 + 28 bytes make a 62-byte payload.
 */
#include "device/tamsel_/TamselSetMaterialBorderCommand.h"

#include "device/RequestBytes.h"
#include "device/tamsel_/TamselRequestFields.h"

std::vector<uint8_t> TamselSetMaterialBorderCommand::BuildRequest() {
  std::vector<uint8_t> payload{0x2D, borderFlag};
  for (const float border : borders) AppendBigEndianFloat(payload, border);
  AppendZeros(payload, 28);
  return FrameRequest(payload);
}
