// The pairs of paths that overlaps() may find overlapping, found by sweeping their outlines
// rather than from their boxes: thousands of long parallel strips have boxes that all meet,
// yet each overlaps at most its neighbours. overlaps(a, b) holds only when the outlines
// meet within a's tolerance, or when a start of one lies inside the other. So a pair is a
// candidate when
// - the sweep (PieceSweep.h) finds pieces of the two outlines within reach of each other,
//   each outline reaching eight of its tolerances (the outline searches report meetings
//   within four of the receiver's);
// - or a contour of one lies within the widened bounds of the other (OverlapCandidates.h):
//   a contour that meets no outline of the other path keeps one winding of it along its
//   whole length, so if its start lies inside, all of it does, and inside means inside
//   the bounds;
// - or either path cannot be swept (a point that is not finite);
// and the pair's boxes meet.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/OverlapCandidates.h"
#include "BvxPath/Path.h"

namespace bvx {

// The candidate pairs (i, j), i < j, ascending; none when the sweep gave up on crowded
// input, where the pairs whose boxes meet are the ones to test. `boxes` must be those of
// the same paths.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>> sweptOverlapCandidates(
    std::span<const Path> paths, const OverlapCandidates& boxes);

}  // namespace bvx
