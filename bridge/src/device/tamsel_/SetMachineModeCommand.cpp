/*
 * Builds the mode request from the public fields and reads back whether the machine took the mode.
 */
#include "device/tamsel_/SetMachineModeCommand.h"

#include "device/ReplyPayload.h"
#include "device/RequestBytes.h"
#include "device/tamsel_/TamselRequestFields.h"

std::vector<uint8_t> SetMachineModeCommand::BuildRequest() {
  std::vector<uint8_t> payload{0xD7, static_cast<uint8_t>(mode), subMode, 0x00};
  AppendDuration(payload, firstSeconds);
  AppendBigEndianFloat(payload, parameter);
  AppendDuration(payload, secondSeconds);
  AppendZeros(payload, 48);
  return FrameRequest(payload);
}

void SetMachineModeCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  if (!EchoesOpcode(payload, 0xD7)) return;
  PayloadReader reader(payload);
  // EchoesOpcode has already checked this byte.
  reader.Skip(1);
  // The answer is compared with the low byte of mode, the part that was sent, so mode must not
  // change between request and reply.
  modeAccepted = reader.Byte() == static_cast<uint8_t>(mode);
  reader.Skip(1);
  status = reader.Byte() != 0;
}
