/*
 * Resets the angle whenever a request is built, so a reply with another opcode cannot leave the
 * angle of an earlier run standing.
 */
#include "device/orvida_/OrvidaCalcThetaBacklashCommand.h"

#include "device/ReplyPayload.h"

std::vector<uint8_t> OrvidaCalcThetaBacklashCommand::BuildRequest() {
  mResult = 0.0f;
  return FrameRequest({0xE7, static_cast<uint8_t>(revolutions & 0xFF)});
}

void OrvidaCalcThetaBacklashCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  if (reader.Byte() == 0xE7) mResult = reader.BigEndianFloat();
}
