// CBC under 48 bytes of key material (16-byte IV first, then the 32-byte key), with
// vectors in place of the AES layer's malloc'ed buffers. Private to the util library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace key_material {

constexpr size_t kLength = 48;
constexpr size_t kIvLength = 16;

// The ciphertext, zero-padded to whole blocks; empty for empty data. Throws
// std::length_error for data the AES layer cannot take in one call.
std::vector<uint8_t> CbcEncrypt(const uint8_t* keyMaterial, const uint8_t* data, size_t length);

struct Plaintext {
  std::vector<uint8_t> bytes;  // everything the AES layer returned
  size_t length = 0;           // the length it reported (trimmed, except in the canvas build)
};

// Nothing when the AES layer refuses the data.
std::optional<Plaintext> CbcDecrypt(const uint8_t* keyMaterial, const uint8_t* data, size_t length);

}  // namespace key_material
