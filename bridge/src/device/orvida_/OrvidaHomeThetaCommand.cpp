/*
 * Picks the homing variant byte that follows the opcode from the mode.
 */
#include "device/orvida_/OrvidaHomeThetaCommand.h"

std::vector<uint8_t> OrvidaHomeThetaCommand::BuildRequest() {
  uint8_t variant = 0x08;
  if (mMode == 0) variant = 0x02;
  if (mMode == 1) variant = 0x20;
  return FrameRequest({0xF0, variant});
}
