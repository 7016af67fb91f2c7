/*
 * Passes a text line to the Bluetooth module and extracts the printable answer.
 */
#include "device/ulmar_/UlmarBluetoothUARTCommand.h"

#include "device/ReplyPayload.h"

std::vector<uint8_t> UlmarBluetoothUARTCommand::BuildRequest() {
  std::vector<uint8_t> payload{0x3D, 0x00};
  payload.insert(payload.end(), requestText.begin(), requestText.end());
  // The text goes out as given, closed by a zero byte; a line ending must already be in it.
  payload.push_back(0x00);
  return FrameRequest(payload);
}

void UlmarBluetoothUARTCommand::ProcessResponse(const std::vector<uint8_t>& reply) {
  std::vector<uint8_t> payload;
  ExtractReplyPayload(*this, reply, payload);
  replyText.clear();
  // Starts after the first payload byte and stops at the first unprintable one, so a carriage
  // return ends the text.
  for (size_t i = 1; i < payload.size(); ++i) {
    if (payload[i] < 0x20 || payload[i] >= 0x7F) break;
    replyText.push_back(static_cast<char>(payload[i]));
  }
}
