/*
 * Splits the repeated reply into a 32-bit value and the bytes behind it, and hands those bytes out
 * as copies.
 */
#include "device/ulmar_/UlmarRepeatLastResponseCommand.h"

#include <algorithm>

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

void UlmarRepeatLastResponseCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // The opcode and the value take 5 bytes, so at least one more must follow.
  if (reader.Byte() != 0x02 || length <= 5) throw CommandError(kUnexpectedReplyText);
  mValue = static_cast<int32_t>(reader.BigEndian32());
  payload.erase(payload.begin(), payload.begin() + std::min<size_t>(5, payload.size()));
  mKept = TakeBytesAsBuffer(payload);
  // Opcode, value and the last byte are not counted: a length of 10 gives a kept size of 4.
  mKeptSize = length - 6;
}

std::vector<uint8_t> UlmarRepeatLastResponseCommand::CopyKeptBytes() const {
  // A frame cut short holds fewer bytes than its header promised.
  const size_t size = std::min(mKept.size(), static_cast<size_t>(std::max(mKeptSize, 0)));
  return std::vector<uint8_t>(mKept.begin(), mKept.begin() + static_cast<std::ptrdiff_t>(size));
}
