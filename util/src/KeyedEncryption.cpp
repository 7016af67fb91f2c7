// CBC under exactly 48 bytes of key material, with no envelope around the ciphertext.
#include <algorithm>

#include "EncryptionForms.h"
#include "KeyMaterialCbc.h"
#include "util/EncryptionUtil.h"

namespace {

// The plaintext up to its first zero byte; empty when the AES layer refused the data.
std::vector<uint8_t> DecryptToFirstZero(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& key) {
  // The AES layer gets bare pointers into the key, the IV at byte 0 and the key proper at byte 16,
  // and cannot see where the vector ends. A shorter vector must therefore be turned away before
  // the call.
  if (key.size() != key_material::kLength) throw kEncryptionTexts.cbcDecryptKeyLength;
  const auto plain = key_material::CbcDecrypt(key.data(), bytes.data(), bytes.size());
  if (!plain) return {};
  // The search ends at the reported length, not at the end of the buffer, which may hold more.
  // When no zero byte comes before it, the whole reported text is kept.
  const auto end = plain->bytes.begin() + static_cast<std::ptrdiff_t>(plain->length);
  return std::vector<uint8_t>(plain->bytes.begin(), std::find(plain->bytes.begin(), end, 0));
}

}  // namespace

// Zero bytes inside the text are encrypted, but decryption stops at the first one: the five bytes
// "ab", zero, "cd" come back as "ab".
std::vector<uint8_t> EncryptionUtil::EncryptStringWithKey(const std::string& text, const std::vector<uint8_t>& key) {
  if (key.size() != key_material::kLength) throw kEncryptionTexts.cbcEncryptKeyLength;
  return key_material::CbcEncrypt(key.data(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::vector<uint8_t> EncryptionUtil::EncryptBytesWithKey(const std::vector<uint8_t>& bytes,
                                                         const std::vector<uint8_t>& key) {
  if (key.size() != key_material::kLength) throw kEncryptionTexts.cbcEncryptKeyLength;
  return key_material::CbcEncrypt(key.data(), bytes.data(), bytes.size());
}

std::string EncryptionUtil::DecryptBytesWithKeyToString(const std::vector<uint8_t>& bytes,
                                                        const std::vector<uint8_t>& key) {
  // Refused data and a plaintext that begins with a zero byte both give an empty string here.
  const std::vector<uint8_t> plain = DecryptToFirstZero(bytes, key);
  return std::string(plain.begin(), plain.end());
}

std::vector<uint8_t> EncryptionUtil::DecryptBytesWithKeyToBytes(const std::vector<uint8_t>& bytes,
                                                                const std::vector<uint8_t>& key) {
  return DecryptToFirstZero(bytes, key);
}
