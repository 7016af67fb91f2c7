// The doubles that are not ordinary finite numbers, which the tests of every module feed
// to parsers and models, and pi for the angles.
#pragma once

#include <limits>
#include <numbers>

namespace bvx::special_numbers {

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double pi = std::numbers::pi;

}  // namespace bvx::special_numbers
