/*
 * Checks the echoed opcode and extracts the 16-bit count.
 */
#include "device/ulmar_/UlmarGetCommandCountCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

void UlmarGetCommandCountCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  if (payload.empty() || payload[0] != 0x77) throw CommandError(kUnexpectedReplyText);
  PayloadReader reader(payload);
  // Passes the opcode and two more bytes: 77 00 00 01 2C gives 300.
  reader.Skip(3);
  mCount = reader.BigEndian16();
}
