// Reading of acknowledgements and refusals.
#include "device/AckCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

// ProcessResponse passes the refusal's error byte here, so a code such as 53 ends up in
// mMotorError.
bool IsMotorErrorCode(int code) { return code == 53 || code == 54 || code == 84 || code == 85; }

void ACKCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int stated = ExtractReplyPayload(*this, reply, payload);
  // Bytes an accepted form lacks read as 0.
  auto byteAt = [&payload](size_t index) -> uint8_t { return index < payload.size() ? payload[index] : 0; };
  const uint8_t first = byteAt(0);
  const uint8_t echo = byteAt(1);
  // The stated length must be 5 as well: for expected opcode 64, the payload 0, 64, 0, 0, 16 gives
  // a FIFO count of 16.
  if (first == 0 && stated == 5 && echo == mExpectedCommand) {
    mAckReceived = true;
    mCommandDropped = false;
    mStatusByte1 = byteAt(2);
    mStatusByte2 = byteAt(3);
    mFifoCount = byteAt(4);
    mErrorCode = 0;
    return;
  }
  // A refusal returns normally, so callers must test AckReceived. Code 60 sets mCommandDropped,
  // and bytes after index 5 are not read.
  if (first == 1 && (stated == 7 || stated == 8) && echo == mExpectedCommand) {
    mAckReceived = false;
    mStatusByte1 = byteAt(2);
    mStatusByte2 = byteAt(3);
    mFifoCount = byteAt(4);
    mErrorCode = byteAt(5);
    mCommandDropped = mErrorCode == kCommandDroppedCode;
    mMotorError = IsMotorErrorCode(mErrorCode);
    return;
  }
  throw CommandError(kUnexpectedReplyText);
}
