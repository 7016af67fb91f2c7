/*
 * Writes the opcode and four 16-bit values; their order in the loop's braces is the order sent.
 */
#include "device/ulmar_/UlmarSetZMotorStateCommand.h"

#include "device/RequestBytes.h"

std::vector<uint8_t> UlmarSetZMotorStateCommand::BuildRequest() {
  std::vector<uint8_t> payload{0x33};
  for (const uint16_t value : {mSpeedA, mPressureA, mSpeedB, mPressureB}) AppendBigEndian16(payload, value);
  return FrameRequest(payload);
}
