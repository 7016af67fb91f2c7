/*
 * Builds the session key request as a finished frame, bypassing FrameRequest, and keeps the
 * checked reply for the negotiation.
 */
#include "device/orvida_/OrvidaNewAESCommand.h"

#include "device/CommandError.h"
#include "device/ulmar_/RandomByte.h"

namespace {

constexpr size_t kFamilyHeaderLength = 2;

}  // namespace

std::vector<uint8_t> OrvidaNewAESCommand::BuildRequest() {
  std::vector<uint8_t> frame(kFamilyRequestLength);
  // Random filling comes first, as the fixed bytes then overwrite the front.
  for (uint8_t& byte : frame) byte = RandomByte();
  frame[0] = 0x00;
  frame[1] = static_cast<uint8_t>(kFamilyRequestLength - kFamilyHeaderLength);
  frame[2] = 0xC7;
  // The remainder is 0 to 11; a random 200 leaves 8 and gives selector 10.
  frame[3] = static_cast<uint8_t>(RandomByte() % 12 + 2);
  return frame;
}

void OrvidaNewAESCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  if (reply.empty()) throw CommandError(kUnexpectedReplyText);
  // A one-byte reply has no full header, and -1 can never match the expected length.
  const int stated = reply.size() >= kFamilyHeaderLength ? (reply[0] << 8 | reply[1]) : -1;
  const size_t frameLength = kFamilyHeaderLength + kReplyBodyLength;
  if (stated != kReplyBodyLength || reply.size() < frameLength) throw CommandError(kWrongLengthText);
  KeepReply(std::vector<uint8_t>(reply.begin(), reply.begin() + frameLength), stated);
}
