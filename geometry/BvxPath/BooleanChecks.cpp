// The checks of the area operations' phases (BooleanChecks.h), in the builds that check.
#include "BvxPath/BooleanChecks.h"

#ifdef BRIVEX_ENGINE_CHECKS

#include <cmath>

namespace bvx::boolean_checks {

// Each boundary must pass the one-apart test, with or without area, before the range from `least`
// to `most`, ends included, is asked of those with area.
void checkCoverCounts(std::span<const NestedBoundary> boundaries, double tolerance,
                      std::int64_t least, std::int64_t most, const char* phase) {
  const auto counts = [least, most](std::int64_t winding) {
    return winding >= least && winding <= most;
  };
  for (const NestedBoundary& boundary : boundaries) {
    const WindingNumbers& w = boundary.windings;
    BVX_INVARIANT(w.innerWindingNumber - w.outerWindingNumber == 1 ||
                      w.outerWindingNumber - w.innerWindingNumber == 1,
                  phase, "a boundary's winding numbers lie one apart");
    // At a tolerance of 0.01 and a length of 400 the area must exceed 2, whichever way the contour
    // runs; a NaN area compares false and skips the range test.
    const bool enclosesArea =
        std::fabs(boundary.signedArea) > 0.5 * tolerance * boundary.contour.overEstimatedLength();
    if (!enclosesArea) continue;
    // A difference with two other operands passes -2 and 1, so windings of 1 and 2 fail here
    // though they lie one apart.
    BVX_INVARIANT(counts(w.outerWindingNumber) && counts(w.innerWindingNumber), phase,
                  "the winding numbers beside a boundary with area count the operands there");
  }
}

void checkClosedBoundary(const Contour& boundary, const char* phase) {
  BVX_INVARIANT(boundary.isClosed(), phase, "every boundary of an answer is closed");
}

}  // namespace bvx::boolean_checks

#endif
