/*
 * Requests one persistent value by index and keeps the two words of the answer, which can be read
 * raw or as floats.
 */
#include "device/ulmar_/UlmarGetPersistentMemoryCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"
#include "device/RequestBytes.h"

std::vector<uint8_t> UlmarGetPersistentMemoryCommand::BuildRequest() {
  std::vector<uint8_t> payload{0xA0};
  // Index 0x0102 goes out as A0 01 02.
  AppendBigEndian16(payload, mIndex);
  return FrameRequest(payload);
}

void UlmarGetPersistentMemoryCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // Opcode, two index bytes and two four-byte words make 11.
  if (length < 11 || reader.Byte() != 0xA0) throw CommandError(kUnexpectedReplyText);
  // The index must match the one set by SetIndex, so it must not change between request and reply.
  if (reader.BigEndian16() != mIndex) return;
  mFirstWord = reader.BigEndian32();
  mValueWord = reader.BigEndian32();
}

float UlmarGetPersistentMemoryCommand::GetFirstWordFloat() const { return FloatFromBits(mFirstWord); }

float UlmarGetPersistentMemoryCommand::GetValue() const { return FloatFromBits(mValueWord); }
