/*
 * Clears both coordinates when the request is built, so a refused answer cannot leave an earlier
 * position behind.
 */
#include "device/ulmar_/UlmarReadPositionFloatCommand.h"

#include "device/ReplyPayload.h"

std::vector<uint8_t> UlmarReadPositionFloatCommand::BuildRequest() {
  x = y = 0.0f;
  return FrameRequest({0xB9});
}

void UlmarReadPositionFloatCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // The opcode and two floats take 1 + 4 + 4 = 9 bytes.
  if (reader.Byte() != 0xB9 || length <= 8) return;
  x = reader.BigEndianFloat();
  y = reader.BigEndianFloat();
}
