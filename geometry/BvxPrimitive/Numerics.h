// Numeric helpers on doubles: conversions to integers that refuse to be undefined.
// The trigonometric, power and root functions are those of <cmath> (std::sin,
// std::atan2, std::cbrt, ...), called directly.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <string>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/NumberText.h"

namespace bvx {

// The integer part of value (truncated towards zero) as an I. A NaN, an infinity or a
// value whose integer part does not fit in I throws PreconditionError, where a plain cast
// would be undefined behaviour.
template <std::integral I>
I integerFromDouble(double value) {
  const double truncated = std::trunc(value);
  // Both bounds are exact powers of two (or zero) as doubles, so the comparisons are exact.
  constexpr double lowest = static_cast<double>(std::numeric_limits<I>::min());
  constexpr double upperExclusive =
      2.0 * static_cast<double>(std::numeric_limits<I>::max() / 2 + 1);
  if (!(truncated >= lowest && truncated < upperExclusive)) {
    throw PreconditionError("the number " + plainNumberText(value) +
                            " has no integer value in range");
  }
  return static_cast<I>(truncated);
}

}  // namespace bvx
