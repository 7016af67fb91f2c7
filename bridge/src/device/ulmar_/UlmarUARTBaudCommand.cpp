/*
 * Sends the opcode, both option bytes and the baud rate, highest byte first.
 */
#include "device/ulmar_/UlmarUARTBaudCommand.h"

#include "device/RequestBytes.h"

std::vector<uint8_t> UlmarUARTBaudCommand::BuildRequest() {
  std::vector<uint8_t> payload{0x1A, firstOption, secondOption};
  AppendBigEndian32(payload, baudRate);
  return FrameRequest(payload);
}
