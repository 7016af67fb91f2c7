/*
 * Asks for progress and stores the answer in two fields that start from 0 on each run.
 */
#include "device/tamsel_/TamselReadExternalMemoryStatus.h"

#include "device/ReplyPayload.h"
#include "device/tamsel_/TamselRequestFields.h"

std::vector<uint8_t> TamselReadExternalMemoryStatus::BuildRequest() {
  // Cleared before sending, so a run without a usable reply cannot show the previous run's
  // progress.
  status = 0;
  value = 0;
  return FrameRequest({0x47});
}

void TamselReadExternalMemoryStatus::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  // At least six bytes are needed: echo, status and four for the value.
  if (!EchoesOpcode(payload, 0x47) || payload.size() <= 1 + 4) return;
  PayloadReader reader(payload);
  reader.Skip(1);
  status = reader.Byte();
  value = reader.BigEndian32();
}
