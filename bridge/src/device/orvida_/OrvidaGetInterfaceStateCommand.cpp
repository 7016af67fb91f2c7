/*
 * Checks a front-panel reply and unpacks it into the raw bytes that the light and button getters
 * later split into bits.
 */
#include "device/orvida_/OrvidaGetInterfaceStateCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

void OrvidaGetInterfaceStateCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // Length is tested first, and nothing is stored until both tests pass, so a refused reply leaves
  // the earlier values.
  if (length < 6 || reader.Byte() != 0x73) throw CommandError(kUnexpectedReplyText);
  mLights = reader.Byte();
  reader.Skip(1);  // spare
  mButtons = reader.Byte();
  mHead = reader.Byte();
  mCommandsInBuffer = reader.Byte();
}

void OrvidaGetInterfaceStateCommand::DescribeResponse(std::ostream& out) const {
  out << "led1:" << mLights << " button:" << mButtons << " head:" << mHead << " commandsInBuffer:" << mCommandsInBuffer
      << "\n";
}
