/*
 * Requests the four limits and publishes them through a flag. The flag drops before the reply is
 * examined and rises only after the last float is stored, so callers must test it before using the
 * positions.
 */
#include "device/tamsel_/TamselReadMinMaxCutPositionCommand.h"

#include "device/ReplyPayload.h"
#include "device/tamsel_/TamselRequestFields.h"

namespace {

constexpr uint8_t kFourFloats = 16;

}  // namespace

std::vector<uint8_t> TamselReadMinMaxCutPositionCommand::BuildRequest() {
  std::vector<uint8_t> payload{0xBE};
  // Pads the request to 62 bytes.
  AppendZeros(payload, 61);
  return FrameRequest(payload);
}

void TamselReadMinMaxCutPositionCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  valid = false;
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  if (!EchoesOpcode(payload, 0xBE)) return;
  PayloadReader reader(payload);
  reader.Skip(1);
  if (reader.Byte() < kFourFloats) return;
  for (float& position : positions) position = reader.BigEndianFloat();
  valid = true;
}
