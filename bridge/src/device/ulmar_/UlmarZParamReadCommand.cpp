/*
 * Clears all four results when the request is built and fills them only from an answer of the
 * expected shape, so values of an earlier read do not linger.
 */
#include "device/ulmar_/UlmarZParamReadCommand.h"

#include "device/ReplyPayload.h"

std::vector<uint8_t> UlmarZParamReadCommand::BuildRequest() {
  zaXySpeed = zbXySpeed = zaEncoderOrHalfStep = zbEncoderOrHalfStep = 0;
  return FrameRequest({0x35});
}

void UlmarZParamReadCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // One opcode byte and four 2-byte values make exactly 9.
  if (reader.Byte() != 0x35 || length != 9) return;
  // The machine's order differs from the order of the results.
  zaXySpeed = reader.BigEndian16();
  zbEncoderOrHalfStep = reader.BigEndian16();
  zbXySpeed = reader.BigEndian16();
  zaEncoderOrHalfStep = reader.BigEndian16();
}
