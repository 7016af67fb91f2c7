// Vector-returning CBC over the AES layer, for the envelope and plain-key families.
#include "KeyMaterialCbc.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "util/EncryptionUtil.h"

namespace key_material {

namespace {

struct FreeDeleter {
  void operator()(unsigned char* buffer) const { std::free(buffer); }
};
using MallocBuffer = std::unique_ptr<unsigned char, FreeDeleter>;

}  // namespace

std::vector<uint8_t> CbcEncrypt(const uint8_t* keyMaterial, const uint8_t* data, size_t length) {
  // Nothing to encrypt is not worth the AES layer's refusal line.
  if (length == 0) return {};
  if (length > INT_MAX) throw std::length_error("data too long for one AES call");
  int outLength = 0;
  MallocBuffer cipherText(
      EncryptionUtil::CbcEncryption(keyMaterial + kIvLength, keyMaterial, data, static_cast<int>(length), outLength));
  if (!cipherText) return {};
  return std::vector<uint8_t>(cipherText.get(), cipherText.get() + outLength);
}

std::optional<Plaintext> CbcDecrypt(const uint8_t* keyMaterial, const uint8_t* data, size_t length) {
  if (length > INT_MAX) return std::nullopt;
  int outLength = 0;
  MallocBuffer plainText(
      EncryptionUtil::CbcDecryption(keyMaterial + kIvLength, keyMaterial, data, static_cast<int>(length), outLength));
  if (!plainText) return std::nullopt;
  // The canvas build's buffer for an empty input holds no bytes.
  Plaintext result;
  result.bytes.assign(plainText.get(), plainText.get() + length);
  result.length = static_cast<size_t>(outLength);
  return result;
}

}  // namespace key_material
