/*
 * Checks the reply to the tangential mode switch by its echo or its length, and throws a
 * CommandError when neither fits.
 */
#include "device/orvida_/OrvidaCPRToggleCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

void OrvidaCPRToggleCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  if (PayloadReader(payload).Byte() == 0x3F || length == 8) return;
  throw CommandError(kUnexpectedReplyText);
}
