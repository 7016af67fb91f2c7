#include "device/orvida_/OrvidaScanForEdgeFloatCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"
#include "device/RequestBytes.h"

namespace {

constexpr uint8_t kOpcode = 0xE2;
constexpr int kMinimumLength = 4;

}  // namespace

std::vector<uint8_t> OrvidaScanForEdgeFloatCommand::BuildRequest() {
  std::vector<uint8_t> payload{kOpcode};
  AppendBigEndianFloat(payload, static_cast<float>(mFirstValue));
  AppendBigEndianFloat(payload, static_cast<float>(mSecondValue));
  payload.push_back(mOption);
  return FrameRequest(payload);
}

void OrvidaScanForEdgeFloatCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (payload.empty() || reader.Byte() != kOpcode || length < kMinimumLength) throw CommandError(kUnexpectedReplyText);
  const uint8_t scanStatus = reader.Byte();
  mFoundCount = reader.Byte();
  mStatusByte = reader.Byte();
  if (scanStatus != 0 || mFoundCount == 0) return;
  mFoundValues.clear();
  for (int value = 0; value < 2 * mFoundCount; ++value) mFoundValues.push_back(reader.BigEndianFloat());
}
