/*
 * Turns the first reply byte into both result flags; an empty reply counts as not acknowledged.
 */
#include "device/tamsel_/TamselLoadCommand.h"

#include "device/ReplyPayload.h"

void TamselLoadCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  acknowledged = !payload.empty() && payload[0] == 1;
  loadedAnswer = acknowledged;
}
