// What the area operations promise between their phases (BooleanOperations.cpp), checked in
// the builds that check (EngineChecks.h).
//
// - The combined operands, re-tied and nested, give every boundary winding numbers one apart
//   on its two sides, and every boundary that encloses area (more than a strip half the
//   tolerance wide along it holds) a count of the operands covering a point there on each side:
//   from 0 to the number of operands, or, for a difference, whose other operands are turned
//   around, from minus their number to 1. A boundary nested on the wrong side of another
//   breaks it. A contour without area (a line run out and back, which an operand may hold)
//   covers no point, and its winding numbers count nothing.
// - Every boundary of an answer is a closed contour.
#pragma once

#include "BvxPath/EngineChecks.h"

#ifdef BRIVEX_ENGINE_CHECKS

#include <cstdint>
#include <span>

#include "BvxPath/Contour.h"
#include "BvxPath/MeetingFreeContours.h"

namespace bvx::boolean_checks {

// `least` and `most` are the least and the most operands that can cover a point.
void checkCoverCounts(std::span<const NestedBoundary> boundaries, double tolerance,
                      std::int64_t least, std::int64_t most, const char* phase);
void checkClosedBoundary(const Contour& boundary, const char* phase);

}  // namespace bvx::boolean_checks

#endif
