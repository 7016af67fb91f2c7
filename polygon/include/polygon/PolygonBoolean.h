// Boolean operations on polygons of doubles by a scanline sweep, exact in topology: every
// order the sweep decides (of two edges at a scanline, of a vertex and an edge, of two
// directions) is decided exactly, and only the crossing points are rounded, each to the
// doubles nearest the true crossing that the sweep can compute, kept within the scanbeam
// where it was found.
#pragma once

#include <cstdint>
#include <span>

#include "polygon/PolygonErrors.h"
#include "polygon/PolygonTypes.h"

namespace polygon {

// The largest coordinate magnitude accepted: the exact predicates multiply three
// coordinates together, which must stay far from overflow.
inline constexpr double kMaxCoordinate = 1e50;

// The work units: one for every active edge at every scanline, kMeetingWork for every
// crossing of two edges and for every place on a scanline where edges meet (a vertex, or
// an edge crossing a horizontal one). Passing an edge along takes a few instructions; a
// meeting is worked out exactly, rounded and put into the answer, some thirty times as long.
inline constexpr std::uint64_t kMeetingWork = 32;

struct BooleanLimits {
  // The work allowed. Crossings inside a scanbeam are counted as they are found, before
  // any is worked on, so an input with millions of them is refused in a fraction of the
  // time it would take.
  std::uint64_t maxWork = 200'000'000;
};

// The region op(operand 0, operand 1, ...) where operand k is the area its rings cover
// under rules[k], as rings (see OutputRing). Throws PolygonInputError for a coordinate that
// is not finite or beyond kMaxCoordinate, a ring whose operand has no rule, or no rules;
// PolygonWorkLimitError when the work passes limits.maxWork.
BooleanResult ComputeBoolean(std::span<const InputRing> rings, std::span<const FillRule> rules, Operation operation,
                             const BooleanLimits& limits = {});

}  // namespace polygon
