// The boolean operations of two operands. The entries that take an operation as a
// number (CombinePaths, CombinePathStrings) use these values as their codes.
#pragma once

#include <cstdint>
#include <optional>

enum class BooleanOperation : int32_t {
  kUnion = 0,
  kIntersection = 1,
  kDifference = 2,  // first minus second
};

// The operation a code names; none for any other code (such a call answers nothing).
inline std::optional<BooleanOperation> BooleanOperationOfCode(int32_t code) {
  if (code < 0 || code > 2) return std::nullopt;
  return static_cast<BooleanOperation>(code);
}

inline int32_t CodeOf(BooleanOperation operation) { return static_cast<int32_t>(operation); }
