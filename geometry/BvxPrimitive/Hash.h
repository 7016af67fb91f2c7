// Hashing of the engine's value types: fields are fed in declaration order, each
// double as its bit pattern with -0 fed as +0, so hashing agrees with IEEE equality.
#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>

namespace bvx {

class Hasher {
 public:
  void combine(double value) {
    // -0 == +0 must hash alike; adding 0.0 turns -0 into +0 and changes nothing else.
    combine(std::bit_cast<std::uint64_t>(value + 0.0));
  }
  void combine(bool value) { combine(static_cast<std::uint64_t>(value ? 1 : 0)); }
  void combine(std::uint64_t value) {
    mState ^= mix(value) + 0x9e3779b97f4a7c15ULL + (mState << 6) + (mState >> 2);
  }
  std::size_t finalize() const { return static_cast<std::size_t>(mix(mState)); }

 private:
  // The splitmix64 finaliser: spreads every input bit over the whole word.
  static std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  std::uint64_t mState = 0x243f6a8885a308d3ULL;
};

// A type that feeds its fields to a Hasher.
template <class T>
concept Hashable = requires(const T& value, Hasher& hasher) {
  value.hashInto(hasher);
};

// Hash function object for unordered containers of value types.
struct Hash {
  template <Hashable T>
  std::size_t operator()(const T& value) const noexcept {
    Hasher hasher;
    value.hashInto(hasher);
    return hasher.finalize();
  }
};

}  // namespace bvx
