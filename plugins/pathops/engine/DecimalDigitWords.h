// The decimal digits of a number below 10^8 as the eight bytes of one word, for the
// writers that turn them into text and the readers that sum them.
#pragma once

#include <bit>
#include <cstdint>

// The values 0 to 9 of the eight digits of number (below 10^8, zero-padded), the first
// digit in the word's lowest byte: the number is split into halves, then quarters, then
// single digits, all lanes of one word side by side (each split a multiplication and a
// shift that divides exactly over its lane's range), with no division and no table.
inline uint64_t EightDigitValues(uint32_t number) {
  static_assert(std::endian::native == std::endian::little, "the first digit is the word's lowest byte");
  const uint64_t halves = (number / 10000) | (static_cast<uint64_t>(number % 10000) << 32);
  const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007Full;
  const uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
  const uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000Full;
  return tens | ((quarters - tens * 10) << 8);
}
