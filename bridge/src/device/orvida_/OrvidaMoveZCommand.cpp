/*
 * Packs x, then y, as little-endian floats behind the opcode, nine bytes before framing.
 */
#include "device/orvida_/OrvidaMoveZCommand.h"

#include "device/RequestBytes.h"

std::vector<uint8_t> OrvidaMoveZCommand::BuildRequest() {
  std::vector<uint8_t> payload{0x70};
  AppendLittleEndianFloat(payload, x);
  AppendLittleEndianFloat(payload, y);
  return FrameRequest(payload);
}
