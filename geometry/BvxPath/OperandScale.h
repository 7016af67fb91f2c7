// What the area operations and clipping ask of their operands before any work: finite
// coordinates, and magnitudes whose products stay finite. Operands beyond that are moved
// by a power of two, which is exact, into the range the predicates and areas work in, and
// the answer is moved back by the same power.
#pragma once

#include <cmath>
#include <optional>
#include <span>

#include "BvxPath/Path.h"

namespace bvx {

class OperandScale {
 public:
  // Throws PreconditionError when a coordinate of an operand, or the tolerance, is NaN or
  // infinite: no area can be told from such a path, and an empty answer would look like one.
  OperandScale(const Path& self, std::span<const Path> others,
               std::optional<double> absoluteTolerance);

  // Whether the operands are used as they are: all but drawings near the ends of the range.
  bool isIdentity() const { return mExponent == 0; }
  Path down(const Path& path) const;
  std::optional<double> down(std::optional<double> absoluteTolerance) const;
  Path up(const Path& path) const;

  // The least tolerance an area operation on operands that are moved works at: 2^-512 of
  // their largest coordinate. Moved into range, a contour at least that large keeps an area
  // a double holds; a smaller one is below the operation's tolerance, and may vanish.
  double smallestTolerance() const { return std::ldexp(mLargest, -512); }

 private:
  int mExponent = 0;
  double mLargest = 0;
};

}  // namespace bvx
