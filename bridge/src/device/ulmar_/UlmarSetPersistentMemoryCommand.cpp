/*
 * Keeps integers and floats alike as one 32-bit word, so the request is built the same way for
 * both; 1.0f becomes 0x3F800000.
 */
#include "device/ulmar_/UlmarSetPersistentMemoryCommand.h"

#include "device/RequestBytes.h"

void UlmarSetPersistentMemoryCommand::SetValueFloat(float value) { mValue = FloatBits(value); }

std::vector<uint8_t> UlmarSetPersistentMemoryCommand::BuildRequest() {
  std::vector<uint8_t> payload{0xA1};
  AppendBigEndian16(payload, mIndex);
  AppendBigEndian32(payload, mValue);
  return FrameRequest(payload);
}
