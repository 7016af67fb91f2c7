/*
 * Decodes the cut-command count from the answer.
 */
#include "device/ulmar_/UlmarGetLastCutCommandCountCommand.h"

#include "device/ReplyPayload.h"

void UlmarGetLastCutCommandCountCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // More than 4 means the opcode plus the four bytes of the count.
  if (reader.Byte() == 0x03 && length > 4) {
    mCount = static_cast<int32_t>(reader.BigEndian32());
  } else {
    // Also replaces a count kept from an earlier reply.
    mCount = 0;
  }
}
