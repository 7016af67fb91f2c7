// Whether a result's outline keeps to its operands' outlines: every point of every edge
// of the result within a width of some edge of an operand. The region comparison weighs
// areas, and a result that strays far along a short stretch (a piece of a curve ending
// away from its crossing, a line from there to the next corner) can stay within its
// allowance; here every point is held to the width.
#pragma once

#include <optional>
#include <vector>

#include "region_judge/PathText.h"

namespace region_judge {

// The first place found on the result's outline farther than `width` from every
// operand's outline, or none. Curves of both are flattened within `bound`, and the width
// the chords are held to is widened by twice that.
std::optional<Point> OutlineStrayingBeyond(const PathShape& result, const std::vector<PathShape>& operands,
                                           double width, double bound);

}  // namespace region_judge
