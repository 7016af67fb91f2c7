// What the area operations and clipping ask of their operands before any work: finite
// coordinates, and magnitudes whose products stay finite. Operands beyond that are moved
// by a power of two, which is exact, into the range the predicates and areas work in, and
// the answer is moved back by the same power.
#pragma once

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

  // For the area operations, which answer for every operand: throws PreconditionError when
  // an operand would be lost whole without being nothing at its own scale. The default
  // tolerance is set by the largest operand, and within it nothing of a far smaller one can
  // be told apart; huge operands moved into range can leave a far smaller one too small
  // for its area to be measured. An answer without it would look complete.
  void checkNoOperandLost(const Path& self, std::span<const Path> others,
                          std::optional<double> absoluteTolerance) const;

 private:
  int mExponent = 0;
};

}  // namespace bvx
