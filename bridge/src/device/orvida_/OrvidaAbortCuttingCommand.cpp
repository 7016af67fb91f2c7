/*
 * Builds the abort request and checks that the machine echoed it. A reply with another opcode, a
 * short payload or an unexpected length ends in a CommandError.
 */
#include "device/orvida_/OrvidaAbortCuttingCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

namespace {

constexpr uint8_t kOrvidaAbortCuttingOpcode = 0x68;

bool IsAcknowledgementLength(int length) { return length == 5 || length == 7 || length == 8; }

}  // namespace

OrvidaAbortCuttingCommand::OrvidaAbortCuttingCommand(BrivexDevice* device) : IAbortCutting(device) {}

std::vector<uint8_t> OrvidaAbortCuttingCommand::BuildRequest() {
  return FrameRequest({kOrvidaAbortCuttingOpcode, static_cast<uint8_t>(mAbortCode)});
}

// The opcode is looked for in the second payload byte, so the size test must come before
// payload[1] is read.
void OrvidaAbortCuttingCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  // The first byte tells acknowledgement from refusal; either ends the cut.
  if (payload.size() < 2 || payload[1] != kOrvidaAbortCuttingOpcode || !IsAcknowledgementLength(length)) {
    throw CommandError("OrvidaAbortCuttingCommand - Unexpected response received from device!");
  }
}
