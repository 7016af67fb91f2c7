// Reply payload helpers shared by the command classes.
#include "device/ReplyPayload.h"

#include <algorithm>
#include <cstring>

#include "device/BrivexDevice.h"
#include "device/ICommand.h"

int ExtractReplyPayload(const ICommand& command, const std::vector<uint8_t>& reply, std::vector<uint8_t>& payload) {
  // Cleared before the early returns, so no caller sees bytes of an earlier reply.
  payload.clear();
  if (command.Device() == nullptr) return 0;
  int headerLength = 0;
  const int stated = command.Device()->ResponseHeaderLength(reply.data(), static_cast<int>(reply.size()), headerLength);
  // Also keeps the subtraction below from wrapping when the header is longer than the frame.
  if (stated <= 0 || headerLength >= static_cast<int>(reply.size())) return stated;
  const size_t available = reply.size() - static_cast<size_t>(headerLength);
  // A 10-byte frame with a 4-byte header that states 8 yields 6 bytes, yet 8 is returned, so a
  // caller can detect a short reply.
  const size_t take = std::min(available, static_cast<size_t>(stated));
  payload.assign(reply.begin() + headerLength, reply.begin() + headerLength + static_cast<std::ptrdiff_t>(take));
  return stated;
}

std::string TakeLeadingText(std::vector<uint8_t>& bytes) {
  const auto zero = std::find(bytes.begin(), bytes.end(), 0);
  std::string text(bytes.begin(), zero);
  // Until the caller removes the zero byte, a second call returns empty text.
  bytes.erase(bytes.begin(), zero);
  return text;
}

std::vector<uint8_t> TakeBytesAsBuffer(std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> buffer;
  buffer.swap(bytes);
  return buffer;
}

uint8_t PayloadReader::Byte() {
  const uint8_t byte = mPosition < mPayload.size() ? mPayload[mPosition] : 0;
  // Moves on even past the end, so Position counts the bytes asked for, not those present.
  ++mPosition;
  return byte;
}

uint16_t PayloadReader::BigEndian16() {
  // Read in a statement of its own because the operands of | have no fixed order; 0x12, 0x34 must
  // give 0x1234.
  const uint16_t high = Byte();
  return static_cast<uint16_t>(high << 8 | Byte());
}

uint32_t PayloadReader::BigEndian32() {
  const uint32_t high = BigEndian16();
  return high << 16 | BigEndian16();
}

uint32_t PayloadReader::LittleEndian32() {
  uint32_t value = 0;
  for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(Byte()) << shift;
  return value;
}

float PayloadReader::BigEndianFloat() {
  const uint32_t bits = BigEndian32();
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}
