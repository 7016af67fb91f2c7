/*
 * Turns the first payload byte into loadedAnswer: 1 gives true, any other byte or an empty payload
 * false.
 */
#include "device/ulmar_/UlmarLoadMatCommand.h"

#include "device/ReplyPayload.h"

void UlmarLoadMatCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  loadedAnswer = !payload.empty() && payload[0] == 1;
}
