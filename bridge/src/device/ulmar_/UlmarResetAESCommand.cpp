/*
 * Draws three new random bytes each time the request is built.
 */
#include "device/ulmar_/UlmarResetAESCommand.h"

#include "device/ulmar_/RandomByte.h"

std::vector<uint8_t> UlmarResetAESCommand::BuildRequest() {
  return FrameRequest({0xCF, RandomByte(), RandomByte(), RandomByte()});
}
