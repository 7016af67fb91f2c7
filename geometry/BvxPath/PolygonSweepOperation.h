// The area operations on straight-edged operands by the polygon scanline sweep (polygon/):
// on dense crossings it does in one pass what the crossing graph does crossing by crossing,
// and it decides every order exactly, so its answers are the operands' exact region but
// for the rounding of each crossing to doubles.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Path.h"

namespace bvx {

enum class AreaOperation { unionOf, intersection, difference, symmetricDifference };

// The boundaries of the operation on the operands' closed contours (non-zero rule), outer
// boundaries counter-clockwise, each followed by the boundaries inside it (preorder);
// none when a closed contour has a curve, or the operands are too few edges for the sweep
// to pay. Throws WorkLimitError with the kernel's text when the sweep's work passes the
// kernel's budget.
std::optional<std::vector<Contour>> sweptPolygonBoundaries(const Path& self,
                                                           std::span<const Path> others,
                                                           AreaOperation operation);

}  // namespace bvx
