/*
 * Returns bare zeros without FrameRequest; a count of zero or below gives an empty request.
 */
#include "device/ulmar_/UlmarSendZerosCommand.h"

UlmarSendZerosCommand::UlmarSendZerosCommand(BrivexDevice* device) : ISendZeros(device) { SetExpectsReply(false); }

std::vector<uint8_t> UlmarSendZerosCommand::BuildRequest() {
  return std::vector<uint8_t>(static_cast<size_t>(mCount > 0 ? mCount : 0), 0);
}
