// The machine side's framing and cipher.
#include "FakeMachineFrames.h"

#include <cstdlib>
#include <numeric>

#include "util/EncryptionUtil.h"

namespace fake_machine {
namespace {

// Builds the enciphered frames the machine sends and opens the enciphered blocks it receives.
// CipherFrame pads and checksums a plain frame, passes it through EncipherBlocks and puts
// LengthHeader in front; OpenCipherBlock takes a block without its header and checks the same sum,
// taken modulo 256 over all bytes but the last. Nothing is kept between calls.
uint8_t Checksum(const uint8_t* bytes, size_t length) {
  return static_cast<uint8_t>(std::accumulate(bytes, bytes + length, 0u) & 0xFF);
}

}  // namespace

std::vector<uint8_t> LengthHeader(size_t payloadLength, int headerBytes) {
  if (headerBytes == 2) return {static_cast<uint8_t>((payloadLength >> 8) & 0xFF), static_cast<uint8_t>(payloadLength)};
  return {static_cast<uint8_t>(payloadLength & 0xFF)};
}

std::vector<uint8_t> EncipherBlocks(const std::array<uint8_t, 32>& key, const std::vector<uint8_t>& plain) {
  int length = 0;
  unsigned char* cipher =
      EncryptionUtil::EcbEncryption(key.data(), plain.data(), static_cast<int>(plain.size()), length);
  // A failed encryption gives an empty vector, which CipherFrame would send as a bare header
  // stating length 0.
  if (cipher == nullptr) return {};
  std::vector<uint8_t> out(cipher, cipher + length);
  std::free(cipher);
  return out;
}

std::vector<uint8_t> CipherFrame(const std::array<uint8_t, 32>& key, const std::vector<uint8_t>& plainFrame,
                                 int headerBytes, bool wrongChecksum) {
  // At least one byte is left for the checksum: 15 plain bytes fill one 16-byte block, while 16
  // bytes need 32.
  std::vector<uint8_t> block(16 * (plainFrame.size() / 16 + 1), 0);
  std::copy(plainFrame.begin(), plainFrame.end(), block.begin());
  block.back() = static_cast<uint8_t>(Checksum(block.data(), block.size() - 1) + (wrongChecksum ? 1 : 0));
  const std::vector<uint8_t> cipher = EncipherBlocks(key, block);
  std::vector<uint8_t> frame = LengthHeader(cipher.size(), headerBytes);
  frame[0] |= 0x80;
  frame.insert(frame.end(), cipher.begin(), cipher.end());
  return frame;
}

std::optional<std::vector<uint8_t>> OpenCipherBlock(const std::array<uint8_t, 32>& key, const uint8_t* block,
                                                    size_t length) {
  // Refusing length 0 also keeps the size() - 1 and back() below valid.
  if (length == 0 || length % 16 != 0) return std::nullopt;
  int reported = 0;
  unsigned char* plain = EncryptionUtil::EcbDecryption(key.data(), block, static_cast<int>(length), reported);
  if (plain == nullptr) return std::nullopt;
  std::vector<uint8_t> out(plain, plain + length);
  std::free(plain);
  if (Checksum(out.data(), out.size() - 1) != out.back()) return std::nullopt;
  // The zero fill and the checksum byte are still in the result.
  return out;
}

}  // namespace fake_machine
