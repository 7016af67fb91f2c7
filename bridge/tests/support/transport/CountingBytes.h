// Bytes counting up from `first`, so that a test can tell every position apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

inline std::vector<uint8_t> Counting(size_t length, uint8_t first = 0) {
  std::vector<uint8_t> bytes(length);
  std::iota(bytes.begin(), bytes.end(), first);
  return bytes;
}
