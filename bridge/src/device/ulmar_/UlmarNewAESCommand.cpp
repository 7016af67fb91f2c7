/*
 * Builds its frame by hand instead of through FrameRequest, and keeps the reply together with its
 * length byte.
 */
#include "device/ulmar_/UlmarNewAESCommand.h"

#include "device/CommandError.h"
#include "device/ulmar_/RandomByte.h"

std::vector<uint8_t> UlmarNewAESCommand::BuildRequest() {
  std::vector<uint8_t> frame(kRequestLength);
  // The random fill comes first, since it would otherwise overwrite the three header bytes set
  // below.
  for (uint8_t& byte : frame) byte = RandomByte();
  frame[0] = static_cast<uint8_t>(kRequestLength - 1);
  frame[1] = 0xC7;
  frame[2] = static_cast<uint8_t>(RandomByte() % 12 + 2);
  return frame;
}

void UlmarNewAESCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  const size_t frameLength = 1 + kReplyBodyLength;
  if (reply.size() < frameLength || reply[0] != kReplyBodyLength) throw CommandError(kUnexpectedReplyText);
  // Bytes behind the 49 of the frame are dropped.
  mReply.assign(reply.begin(), reply.begin() + frameLength);
  mReplyLength = reply[0];
}
