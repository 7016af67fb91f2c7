/*
 * Checks the front-panel answer and stores its five state bytes, which the header's accessors then
 * split into lights and buttons.
 */
#include "device/ulmar_/UlmarGetInterfaceStateCommand.h"

#include "device/CommandError.h"
#include "device/ReplyPayload.h"

void UlmarGetInterfaceStateCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  const int length = ExtractReplyPayload(*this, reply, payload);
  PayloadReader reader(payload);
  // Six covers the opcode and the five bytes read below.
  if (length < 6 || reader.Byte() != 0x73) throw CommandError(kUnexpectedReplyText);
  mLights = reader.Byte();
  mButtons = reader.Byte();
  mThird = reader.Byte();
  mCommandsInBuffer = reader.Byte();
  mDial = reader.Byte();
}
