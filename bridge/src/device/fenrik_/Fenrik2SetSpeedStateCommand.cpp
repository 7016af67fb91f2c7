/*
 * Writes the speed fields after the opcode, giving a 33-byte payload. The list order is the wire
 * order, so it must not be rearranged.
 */
#include "device/fenrik_/Fenrik2SetSpeedStateCommand.h"

#include "device/RequestBytes.h"

std::vector<uint8_t> Fenrik2SetSpeedStateCommand::BuildRequest() {
  std::vector<uint8_t> payload{0x31};
  for (const float value : {cutSpeedX, cutAccelerationX, cutSpeedY, cutAccelerationY, moveSpeedX, moveAccelerationX,
                            moveSpeedY, moveAccelerationY}) {
    AppendBigEndianFloat(payload, value);
  }
  return FrameRequest(payload);
}
