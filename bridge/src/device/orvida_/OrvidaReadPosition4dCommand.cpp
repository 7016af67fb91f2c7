/*
 * Strips the reply down to its payload and reads the opcode and four floats front to back, so the
 * read order decides which member gets which value.
 */
#include "device/orvida_/OrvidaReadPosition4dCommand.h"

#include "device/ReplyPayload.h"

void OrvidaReadPosition4dCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (reader.Byte() != 0xBB || length < 13) return;
  x = reader.BigEndianFloat();
  y = reader.BigEndianFloat();
  third = reader.BigEndianFloat();
  fourth = reader.BigEndianFloat();
}
