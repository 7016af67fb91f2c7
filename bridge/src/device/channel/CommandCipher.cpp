// Request enciphering shared by the one- and two-byte frame families.
#include "device/channel/CommandCipher.h"

#include <cstdlib>
#include <numeric>

#include "util/EncryptionUtil.h"

// Turns a plain request frame into an enciphered one: the frame is padded to whole 16-byte blocks
// ending in a checksum, enciphered, and put behind a header that counts the cipher bytes.
uint8_t FrameChecksum(const uint8_t* bytes, size_t length) {
  return static_cast<uint8_t>(std::accumulate(bytes, bytes + length, 0u) & 0xFF);
}

std::vector<uint8_t> CipherPlaintextBlock(const uint8_t* frame, size_t length) {
  // There is room for the checksum at any length: a 15-byte frame fills one block of 16, while a
  // 16-byte frame grows to 32.
  std::vector<uint8_t> block(16 * (length / 16 + 1), 0);
  std::copy(frame, frame + length, block.begin());
  block.back() = FrameChecksum(block.data(), block.size() - 1);
  return block;
}

std::vector<uint8_t> EncipherCommandFrame(const std::array<uint8_t, 32>& key, const uint8_t* frame, size_t length,
                                          int headerLength, bool markEnciphered) {
  const std::vector<uint8_t> block = CipherPlaintextBlock(frame, length);
  int cipherLength = 0;
  unsigned char* cipher =
      EncryptionUtil::EcbEncryption(key.data(), block.data(), static_cast<int>(block.size()), cipherLength);
  if (cipher == nullptr) return {};
  const size_t n = block.size();
  std::vector<uint8_t> out;
  out.reserve(n + 2);
  if (headerLength == 2) {
    // A block of 272 bytes gives the header 0x81 0x10.
    out.push_back(static_cast<uint8_t>(0x80 | ((n >> 8) & 0x7F)));
    out.push_back(static_cast<uint8_t>(n & 0xFF));
  } else {
    out.push_back(static_cast<uint8_t>((n & 0xFF) | (markEnciphered ? 0x80 : 0x00)));
  }
  out.insert(out.end(), cipher, cipher + cipherLength);
  std::free(cipher);
  return out;
}
