// Normalisation and the area operations. Every operation normalises its operands (winding
// 1 inside, 0 outside), pours them into one path, lets the region collection re-tie and
// nest the contours, and keeps the boundaries whose winding numbers on the two sides
// select the wanted area: in the combined path the winding number of a point counts the
// operands that cover it.
#include "BvxPath/BooleanOperations.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/BooleanChecks.h"
#include "BvxPath/BooleanRoute.h"
#include "BvxPath/ContourThickness.h"
#include "BvxPath/CrossingGraph.h"
#include "BvxPath/LaidOutCurveHierarchy.h"
#include "BvxPath/MeetingFreeContours.h"
#include "BvxPath/OperandScale.h"
#include "BvxPath/PolygonSweepOperation.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPath/ThreadScratch.h"
#include "BvxPath/WorkLimit.h"

namespace bvx {

namespace {

using Pair = WindingNumbers;

// Working lists of one operation's answer, each kept by the thread between operations
// (ThreadScratch.h).
struct TurnedLoopsList;
struct OperandLoopsList;
struct NestedBoundariesList;
struct KeptBoundariesList;
struct DroppedBoundariesList;
struct CancelOrderList;

double operationTolerance(const Path& self, std::span<const Path> others,
                          std::optional<double> absoluteTolerance) {
  if (absoluteTolerance) return *absoluteTolerance;
  double tolerance = Path::intersectionDefaultTolerance({self});
  const double othersTolerance = Path::intersectionDefaultTolerance(others);
  return othersTolerance > tolerance ? othersTolerance : tolerance;
}

// A boundary and its bounds, as the region tree holds them, and its signed area when the
// tree has measured it (NaN when not).
struct Boundary {
  Contour contour;
  Rectangle bounds;
  double signedArea = std::numeric_limits<double>::quiet_NaN();
};

// The boundary's signed area, measured only when the tree has not: a NaN the tree measured
// is measured again as NaN.
double signedAreaOf(const Boundary& boundary) {
  return std::isnan(boundary.signedArea) ? boundary.contour.signedArea() : boundary.signedArea;
}

std::size_t boundaryCount(const Region& region) {
  std::size_t count = 1;
  for (const Region& child : region.innerBoundary.regions) count += boundaryCount(child);
  return count;
}

std::size_t boundaryCount(const RegionCollection& tree) {
  std::size_t count = 0;
  for (const Region& region : tree.regions) count += boundaryCount(region);
  return count;
}

void appendBoundaries(Region&& region, std::vector<Boundary>& boundaries) {
  boundaries.push_back({std::move(region.outerBoundary), region.outerBounds});
  for (Region& child : region.innerBoundary.regions) appendBoundaries(std::move(child), boundaries);
}

// The boundaries of a tree the builder made, or of a walk of one, in preorder: their stored
// bounds are their own, measured when the tree was built. The tree is used up.
std::vector<Boundary> boundariesOf(RegionCollection&& tree) {
  std::vector<Boundary> boundaries;
  boundaries.reserve(boundaryCount(tree));
  for (Region& region : tree.regions) appendBoundaries(std::move(region), boundaries);
  return boundaries;
}

// The path of the boundaries, its bounds folded from theirs as Path(contours) folds them,
// so that no boundary is measured again. The boundaries' contours are taken.
Path pathOf(std::span<Boundary> boundaries) {
  std::optional<Rectangle> bounds;
  std::vector<Contour> contours;
  contours.reserve(boundaries.size());
  for (Boundary& boundary : boundaries) {
    BVX_ENGINE_CHECK(boolean_checks::checkClosedBoundary(boundary.contour, "the answer"));
    if (!isCollapsed(boundary.contour)) {
      bounds = bounds ? bounds->unionWith(boundary.bounds) : boundary.bounds;
    }
    contours.push_back(std::move(boundary.contour));
  }
  if (!bounds) return Path(std::move(contours));
  return Path::withMeasuredBounds(std::move(contours), *bounds);
}

// The bounds of a contour with curves, folded from its curves' boxes in order as
// Contour::bounds folds them.
Rectangle boundsFolded(std::span<const Rectangle> curveBoxes) {
  Rectangle box = curveBoxes.front();
  for (const Rectangle& curveBox : curveBoxes.subspan(1)) box = box.unionWith(curveBox);
  return box;
}

// The boundary of a lone re-tied contour that runs counter-clockwise, `turned` when the
// normalisation turned it around after its search.
//
// The bounds are folded from the curves' boxes of the curve hierarchy the operation keeps
// for the contour, where it keeps one: the operand's own search left one for a contour
// that kept its direction. The search of the combined operands lays out a hierarchy for
// every contour it searches later ones against; for such a contour that was turned
// around, `searchedLater`, it is laid out here instead, and serves both.
Boundary loopBoundary(Contour loop, MeetingFreeContours& known, bool searchedLater, bool turned) {
  Rectangle bounds;
  // A contour turned around here has no tree kept unless one is laid out for it now.
  if (loop.components.empty() || (turned && !searchedLater)) {
    bounds = loop.bounds();
  } else {
    const MeetingFreeContours::Key key(loop);
    const LaidOutCurveHierarchy* tree = known.treeOf(key);
    if (tree == nullptr && searchedLater && known.meetsNothingOfItself(key)) {
      known.keepTree(key, LaidOutCurveHierarchy::of(loop));
      tree = known.treeOf(key);
    }
    bounds = tree != nullptr ? boundsFolded(tree->curveBounds()) : loop.bounds();
  }
  return {std::move(loop), bounds};
}

// A lone re-tied contour normalised as the region tree would do it: the tree of one
// contour is that contour, kept when it runs counter-clockwise and turned around (its
// bounds measured again) when not. Most operands are one simple contour: this spares them
// the tree and its containment preparations.
// `clockwise`, where given, is the loop's, measured before.
Boundary normalizedLoop(Contour loop, MeetingFreeContours& known, bool searchedLater,
                        std::optional<bool> clockwise = std::nullopt) {
  // The tree takes a contour of negative signed area as clockwise, anything else (NaN
  // included) as counter-clockwise.
  const bool turned = clockwise ? *clockwise : loop.hasNegativeSignedArea();
  if (turned) loop.reverse();
  return loopBoundary(std::move(loop), known, searchedLater, turned);
}

// The normalised operands poured into one path as Path::fromPaths pours the paths of them:
// their contours in order in one list, with room for them all at once, and the union of
// the bounds each operand's path would have.
class CombinedOperands {
 public:
  explicit CombinedOperands(std::size_t contourRoom) { mContours.reserve(contourRoom); }

  // Takes the contours of an operand's boundaries, turned around when `turned` (the path's
  // bounds stay those of its contours as they were).
  void add(std::span<Boundary> boundaries, bool turned) {
    if (boundaries.empty()) return;
    // The path of collapsed contours alone is measured at its last contour's end.
    const Point lastEnd = boundaries.back().contour.end();
    std::optional<Rectangle> operandBounds;
    for (Boundary& boundary : boundaries) {
      if (!isCollapsed(boundary.contour)) {
        operandBounds = operandBounds ? operandBounds->unionWith(boundary.bounds) : boundary.bounds;
      }
      if (turned) boundary.contour.reverse();
      mContours.push_back(std::move(boundary.contour));
    }
    const Rectangle measured = operandBounds ? *operandBounds : Rectangle(lastEnd, Size::zero);
    mBounds = mBounds ? mBounds->unionWith(measured) : measured;
  }

  Path path() && {
    return Path::withMeasuredBounds(std::move(mContours), mBounds.value_or(Rectangle::zero));
  }

  // The contours added so far, in order.
  std::span<const Contour> contours() const { return mContours; }

 private:
  std::vector<Contour> mContours;
  std::optional<Rectangle> mBounds;
};

// How many closed contours the operands have together.
std::size_t closedContourCount(const Path& self, std::span<const Path> others) {
  const auto closedIn = [](const Path& path) {
    return static_cast<std::size_t>(
        std::count_if(path.contours().begin(), path.contours().end(),
                      [](const Contour& contour) { return contour.isClosed(); }));
  };
  std::size_t count = closedIn(self);
  for (const Path& other : others) count += closedIn(other);
  return count;
}

// The one closed contour of an operand that has no other, and whether its signed area is
// negative, as that of the loop the re-tying makes of it where it meets nothing, closed onto
// its start, is.
struct LoneLoop {
  const Contour* contour;
  bool clockwise;
};

std::optional<LoneLoop> loneLoopOf(const Path& operand) {
  const std::vector<Contour>& contours = operand.contours();
  if (contours.size() != 1 || contours.front().components.empty() || !contours.front().isClosed()) {
    return std::nullopt;
  }
  return LoneLoop{&contours.front(), contours.front().hasNegativeSignedArea()};
}

// The re-tied loops of an operand's closed contours normalised and added to the combined
// operands. A lone loop equal to `lone`, the operand's measured ahead, is not measured
// again. The loops are taken.
void addRetiedLoops(std::vector<Contour>& loops, const LoneLoop* lone, MeetingFreeContours& known,
                    bool searchedLater, bool turned, CombinedOperands& combined) {
  if (loops.size() == 1) {
    noteRoute(BooleanRoute::loneLoop);
    // Where the loop is the lone one, its direction is not measured again.
    const bool measured = lone != nullptr && loops.front() == *lone->contour;
    Boundary loop = normalizedLoop(std::move(loops.front()), known, searchedLater,
                                   measured ? std::optional(lone->clockwise) : std::nullopt);
    combined.add(std::span(&loop, 1), turned);
    return;
  }
  noteRoute(BooleanRoute::operandTree);
  std::vector<Boundary> boundaries =
      boundariesOf(nestedRegions(std::move(loops), known.tolerance()).normalized());
  combined.add(boundaries, turned);
}

// Whether the loop's control polygon, summed from its start as Contour::overEstimatedLength
// sums it, reaches the tolerance: the re-tying drops a loop that gets nowhere. The sum only
// grows, or turns NaN, which reaches nothing: it is measured only until it gets there.
bool reachesTolerance(const Contour& loop, double tolerance) {
  double sum = 0;
  Point previous = loop.start;
  const auto reached = [&](const Point& point) {
    sum += previous.distance(point);
    previous = point;
    return !(tolerance > sum);
  };
  for (const Contour::Component& component : loop.components) {
    if (component.c0 && reached(*component.c0)) return true;
    if (component.c1 && reached(*component.c1)) return true;
    if (reached(component.p)) return true;
  }
  return !(tolerance > sum);
}

// The re-tying of a lone closed loop that plainly meets nothing of itself, made without the
// crossing graph: the loop closed onto its start, as the graph gives back a contour that
// meets nothing, with what the search would have learnt noted in `known` (that the loop
// meets nothing of itself, and its curve hierarchy). None wherever that cannot be shown
// plainly: the re-tying then decides. Most operands are such a loop.
struct PlainLoop {
  Contour loop;
  // The hierarchy `known` keeps for the loop as it came back, where that is the loop as
  // searched bit for bit: its boxes are the boundary's without looking the loop up again.
  const LaidOutCurveHierarchy* tree;

  // The boundary loopBoundary makes of the loop kept in its direction.
  Boundary boundary(MeetingFreeContours& known, bool searchedLater) && {
    if (tree == nullptr) return loopBoundary(std::move(loop), known, searchedLater, false);
    const Rectangle bounds = boundsFolded(tree->curveBounds());
    return {std::move(loop), bounds};
  }
};

// Whether the loop plainly meets nothing of itself, as plainlyRetiedLoop asks, with the
// hierarchy `known` then keeps for it (null where it keeps none); none where that cannot be
// shown plainly.
std::optional<const LaidOutCurveHierarchy*> plainLoopTree(const Contour& loop,
                                                          MeetingFreeContours& known) {
  if (loop.components.size() < 3 || loop.components.size() > plainlyApartCurves ||
      !loop.isClosed() || !reachesTolerance(loop, known.tolerance())) {
    return std::nullopt;
  }
  const MeetingFreeContours::Key key(loop);
  const LaidOutCurveHierarchy* tree = known.treeOf(key);
  if (!known.meetsNothingOfItself(key)) {
    std::vector<Rectangle> boxes;
    const std::span<const Rectangle> curveBounds =
        tree != nullptr ? tree->curveBounds()
                        : std::span<const Rectangle>(boxes = curveBoundsOf(loop));
    // Told once, for the test and for the hierarchy laid out over the boxes.
    const bool plainlyFinite = boxesPlainlyFinite(curveBounds);
    // The graph searches with the half tolerance's rule for one curve (addCrossingNodes).
    if (!plainlyMeetsNothingOfItself(loop, curveBounds, plainlyFinite, known.tolerance(),
                                     Curve::Coincidence::withinHalfTolerance)) {
      // The search takes up the hierarchy of the boxes measured here.
      if (tree == nullptr) {
        known.keepTreeAhead(key, LaidOutCurveHierarchy::over(std::move(boxes), plainlyFinite));
      }
      return std::nullopt;
    }
    known.rememberMeetsNothingOfItself(key);
    if (tree == nullptr) {
      known.keepTree(key, LaidOutCurveHierarchy::over(std::move(boxes), plainlyFinite));
      tree = known.treeOf(key);
    }
  }
  return tree;
}

// The re-tying of a loop plainLoopTree has shown plainly meeting nothing, `tree` the
// hierarchy it gave: `retied`, the loop itself or a copy, closed onto its start.
PlainLoop retiedPlainLoop(Contour retied, const LaidOutCurveHierarchy* tree) {
  const Point& end = retied.components.back().p;
  // Closed onto its start: the same bits unless the end was the start's -0 for +0.
  const bool sameEnd =
      std::bit_cast<std::uint64_t>(end.x) == std::bit_cast<std::uint64_t>(retied.start.x) &&
      std::bit_cast<std::uint64_t>(end.y) == std::bit_cast<std::uint64_t>(retied.start.y);
  retied.components.back().p = retied.start;
  retied.close();
  noteRoute(BooleanRoute::plainLoop);
  return PlainLoop{std::move(retied), sameEnd ? tree : nullptr};
}

std::optional<PlainLoop> plainlyRetiedLoop(const Contour& loop, MeetingFreeContours& known) {
  const std::optional<const LaidOutCurveHierarchy*> tree = plainLoopTree(loop, known);
  if (!tree) return std::nullopt;
  return retiedPlainLoop(loop, *tree);
}

// A lone clockwise loop turned around before its search rather than after, and added as
// the normalisation would add it: the search then lays out the curve hierarchy of the
// contour the operation goes on with, which the search of the combined operands takes up,
// instead of one of the contour as given that nothing else reads. False, having added
// nothing, where the loop turned around does not come out of its re-tying as it went in:
// it meets itself, and the operand is then normalised as it is given, whose re-tying the
// answer keeps.
bool addedTurnedAhead(const Path& operand, const LoneLoop& lone, MeetingFreeContours& known,
                      bool searchedLater, bool turned, CombinedOperands& combined) {
  // Closed onto its start as the re-tying closes it, then turned around.
  Contour loop = *lone.contour;
  loop.components.back().p = loop.start;
  loop.reverse();
  // Plain, the turned loop is its own re-tying: it goes on without a copy.
  if (const std::optional<const LaidOutCurveHierarchy*> tree = plainLoopTree(loop, known)) {
    Boundary boundary = retiedPlainLoop(std::move(loop), *tree).boundary(known, searchedLater);
    combined.add(std::span(&boundary, 1), turned);
    return true;
  }
  std::vector<Contour> contours;
  contours.push_back(std::move(loop));
  // Its bounds are the operand's: the curves are the same, only traced the other way.
  const Path path = Path::withMeasuredBounds(std::move(contours), operand.bounds());
  scratch::KeptList<Contour, TurnedLoopsList> loops;
  retieContours(path, false, known.tolerance(), &known, loops);
  if (loops.size() != 1 || !(loops.front() == path.contours().front())) return false;
  Boundary boundary = loopBoundary(std::move(loops.front()), known, searchedLater, false);
  combined.add(std::span(&boundary, 1), turned);
  return true;
}

// An operand's closed contours normalised at the operation's tolerance and added to the
// combined operands, remembering which of them meet nothing, so that combining the
// operands need not search those again. An operand `searchedLater` is followed by others
// in the combined path; a `turned` one is added turned around after its normalisation.
//
// `lone` is the operand's lone loop (loneLoopOf), measured ahead. One that is added turned
// around is not turned around ahead: it would only be turned back.
void addNormalizedOperand(const Path& operand, std::optional<LoneLoop> lone,
                          MeetingFreeContours& known, bool searchedLater, bool turned,
                          CombinedOperands& combined) {
  // The tree takes a contour of negative signed area as clockwise.
  if (lone && lone->clockwise && !turned) {
    if (addedTurnedAhead(operand, *lone, known, searchedLater, turned, combined)) {
      noteRoute(BooleanRoute::loopTurnedAhead);
      return;
    }
  }
  if (lone) {
    if (std::optional<PlainLoop> plain = plainlyRetiedLoop(*lone->contour, known)) {
      if (lone->clockwise && turned && plain->tree != nullptr) {
        // Turned around by the normalisation and back again for the operation: it goes in
        // as it is, its bounds folded from its curves' boxes rather than measured turned
        // around. Only the combined path's bounds see the difference, in their last bits.
        Boundary loop = std::move(*plain).boundary(known, searchedLater);
        combined.add(std::span(&loop, 1), false);
        return;
      }
      // The loop as it came back is the lone one: its direction is not measured again.
      Boundary loop = lone->clockwise
                          ? normalizedLoop(std::move(plain->loop), known, searchedLater, true)
                          : std::move(*plain).boundary(known, searchedLater);
      combined.add(std::span(&loop, 1), turned);
      return;
    }
  }
  // Operands are mostly closed throughout: the re-tying reads them as they are, without a
  // copy whose bounds would be measured again.
  const std::vector<Contour>& contours = operand.contours();
  const bool closedThroughout = std::all_of(
      contours.begin(), contours.end(), [](const Contour& contour) { return contour.isClosed(); });
  scratch::KeptList<Contour, OperandLoopsList> loops;
  if (closedThroughout) {
    retieContours(operand, false, known.tolerance(), &known, loops);
  } else {
    retieContours(operand.closedContourPath(), false, known.tolerance(), &known, loops);
  }
  addRetiedLoops(loops, lone ? &*lone : nullptr, known, searchedLater, turned, combined);
}

void addNormalizedOperand(const Path& operand, MeetingFreeContours& known, bool searchedLater,
                          bool turned, CombinedOperands& combined) {
  addNormalizedOperand(operand, loneLoopOf(operand), known, searchedLater, turned, combined);
}

// Self and the others, each normalised with the operation's tolerance, in one path.
Path combinedNormalized(const Path& self, std::span<const Path> others,
                        MeetingFreeContours& known) {
  CombinedOperands combined(closedContourCount(self, others));
  addNormalizedOperand(self, known, !others.empty(), false, combined);
  for (std::size_t k = 0; k < others.size(); ++k) {
    addNormalizedOperand(others[k], known, k + 1 < others.size(), false, combined);
  }
  return std::move(combined).path();
}

// No less than the length of the contour's control polygon as Contour::overEstimatedLength
// sums it: each leg's |dx| + |dy| bounds its length, and the sum is raised by far more than
// the rounding of either sum. NaN or infinite where a leg is.
double controlPolygonLengthBound(const Contour& contour) {
  double sum = 0;
  Point previous = contour.start;
  const auto leg = [&](const Point& point) {
    sum += std::fabs(point.x - previous.x) + std::fabs(point.y - previous.y);
    previous = point;
  };
  for (const Contour::Component& component : contour.components) {
    if (component.c0) leg(*component.c0);
    if (component.c1) leg(*component.c1);
    leg(component.p);
  }
  return sum * (1 + 0x1p-20);
}

// Whether a closed contour fills nothing at the tolerance: it is nowhere thicker than the
// tolerance, a speck or a sliver. Pieces that run out and back along themselves, left
// where a line without area met an area, are such. Only a contour whose area is no more
// than a strip as wide as the tolerance along its length would cover can be: most are
// told apart by that alone.
bool enclosesNothing(const Boundary& boundary, double tolerance) {
  const double signedArea = signedAreaOf(boundary);
  const double strip = 0.5 * tolerance;
  // Told first against a bound on that length that takes no square root, which settles
  // nearly every contour: an area beyond the strip along the bound is beyond the strip
  // along the length too.
  if (std::fabs(signedArea) > strip * controlPolygonLengthBound(boundary.contour)) return false;
  if (std::fabs(signedArea) > strip * boundary.contour.overEstimatedLength()) return false;
  noteRoute(BooleanRoute::thicknessProbed);
  const bool nothing = isNowhereThickerThan(boundary.contour, tolerance, signedArea);
  if (nothing) noteRoute(BooleanRoute::emptyDropped);
  return nothing;
}

// Whether two contours run over each other in opposite directions: where operands
// coincide, the symmetric difference keeps the outline twice, once each way, and the two
// fill nothing together.
bool cancelOut(const Boundary& first, const Boundary& second, double tolerance) {
  if (!first.bounds.isApproximatelyEqual(second.bounds, tolerance)) return false;
  const Contour& a = first.contour;
  const Contour& b = second.contour;
  const double sum = std::fabs(signedAreaOf(first) + signedAreaOf(second));
  if (!(sum <= 0.5 * tolerance * (a.overEstimatedLength() + b.overEstimatedLength()))) {
    return false;
  }
  return edgeContains(a, b, tolerance) && edgeContains(b, a, tolerance);
}

// The result of an area operation without what fills nothing: contours without area for
// their size, and pairs of contours that cancel out. A machine would cut both.
Path withoutEmptyContours(std::span<Boundary> boundaries, double tolerance) {
  // A lone boundary, as most results are, has none to cancel out with.
  if (boundaries.size() == 1) {
    const bool kept = !enclosesNothing(boundaries.front(), tolerance);
    return pathOf(std::span(boundaries).first(kept ? 1 : 0));
  }
  scratch::KeptList<std::uint8_t, DroppedBoundariesList> dropped;
  dropped.resize(boundaries.size());
  for (std::size_t i = 0; i < boundaries.size(); ++i) {
    dropped[i] = enclosesNothing(boundaries[i], tolerance) ? 1 : 0;
  }
  // Candidates for cancelling out lie together in order of their left edges.
  scratch::KeptList<std::size_t, CancelOrderList> order;
  order.reserve(boundaries.size());
  for (std::size_t i = 0; i < boundaries.size(); ++i) {
    if (!dropped[i] && !std::isnan(boundaries[i].bounds.minX())) order.push_back(i);
  }
  const auto left = [&boundaries](std::size_t i) { return boundaries[i].bounds.minX(); };
  std::sort(order.begin(), order.end(),
            [&left](std::size_t a, std::size_t b) { return left(a) < left(b); });
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t i = order[k];
    for (std::size_t m = k + 1; m < order.size() && !dropped[i]; ++m) {
      const std::size_t j = order[m];
      if (left(j) - left(i) > tolerance) break;
      if (!dropped[j] && cancelOut(boundaries[i], boundaries[j], tolerance)) {
        noteRoute(BooleanRoute::cancellingPair);
        dropped[i] = 1;
        dropped[j] = 1;
      }
    }
  }
  // The kept boundaries close up in place, in their order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < boundaries.size(); ++i) {
    if (dropped[i]) continue;
    if (kept != i) boundaries[kept] = std::move(boundaries[i]);
    ++kept;
  }
  return pathOf(std::span(boundaries).first(kept));
}

// The least and the most operands that can cover a point of the combined operands: what
// their winding numbers count.
struct CoverRange {
  std::int64_t least;
  std::int64_t most;
};

// The boundaries of the re-tied combined operands' region tree the predicate keeps, in
// preorder, as filtering the tree by winding and listing what is left would give them: a
// dropped boundary's descendants take its place, which leaves the preorder of the others
// as it was. The tree is never made: the boundaries are taken as the nesting lists them.
Path keptBoundaries(const Path& combined, MeetingFreeContours& known,
                    [[maybe_unused]] CoverRange cover,
                    const RegionCollection::BoundaryPredicate& shouldKeep) {
  // Both lists live only for this call, their room kept by the thread.
  scratch::KeptList<NestedBoundary, NestedBoundariesList> nested;
  retiedBoundaries(combined, true, known.tolerance(), known, nested);
  BVX_ENGINE_CHECK(boolean_checks::checkCoverCounts(nested, known.tolerance(), cover.least,
                                                    cover.most, "nesting the combined operands"));
  scratch::KeptList<Boundary, KeptBoundariesList> boundaries;
  boundaries.reserve(nested.size());
  for (NestedBoundary& boundary : nested) {
    // The nesting measured every boundary's signed area: the emptiness tests take it.
    if (shouldKeep(boundary.contour, boundary.windings)) {
      boundaries.push_back({std::move(boundary.contour), boundary.bounds, boundary.signedArea});
    }
  }
  return withoutEmptyContours(boundaries, known.tolerance());
}

// The default tolerance of the path's closed contours alone, measured as the path of them
// would measure its bounds; a path that is closed throughout is not copied for it.
double closedContoursTolerance(const Path& path) {
  const std::vector<Contour>& contours = path.contours();
  const bool closedThroughout = std::all_of(
      contours.begin(), contours.end(), [](const Contour& contour) { return contour.isClosed(); });
  const Path measured = closedThroughout
                            ? Path::withMeasuredBounds({}, path.bounds(Transform::identity))
                            : path.closedContourPath();
  return Path::intersectionDefaultTolerance({measured});
}

// A path closed throughout with the curve hierarchies its normalisation searches its
// contours with, one for each (or none, where the search lays out its own), and its
// default tolerance: the hierarchies' curve boxes fold into the bounds the tolerance is
// measured from, as the path would measure them, so that no curve is measured twice.
struct LaidOutClosedPath {
  std::vector<LaidOutCurveHierarchy> trees;
  double tolerance = 0;
};

// None for a path that is not closed throughout, or that has more than a few contours:
// the hierarchies laid out ahead are all kept to the operation's end, also those of
// contours that meet something, which dense input would pay for in memory.
std::optional<LaidOutClosedPath> laidOutClosedPath(const Path& path) {
  constexpr std::size_t fewContours = 16;
  const std::vector<Contour>& contours = path.contours();
  if (contours.size() > fewContours ||
      !std::all_of(contours.begin(), contours.end(),
                   [](const Contour& contour) { return contour.isClosed(); })) {
    return std::nullopt;
  }
  LaidOutClosedPath laidOut;
  laidOut.trees.reserve(contours.size());
  std::optional<Rectangle> bounds;
  for (const Contour& contour : contours) {
    laidOut.trees.push_back(LaidOutCurveHierarchy::of(contour));
    if (isCollapsed(contour)) continue;
    const Rectangle box = boundsFolded(laidOut.trees.back().curveBounds());
    bounds = bounds ? bounds->unionWith(box) : box;
  }
  // A path without a contour of extent measures its bounds otherwise.
  if (!bounds) return std::nullopt;
  const Path measured = Path::withMeasuredBounds({}, *bounds);
  laidOut.tolerance = Path::intersectionDefaultTolerance({measured});
  return laidOut;
}

// The same without the hierarchy, for a path of one loop that is turned around before its
// search (addedTurnedAhead): the search lays out the hierarchy of the loop turned around
// instead. The tolerance is the path's own: the bounds a path of one contour keeps are its
// curves' boxes folded in order, the boxes that hierarchy would hold, so none is measured
// again for it.
std::optional<LaidOutClosedPath> measuredLoneLoopPath(const Path& path) {
  if (isCollapsed(path.contours().front())) return std::nullopt;
  return LaidOutClosedPath{{}, Path::intersectionDefaultTolerance({path})};
}

bool separatesZeroAndOne(const Contour&, Pair pair) {
  return (pair.outerWindingNumber == 1 && pair.innerWindingNumber == 0) ||
         (pair.outerWindingNumber == 0 && pair.innerWindingNumber == 1);
}

}  // namespace

Path normalizedClosedPath(const Path& path, bool filterZeroAreaRegions,
                          std::optional<double> absoluteTolerance) {
  const OperandScale scale(path, {}, absoluteTolerance);
  const WorkLimit limit;
  if (!scale.isIdentity()) noteRoute(BooleanRoute::rescaledOperands);
  const RegionCollection collection(scale.down(path).closedContourPath(), false,
                                    filterZeroAreaRegions, scale.down(absoluteTolerance));
  return scale.up(collection.normalized().path());
}

Path normalized(const Path& path, std::optional<double> absoluteTolerance) {
  std::vector<Contour> contours = normalizedClosedPath(path, true, absoluteTolerance).contours();
  for (Contour& open : path.openContours()) contours.push_back(std::move(open));
  return Path(std::move(contours));
}

void normalize(Path& path, std::optional<double> absoluteTolerance) {
  path = normalized(path, absoluteTolerance);
}

namespace {

// The operations on operands OperandScale has let in.

Path unionWithAsGiven(const Path& self, std::span<const Path> others,
                      std::optional<double> absoluteTolerance) {
  MeetingFreeContours known(operationTolerance(self, others, absoluteTolerance));
  const auto n = static_cast<std::int64_t>(others.size()) + 1;
  return keptBoundaries(combinedNormalized(self, others, known), known, {0, n},
                        separatesZeroAndOne);
}

Path intersectionAsGiven(const Path& self, std::span<const Path> others,
                         std::optional<double> absoluteTolerance) {
  MeetingFreeContours known(operationTolerance(self, others, absoluteTolerance));
  const auto n = static_cast<std::int64_t>(others.size()) + 1;
  return keptBoundaries(
      combinedNormalized(self, others, known), known, {0, n}, [n](const Contour&, Pair pair) {
        return (pair.outerWindingNumber == n - 1 && pair.innerWindingNumber == n) ||
               (pair.outerWindingNumber == n && pair.innerWindingNumber == n - 1);
      });
}

Path differenceAsGiven(const Path& self, std::span<const Path> others,
                       std::optional<double> absoluteTolerance) {
  MeetingFreeContours known(operationTolerance(self, others, absoluteTolerance));
  CombinedOperands combined(closedContourCount(self, others));
  // Self at its own default tolerance: callers rely on this even with a tolerance given.
  std::optional<LoneLoop> loneSelf = loneLoopOf(self);
  std::optional<LaidOutClosedPath> laidOutSelf =
      loneSelf && loneSelf->clockwise ? measuredLoneLoopPath(self) : laidOutClosedPath(self);
  const double selfTolerance = laidOutSelf ? laidOutSelf->tolerance : closedContoursTolerance(self);
  const auto addSelf = [&](MeetingFreeContours& knownForSelf, bool searchedLater) {
    if (laidOutSelf) {
      for (std::size_t k = 0; k < laidOutSelf->trees.size(); ++k) {
        knownForSelf.keepTreeAhead(MeetingFreeContours::Key(self.contours()[k]),
                                   std::move(laidOutSelf->trees[k]));
      }
    }
    addNormalizedOperand(self, std::move(loneSelf), knownForSelf, searchedLater, false, combined);
  };
  if (selfTolerance == known.tolerance()) {
    addSelf(known, !others.empty());
  } else {
    noteRoute(BooleanRoute::selfAtOwnTolerance);
    // What self learns at its own tolerance says nothing at the operation's.
    MeetingFreeContours knownToSelf(selfTolerance);
    addSelf(knownToSelf, false);
    // Its curve hierarchies hold at any tolerance: the combined search takes them up. (A
    // key serves one record.)
    for (const Contour& contour : combined.contours()) {
      if (std::optional<LaidOutCurveHierarchy> tree =
              knownToSelf.takeTree(MeetingFreeContours::Key(contour))) {
        known.keepTreeAhead(MeetingFreeContours::Key(contour), std::move(*tree));
      }
    }
  }
  // The others turned around, so that they count -1 inside: each is turned after its
  // normalisation, so none is searched later in the direction it was normalised in.
  for (const Path& other : others) addNormalizedOperand(other, known, false, true, combined);
  const auto turnedOthers = static_cast<std::int64_t>(others.size());
  return keptBoundaries(std::move(combined).path(), known, {-turnedOthers, 1}, separatesZeroAndOne);
}

Path symmetricDifferenceAsGiven(const Path& self, std::span<const Path> others,
                                std::optional<double> absoluteTolerance) {
  MeetingFreeContours known(operationTolerance(self, others, absoluteTolerance));
  // Every boundary separates odd from even cover. It runs counter-clockwise around odd
  // cover and clockwise around even cover, so that the non-zero rule fills exactly the
  // odd areas: the boundaries that run the other way are turned around. The others keep
  // the bounds the tree measured for them.
  scratch::KeptList<NestedBoundary, NestedBoundariesList> nested;
  retiedBoundaries(combinedNormalized(self, others, known), false, known.tolerance(), known,
                   nested);
  BVX_ENGINE_CHECK(boolean_checks::checkCoverCounts(nested, known.tolerance(), 0,
                                                    static_cast<std::int64_t>(others.size()) + 1,
                                                    "nesting the combined operands"));
  scratch::KeptList<Boundary, KeptBoundariesList> boundaries;
  boundaries.reserve(nested.size());
  for (NestedBoundary& boundary : nested) {
    const Pair pair = boundary.windings;
    const bool insideIsOdd = pair.innerWindingNumber % 2 != 0;
    const bool runsCounterClockwise = pair.innerWindingNumber > pair.outerWindingNumber;
    if (insideIsOdd == runsCounterClockwise) {
      boundaries.push_back({std::move(boundary.contour), boundary.bounds, boundary.signedArea});
      continue;
    }
    boundary.contour.reverse();
    const Rectangle bounds = boundary.contour.bounds();
    boundaries.push_back({std::move(boundary.contour), bounds});
  }
  return withoutEmptyContours(boundaries, known.tolerance());
}

}  // namespace

namespace {

// The operation by the polygon sweep where the operands are straight-edged and enough of
// them, by the crossing graph otherwise; the sweep's answer loses what fills nothing, as
// the graph's does.
template <class Operation>
Path sweptOrWalked(const Path& self, std::span<const Path> others,
                   std::optional<double> absoluteTolerance, AreaOperation kind,
                   const Operation& operation) {
  std::optional<std::vector<Contour>> swept = sweptPolygonBoundaries(self, others, kind);
  if (!swept) {
    noteRoute(BooleanRoute::crossingGraph);
    return operation(self, others, absoluteTolerance);
  }
  std::vector<Boundary> boundaries;
  boundaries.reserve(swept->size());
  for (Contour& contour : *swept) {
    const Rectangle bounds = contour.bounds();
    boundaries.push_back({std::move(contour), bounds});
  }
  return withoutEmptyContours(boundaries, operationTolerance(self, others, absoluteTolerance));
}

// The operation on the operands as OperandScale lets them in: refused when not finite,
// moved by a power of two when huge. Moved operands are worked on at no less than the
// least tolerance their scale allows: a contour below it may vanish, as one below any
// tolerance may.
template <class Operation>
Path onCheckedOperands(const Path& self, std::span<const Path> others,
                       std::optional<double> absoluteTolerance, AreaOperation kind,
                       const Operation& operation) {
  const OperandScale scale(self, others, absoluteTolerance);
  const WorkLimit limit;
  if (scale.isIdentity()) return sweptOrWalked(self, others, absoluteTolerance, kind, operation);
  noteRoute(BooleanRoute::rescaledOperands);
  std::optional<double> tolerance = absoluteTolerance;
  if (!(operationTolerance(self, others, absoluteTolerance) >= scale.smallestTolerance())) {
    noteRoute(BooleanRoute::raisedTolerance);
    tolerance = scale.smallestTolerance();
  }
  std::vector<Path> scaledOthers;
  scaledOthers.reserve(others.size());
  for (const Path& other : others) scaledOthers.push_back(scale.down(other));
  return scale.up(
      sweptOrWalked(scale.down(self), scaledOthers, scale.down(tolerance), kind, operation));
}

}  // namespace

Path unionWith(const Path& self, std::span<const Path> others,
               std::optional<double> absoluteTolerance) {
  return onCheckedOperands(self, others, absoluteTolerance, AreaOperation::unionOf,
                           unionWithAsGiven);
}

Path intersection(const Path& self, std::span<const Path> others,
                  std::optional<double> absoluteTolerance) {
  return onCheckedOperands(self, others, absoluteTolerance, AreaOperation::intersection,
                           intersectionAsGiven);
}

Path difference(const Path& self, std::span<const Path> others,
                std::optional<double> absoluteTolerance) {
  return onCheckedOperands(self, others, absoluteTolerance, AreaOperation::difference,
                           differenceAsGiven);
}

Path symmetricDifference(const Path& self, std::span<const Path> others,
                         std::optional<double> absoluteTolerance) {
  return onCheckedOperands(self, others, absoluteTolerance, AreaOperation::symmetricDifference,
                           symmetricDifferenceAsGiven);
}

Path unionWith(const Path& self, const Path& other, std::optional<double> absoluteTolerance) {
  return unionWith(self, std::span<const Path>(&other, 1), absoluteTolerance);
}

Path intersection(const Path& self, const Path& other, std::optional<double> absoluteTolerance) {
  return intersection(self, std::span<const Path>(&other, 1), absoluteTolerance);
}

Path difference(const Path& self, const Path& other, std::optional<double> absoluteTolerance) {
  return difference(self, std::span<const Path>(&other, 1), absoluteTolerance);
}

Path symmetricDifference(const Path& self, const Path& other,
                         std::optional<double> absoluteTolerance) {
  return symmetricDifference(self, std::span<const Path>(&other, 1), absoluteTolerance);
}

}  // namespace bvx
