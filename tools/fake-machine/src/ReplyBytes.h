// Building reply payloads and reading request fields on the machine's side.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace fake_machine {

// Converts between numbers and the bytes of protocol messages. The Put functions append to a
// reply, high byte first, and the readers pick fields out of a request by index. All readers go
// through At, so a short request reads as if it were filled up with zeros.
inline void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value >> 16));
  Put16(out, static_cast<uint16_t>(value));
}

// Copying the bytes keeps the exact bit pattern without breaking aliasing rules: 1.0f becomes
// 0x3F800000, which PutFloat sends as 3F 80 00 00.
inline uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

inline void PutFloat(std::vector<uint8_t>& out, float value) { Put32(out, FloatBits(value)); }

// The request byte at `index`, 0 past its end.
inline uint8_t At(const std::vector<uint8_t>& request, size_t index) {
  return index < request.size() ? request[index] : 0;
}

inline uint32_t BigEndian32At(const std::vector<uint8_t>& request, size_t index) {
  // The casts come before the shifts because a byte of 0x80 or more, promoted to int, would run
  // into the sign bit at 24 places.
  return static_cast<uint32_t>(At(request, index)) << 24 | static_cast<uint32_t>(At(request, index + 1)) << 16 |
         static_cast<uint32_t>(At(request, index + 2)) << 8 | At(request, index + 3);
}

inline uint32_t LittleEndian32At(const std::vector<uint8_t>& request, size_t index) {
  return static_cast<uint32_t>(At(request, index + 3)) << 24 | static_cast<uint32_t>(At(request, index + 2)) << 16 |
         static_cast<uint32_t>(At(request, index + 1)) << 8 | At(request, index);
}

inline float FloatOfBits(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

}  // namespace fake_machine
