/*
 * Sends one sensor rule and turns a missing or negative answer into a CommandError.
 */
#include "device/tamsel_/TamselSetRequiredSensorStatesCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"
#include "device/tamsel_/TamselRequestFields.h"

std::vector<uint8_t> TamselSetRequiredSensorStatesCommand::BuildRequest() {
  std::vector<uint8_t> payload{0x2C, sensor, required, requiredState};
  // Pads the four fields to 62 bytes.
  AppendZeros(payload, 58);
  return FrameRequest(payload);
}

void TamselSetRequiredSensorStatesCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  // Tested before the first byte is read; a first byte other than 1 passes as success.
  if (payload.empty()) throw CommandError(kNotPresentText);
  if (payload[0] == 1) throw CommandError(kRefusedText);
}
