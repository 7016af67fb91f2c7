// Taking the payload, texts and raw bytes out of a reply frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ICommand;

// Replaces `payload` with the bytes that follow the reply header of the command's
// device, as many as the header states and the frame holds, and returns the stated
// count (0 without a device or a header).
int ExtractReplyPayload(const ICommand& command, const std::vector<uint8_t>& reply, std::vector<uint8_t>& payload);

// The bytes before the first zero byte as text, removed from the front of `bytes`
// (the zero byte stays).
std::string TakeLeadingText(std::vector<uint8_t>& bytes);
// All bytes of the vector, which is emptied.
std::vector<uint8_t> TakeBytesAsBuffer(std::vector<uint8_t>& bytes);

// Takes values one after another from the front of a reply payload; bytes past its
// end read as zero, so a short reply yields zeros rather than a fault.
class PayloadReader {
 public:
  explicit PayloadReader(const std::vector<uint8_t>& payload) : mPayload(payload) {}
  uint8_t Byte();
  uint16_t BigEndian16();
  uint32_t BigEndian32();
  uint32_t LittleEndian32();
  float BigEndianFloat();
  void Skip(size_t count) { mPosition += count; }
  size_t Position() const { return mPosition; }
  void SetPosition(size_t position) { mPosition = position; }

 private:
  const std::vector<uint8_t>& mPayload;
  size_t mPosition = 0;
};
