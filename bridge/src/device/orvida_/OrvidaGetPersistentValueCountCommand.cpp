#include "device/orvida_/OrvidaGetPersistentValueCountCommand.h"

#include <stdexcept>

#include "device/ReplyPayload.h"

void OrvidaGetPersistentValueCountCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (reader.Byte() != 0xA4 || length < 5) throw std::runtime_error(kUnexpectedReplyText);
  mCount = static_cast<int32_t>(reader.LittleEndian32());
}
