// Repeating-key XOR over byte vectors.
#include "util/EncryptionUtil.h"

// XORs each data byte with the key byte at the same index, wrapping round the key, so a second
// pass with the same key restores the data. Here `out` must be neither input, because it is
// cleared before they are read.
bool EncryptionUtil::XorApply(const std::vector<uint8_t>& data, const std::vector<uint8_t>& key,
                              std::vector<uint8_t>& out) {
  if (data.empty() || key.empty()) return false;
  out.clear();
  out.reserve(data.size());
  for (size_t i = 0; i < data.size(); ++i) out.push_back(data[i] ^ key[i % key.size()]);
  return true;
}

// In place; an empty key is refused because the modulo would divide by zero.
bool EncryptionUtil::XorApply(std::vector<uint8_t>& data, const std::vector<uint8_t>& key) {
  if (data.empty() || key.empty()) return false;
  for (size_t i = 0; i < data.size(); ++i) data[i] ^= key[i % key.size()];
  return true;
}
