// Whether an answer of the polygon sweep has a near miss the engine would have linked: a
// vertex within the snapping distance of an edge it does not lie on, of its own ring or
// another's. The sweep keeps such places apart, exactly where they are; the engine snaps
// them together (the weld of many: where no operand was split where it met itself).
#pragma once

#include <span>
#include <vector>

#include "polygon/PolygonTypes.h"

// True when some vertex lies within `reach` of an edge that neither starts nor ends at it
// and that it does not lie on exactly; also true when the rings are too many long edges
// across one another, or their vertices too crowded together, for the search to be quick,
// so that the caller takes the engine's way.
bool HasNearMiss(const std::vector<std::span<const polygon::Point>>& rings, double reach);
