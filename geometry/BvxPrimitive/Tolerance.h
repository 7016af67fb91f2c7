// Approximate equality of numbers under an absolute tolerance, the rule every
// approximate comparison of the geometry engine is built on.
#pragma once

#include <cmath>
#include <limits>

namespace bvx {

// 2^-26: about half the significant digits of a double, small against any drawing
// coordinate yet far above the rounding noise of a few arithmetic steps.
inline constexpr double defaultAbsoluteTolerance = 0x1p-26;

// The standard quiet NaN (bit pattern 0x7FF8000000000000) of the engine's nan markers.
inline constexpr double quietNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double plusInfinity = std::numeric_limits<double>::infinity();

// |a - b| <= absoluteTolerance, inclusive. A NaN anywhere gives false, and so do two
// equal infinities, whose difference is NaN.
inline bool isApproximatelyEqual(double a, double b, double absoluteTolerance) {
  return std::fabs(a - b) <= absoluteTolerance;
}

}  // namespace bvx
