/*
 * Takes the persistent value count from the reply; a wrong echo or short length throws and keeps
 * the earlier count.
 */
#include "device/orvida_/OrvidaGetPersistentValueCountCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

void OrvidaGetPersistentValueCountCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (reader.Byte() != 0xA4 || length < 5) throw CommandError(kUnexpectedReplyText);
  // Bytes 2C 01 00 00 give 300.
  mCount = static_cast<int32_t>(reader.LittleEndian32());
}
