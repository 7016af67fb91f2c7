// Random points in a rectangle, drawn from a generator the caller owns and seeds.
#pragma once

#include <cstdint>
#include <random>

#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

// A double drawn uniformly from the closed range [low, high]: both ends can come out.
// 2^53 + 1 equally spaced steps, so every step is representable and t = 1 is reachable.
template <std::uniform_random_bit_generator Generator>
double randomInClosedRange(double low, double high, Generator& generator) {
  constexpr std::uint64_t steps = std::uint64_t{1} << 53;
  const std::uint64_t k = std::uniform_int_distribution<std::uint64_t>(0, steps)(generator);
  const double t = static_cast<double>(k) / static_cast<double>(steps);
  // This form gives low exactly at t = 0 and high exactly at t = 1.
  return (1 - t) * low + t * high;
}

// x first, then y, one draw each. The edges must be finite: a point cannot be drawn
// uniformly from an unbounded or undefined range.
template <std::uniform_random_bit_generator Generator>
Point randomContainedPoint(const Rectangle& rectangle, Generator& generator) {
  if (!rectangle.isFinite() || !std::isfinite(rectangle.maxX() - rectangle.minX()) ||
      !std::isfinite(rectangle.maxY() - rectangle.minY())) {
    throw PreconditionError("a random point needs a rectangle with finite edges");
  }
  const double x = randomInClosedRange(rectangle.minX(), rectangle.maxX(), generator);
  const double y = randomInClosedRange(rectangle.minY(), rectangle.maxY(), generator);
  return {x, y};
}

}  // namespace bvx
