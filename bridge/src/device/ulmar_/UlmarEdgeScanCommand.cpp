/*
 * Sends the two scan values and the option byte, then turns the answer into a count, a status byte
 * and a flat list of floats.
 */
#include "device/ulmar_/UlmarEdgeScanCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"
#include "device/RequestBytes.h"

std::vector<uint8_t> UlmarEdgeScanCommand::BuildRequest() {
  std::vector<uint8_t> payload{0xE2};
  AppendBigEndianFloat(payload, static_cast<float>(mFirst));
  AppendBigEndianFloat(payload, static_cast<float>(mSecond));
  payload.push_back(mOption);
  return FrameRequest(payload);
}

void UlmarEdgeScanCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (payload.empty() || reader.Byte() != 0xE2 || length <= 3) throw CommandError(kUnexpectedReplyText);
  mFoundCount = reader.Byte();
  mStatusByte = reader.Byte();
  // A reused command must not keep the edges of its previous scan.
  mFound.clear();
  mFound.reserve(2u * mFoundCount);
  // Each edge takes two floats, so a count of 3 reads six values.
  for (int i = 0; i < 2 * mFoundCount; ++i) mFound.push_back(reader.BigEndianFloat());
}
