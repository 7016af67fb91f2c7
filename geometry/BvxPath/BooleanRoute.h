// The routes an area operation can take between its operands and its answer, each noted
// where it is decided (README.md, "Routes", tells the conditions and files). In the builds
// that check (EngineChecks.h) the thread keeps the set of routes its operations took, which
// the tests read through tests/BooleanRouteRecording.h, so that a table meant for one route
// fails when its input takes another; elsewhere noting a route compiles to nothing.
#pragma once

#include <cstdint>

#include "BvxPath/EngineChecks.h"

namespace bvx {

enum class BooleanRoute : std::uint8_t {
  // The operands as OperandScale lets them in (onCheckedOperands, normalizedClosedPath,
  // clipped): moved by a power of two, and worked on at the least tolerance that allows.
  rescaledOperands,
  raisedTolerance,
  // Who answers (sweptOrWalked): the polygon sweep, taken for straight-edged operands of
  // enough edges (sweptPolygonBoundaries); the sweep giving up, for the crossing graph; or
  // the crossing graph (normalising, combining and re-tying the operands).
  polygonSweep,
  sweepGaveUp,
  crossingGraph,
  // How an operand is normalised (addNormalizedOperand): a difference's first operand at
  // its own tolerance, a lone loop without a tree, a lone clockwise loop turned around
  // before its search, a lone short loop plainly meeting nothing of itself taken as its own
  // re-tying, several loops nested in a region tree.
  selfAtOwnTolerance,
  loneLoop,
  loopTurnedAhead,
  plainLoop,
  operandTree,
  // How contours are re-tied (retieContours): nothing crosses and each is its own loop, or
  // a graph is cut and walked; a loop that gets nowhere (shorter than the tolerance, or
  // never leaving its node's reach) dropped; in the graph, its nodes filed in a grid, entries
  // leaving a node nearly together ordered by how they part, pieces that run there and back
  // removed.
  loopsApart,
  graphWalked,
  loopGotNowhere,
  nodesFiled,
  bundleOrdered,
  zeroAreaPairsRemoved,
  // How meetings are searched (selfIntersectionsOf): a lone contour over its own leaf,
  // several over the tree of their boxes, a lone long contour by the sweep of its curves'
  // boxes (and that sweep, past its pairs, by the tree instead), a path by its own
  // hierarchy where nothing is known ahead; contours and pairs known to meet nothing left
  // out; a contour plainly meeting nothing of itself not searched.
  loneContourSearch,
  contourTreeSearch,
  sweptSelfSearch,
  sweptPairsOverflow,
  hierarchySearch,
  knownMeetingFree,
  plainlyApartSelf,
  // The region tree (Builder): a level of many regions searched through its index.
  levelIndexed,
  // What fills nothing (withoutEmptyContours): a boundary probed for thickness, one
  // dropped as a sliver or a speck, a pair dropped as cancelling out.
  thicknessProbed,
  emptyDropped,
  cancellingPair,
  // The work limit refused the operation (WorkLimit::refuse).
  workLimitRefused,
  // Clipping (clippedAsGiven): the boxes apart, or the contours cut at the outline.
  clipApart,
  clipCut,
};

inline constexpr int booleanRouteCount = static_cast<int>(BooleanRoute::clipCut) + 1;

#ifdef BRIVEX_ENGINE_CHECKS
// Adds the route to the thread's record (BooleanRoute.cpp).
void recordRoute(BooleanRoute route);
#endif

// One line at each decision.
inline void noteRoute([[maybe_unused]] BooleanRoute route) {
#ifdef BRIVEX_ENGINE_CHECKS
  recordRoute(route);
#endif
}

}  // namespace bvx
