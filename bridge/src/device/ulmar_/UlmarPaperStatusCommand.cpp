/*
 * Skips four payload bytes and stores the next as the status; a length below four throws and
 * leaves the earlier status.
 */
#include "device/ulmar_/UlmarPaperStatusCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

void UlmarPaperStatusCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  if (length < 4) throw CommandError(kUnexpectedReplyText);
  PayloadReader reader(payload);
  reader.Skip(4);
  mPaperStatus = reader.Byte();
}
