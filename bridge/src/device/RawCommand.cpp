// The raw command's request and reply.
#include "device/RawCommand.h"

#include "device/ReplyPayload.h"

// Gives TimeoutSeconds a usable value before a host message is filled in.
RawCommand::RawCommand(BrivexDevice* device) : ICommand(device) { mMessage.set_timeout(kMinimumTimeoutSeconds); }

std::vector<uint8_t> RawCommand::BuildRequest() {
  std::vector<uint8_t> payload;
  // A request_command of 0x1234 sends 0x34, while CommandId still returns the full number.
  payload.push_back(static_cast<uint8_t>(mMessage.request_command() & 0xFF));
  const std::string& bytes = mMessage.request_command_bytes();
  payload.insert(payload.end(), bytes.begin(), bytes.end());
  // The raised value is stored in the message, so TimeoutSeconds shows it only after the request
  // is built.
  if (mMessage.timeout() < kMinimumTimeoutSeconds) mMessage.set_timeout(kMinimumTimeoutSeconds);
  return FrameRequest(payload);
}

void RawCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  mMessage.set_response_total_size(ExtractReplyPayload(*this, reply, payload));
  // The first byte is split off as the command, so an empty payload needs its own case.
  mMessage.set_response_command(payload.empty() ? 0 : payload[0]);
  mMessage.set_response_command_bytes(payload.empty() ? std::string()
                                                      : std::string(payload.begin() + 1, payload.end()));
}
