/*
 * Searches a fixed span for the two arms. The request and the shortest accepted reply are both 29
 * bytes, and each call builds or reads its own payload, so only the two results outlive a reply.
 */
#include "device/tamsel_/TamselFindPinchArmsCommand.h"

#include "device/ReplyPayload.h"
#include "device/RequestBytes.h"
#include "device/tamsel_/TamselRequestFields.h"

namespace {

constexpr size_t kTamselFindPinchArmsReplyLength = 29;

}  // namespace

std::vector<uint8_t> TamselFindPinchArmsCommand::BuildRequest() {
  std::vector<uint8_t> payload{0xC6};
  // Four zero bytes, two floats and 16 zeros bring the payload to 1 + 4 + 4 + 4 + 16 = 29 bytes.
  AppendBigEndian32(payload, 0);
  AppendBigEndianFloat(payload, min_pinch_arm_position);
  AppendBigEndianFloat(payload, max_pinch_arm_position);
  AppendZeros(payload, 16);
  return FrameRequest(payload);
}

void TamselFindPinchArmsCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  if (payload.size() < kTamselFindPinchArmsReplyLength || !EchoesOpcode(payload, 0xC6)) return;
  PayloadReader reader(payload);
  // The echo and four unused bytes go first, so the results sit at offsets 5 and 9.
  reader.Skip(1 + 4);
  first = static_cast<int32_t>(reader.BigEndian32());
  second = static_cast<int32_t>(reader.BigEndian32());
}
