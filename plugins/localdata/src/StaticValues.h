// Settings of the program supplied by its build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace StaticValues {
// Key material of the last-user file (and of the user packet's outer layer): Base64
// of 48 bytes, the 16-byte IV and then the AES-256 key; the same for every user.
extern const std::string Base64BrivexIDEncyptionKey;
std::vector<uint8_t> IDFileKeyBytes();

// The version this build writes into every user packet.
inline constexpr uint32_t LocalDataVersion = 2;
// The user key's length in characters.
inline constexpr uint32_t UserKeyLength = 48;
}  // namespace StaticValues
