// Appending multi-byte fields to a request payload in the byte orders the machines use.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// The whole inches a size starts into, as one byte (the low byte of the integer); a
// size that is no number goes as 0.
inline uint8_t CeilingInchesByte(double inches) {
  if (!std::isfinite(inches)) return 0;
  const double whole = std::clamp(std::ceil(inches), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
  return static_cast<uint8_t>(static_cast<int>(whole) & 0xFF);
}

inline void AppendBigEndian16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

inline void AppendBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  AppendBigEndian16(out, static_cast<uint16_t>(value >> 16));
  AppendBigEndian16(out, static_cast<uint16_t>(value));
}

inline void AppendLittleEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline uint32_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

inline float FloatFromBits(uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

inline void AppendBigEndianFloat(std::vector<uint8_t>& out, float value) { AppendBigEndian32(out, FloatBits(value)); }
inline void AppendLittleEndianFloat(std::vector<uint8_t>& out, float value) {
  AppendLittleEndian32(out, FloatBits(value));
}
