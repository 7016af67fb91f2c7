// The routes an operation can take between its operands and its answer, each noted where
// it is decided (README.md, "Routes", gives every decision its condition and its file). In
// the builds that check (PathEngineInvariants.h) the thread keeps the set of routes its
// operations took, which only the tests read (tests/support/EngineRouteRecording.h), so
// that a table meant for one route fails when its input takes another; in the optimised
// builds noting a route compiles to nothing.
#pragma once

#include <cstdint>

enum class EngineRoute : uint8_t {
  // Which operation the entry runs. The two-path operation (CombinePaths; the weld of two
  // texts; each union of the weld's fold); the weld of two texts or fewer, handed to it;
  // the weld of three sources or more; those sources read from node lists, not texts; one
  // of them read as nothing, the others welded again without it; the offset.
  kTwoPaths,
  kWeldOfTwo,
  kWeldOfMany,
  kWeldOfNodeLists,
  kWeldSourceOfNothing,
  kOffset,
  // Why the polygon sweep is not asked: a cubic among the closed contours, fewer than 64
  // edges together, open subpaths (lines) among the operands.
  kCurvedOperands,
  kFewEdges,
  kLines,
  // The polygon sweep's answer: it stands; it stands without the near-miss search because
  // an operand meets itself (the search would take the answer's own rounded crossings for
  // near misses, and the engine answers no sounder there); the sweep found itself
  // inconsistent, or the engine would have linked a near miss of the answer, and the
  // engine answers instead.
  kPolygonSweep,
  kSweepSelfMeeting,
  kSweepInconsistent,
  kSweepNearMiss,
  // The engine's closed-contour operation (ClipClosedContours): one operand holds no
  // region; the part of an operand deep inside the other cut away first; an operand of
  // many edges parts its touching places only near the other's few; the operands meet
  // nowhere, and their contours stay or go whole; the result traced along the labelled
  // rings.
  kLoneOperand,
  kCoveredPartPruned,
  kTouchingPartedNearOther,
  kNoMeetingPoints,
  kTraced,
  // Snapped, then exact: the result checked (near misses were snapped, or an inside test
  // answered from the boundary band); a snapped result that failed it computed again
  // exact; an exact one that failed it too, of straight-edged operands without lines,
  // answered by the polygon sweep; otherwise refused; the work limit refusing.
  kResultChecked,
  kExactRerun,
  kSweptInsteadOfRefused,
  kRefusedUnsound,
  kWorkLimit,
  // The weld of many: an operand read as one star-shaped contour, not searched for
  // crossings of its own; all united in one pass of the union sweep; the pieces found
  // meeting where they were not cut, and the weld folded in pairs through the two-path
  // operation instead; lines among them, and neighbours united in pairs, level by level;
  // the union without snapping, an operand having been split where it met itself.
  kStarShapedOperand,
  kWeldOnePass,
  kWeldInPairs,
  kWeldWithLines,
  kUnionExact,
  // The union sweep's shortcuts: a star-shaped contour far from every other its own
  // outline, past both sweeps; such contours swept with the others after all, where a
  // piece repeats; the contact sweep taking only the edges near where the boxes meet.
  kOwnOutline,
  kApartSweptAfterAll,
  kContactsNearBoxesOnly,
  // The offset's holes subtracted from its fills through text.
  kOffsetHolesSubtracted,
};

inline constexpr int kEngineRouteCount = static_cast<int>(EngineRoute::kOffsetHolesSubtracted) + 1;

#ifdef BRIVEX_ENGINE_CHECKS
// Adds the route to the thread's record (PathEngineRoute.cpp).
void RecordEngineRoute(EngineRoute route);
#endif

// One line at each decision.
inline void NoteEngineRoute([[maybe_unused]] EngineRoute route) {
#ifdef BRIVEX_ENGINE_CHECKS
  RecordEngineRoute(route);
#endif
}

// For a decision that answers no or yes: the route noted, and the answer.
inline bool RouteDeclined(EngineRoute route) {
  NoteEngineRoute(route);
  return false;
}
inline bool RouteTaken(EngineRoute route) {
  NoteEngineRoute(route);
  return true;
}
