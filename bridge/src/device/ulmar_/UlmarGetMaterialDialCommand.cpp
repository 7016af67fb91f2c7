/*
 * Checks the answer to the dial request and keeps its one data byte.
 */
#include "device/ulmar_/UlmarGetMaterialDialCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

void UlmarGetMaterialDialCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // A length of 1 would be the opcode alone, without a dial byte.
  if (reader.Byte() != 0x38 || length <= 1) throw CommandError(kUnexpectedReplyText);
  mDial = reader.Byte();
}
