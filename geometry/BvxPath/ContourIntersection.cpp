// Where two contours meet, and where a contour meets itself, as pairs of contour
// parameters. The work is curve against curve; this file chooses the curve pairs (all of
// them, or those a bounding hierarchy finds), maps curve parameters to contour parameters,
// drops the shared vertices of neighbouring curves, and reports each meeting once.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "BvxPath/BooleanRoute.h"
#include "BvxPath/Contour.h"
#include "BvxPath/CurveBoxSweep.h"
#include "BvxPath/CurveIntersection.h"
#include "BvxPath/LaidOutCurveHierarchy.h"
#include "BvxPath/ThreadScratch.h"
#include "BvxPath/ToleranceGrid.h"
#include "BvxPath/WorkLimit.h"
#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// The contour intersection tolerance: small against the drawing, whatever its scale.
constexpr double relativeTolerance = Contour::intersectionToleranceScale;

// A line as drawn, without control points: the pairs of such curves are the cheap ones for
// the work limit.
bool drawnStraight(const Curve& curve) { return !curve.c0 && !curve.c1; }

// Closed for de-duplication and neighbour tests: the end is exactly the start. A contour
// without curves counts as closed even with a NaN start.
bool closedExactly(const Contour& contour) {
  return contour.components.empty() || contour.isClosed();
}

bool atSeam(double value, double tolerance) {
  return isApproximatelyEqual(value, 0, tolerance) || isApproximatelyEqual(value, 1, tolerance);
}

// The de-duplication; withItself when both parameters lie on one contour, whose meetings
// across its own seam appear with the parameters exchanged.
std::vector<Intersection> uniqueMeetings(const std::vector<Intersection>& raw, const Contour& first,
                                         const Contour& second, double absoluteTolerance,
                                         bool withItself);

// The curves of one contour, built once for all the pairs they take part in. Those of a
// contour of a few dozen curves, nearly every contour, live in the search's frame: every
// contour pair of an operation asks for them, and fresh memory each time cost more than
// the building. With `onlyAsked`, those of a longer contour are not built at all but made
// one at a time as the search reaches them (curve()): a long outline whose box holds
// thousands of small loops that touch it is searched against once for each, and building
// all its curves every time made that grow with the product of the two counts.
class CurvesOf {
 public:
  explicit CurvesOf(const Contour& contour, bool onlyAsked = false) : mContour(contour) {
    const auto count = static_cast<std::size_t>(contour.curveCount());
    mCount = count;
    if (count > inlineCurves) {
      if (onlyAsked) return;
      const Contour::Curves view = contour.curves();
      mOverflow.assign(view.begin(), view.end());
      mCurves = mOverflow;
      return;
    }
    // Each curve made from its component and the end before it, as Contour::curve makes
    // it, without the index checks.
    Curve* at = inlineStart();
    const Point* from = &contour.start;
    for (const Contour::Component& component : contour.components) {
      std::construct_at(at++, *from, component.c0, component.c1, component.p);
      from = &component.p;
    }
    mCurves = std::span<const Curve>(inlineStart(), count);
  }
  CurvesOf(const CurvesOf&) = delete;
  CurvesOf& operator=(const CurvesOf&) = delete;

  // Every curve; empty when they are made only as asked.
  std::span<const Curve> curves() const { return mCurves; }
  std::size_t size() const { return mCount; }
  // Curve j, held or made, for an index below size().
  Curve curve(std::size_t j) const {
    if (!mCurves.empty()) return mCurves[j];
    const Contour::Component& component = mContour.components[j];
    const Point& start = j == 0 ? mContour.start : mContour.components[j - 1].p;
    return Curve(start, component.c0, component.c1, component.p);
  }

 private:
  static constexpr std::size_t inlineCurves = 32;
  static_assert(std::is_trivially_destructible_v<Curve>);

  Curve* inlineStart() { return reinterpret_cast<Curve*>(mInline); }

  const Contour& mContour;
  std::size_t mCount = 0;
  alignas(Curve) std::byte mInline[inlineCurves * sizeof(Curve)];
  // A long outline's curves, kept by the thread for the next search of one.
  struct OverflowList;
  scratch::KeptList<Curve, OverflowList, scratch::outlineKeptBytes> mOverflow;
  std::span<const Curve> mCurves;
};

// The curves a search compares against, from a contour's bounding hierarchy laid out (see
// LaidOutCurveHierarchy.h), or every curve when there is no hierarchy. A hierarchy given as
// a tree is laid out here; the array of a tree over a few dozen curves, nearly every
// contour's, lives in the search's frame.
class CandidateCurves {
 public:
  using Node = LaidOutCurveHierarchy::Node;

  CandidateCurves(const Contour::Hierarchy* hierarchy, std::size_t curveCount)
      : mHasHierarchy(hierarchy != nullptr), mCurveCount(curveCount) {
    if (hierarchy == nullptr) return;
    // A balanced tree over n curves has 2n - 1 nodes; a larger tree moves to the heap.
    mOnHeap = 2 * curveCount > inlineNodes;
    if (mOnHeap) mOverflow.reserve(2 * curveCount);
    lay(*hierarchy);
    mNodes = mOnHeap ? mOverflow.data() : mInline;
  }
  CandidateCurves(const LaidOutCurveHierarchy& hierarchy, std::size_t curveCount)
      : mHasHierarchy(true),
        mCurveCount(curveCount),
        mAllFinite(hierarchy.allFinite()),
        // A layout names the curves 0 to n - 1 of the n boxes it was laid out over.
        mNamesOnlyCurvesHeld(hierarchy.curveBounds().size() <= curveCount),
        mNodes(hierarchy.nodes().data()),
        mCount(hierarchy.nodes().size()) {}
  CandidateCurves(const CandidateCurves&) = delete;
  CandidateCurves& operator=(const CandidateCurves&) = delete;

  // Calls visit(j) for every curve j (from firstIndex on, without a hierarchy) that may meet
  // a curve with the given box. A laid-out hierarchy may pass curves before firstIndex over.
  template <class Visit>
  void forEach(const Rectangle& curveBounds, double tolerance, std::size_t firstIndex,
               Visit&& visit) const {
    if (!mHasHierarchy) {
      for (std::size_t j = firstIndex; j < mCurveCount; ++j) visit(static_cast<int>(j));
      return;
    }
    const Rectangle query = curveBounds.outsetBy(tolerance, tolerance);
    const bool finiteQuery = query.isFinite();
    // Nearly always: every box finite, and the leaves known to name curves held. Then
    // subtrees of curves before the first wanted are passed over: only the search of a
    // contour against itself asks from a later curve on.
    if (!(finiteQuery && mAllFinite && mNamesOnlyCurvesHeld)) {
      walk<false, false>(query, finiteQuery, 0, visit);
    } else if (firstIndex == 0) {
      walk<true, false>(query, true, 0, visit);
    } else {
      walk<true, true>(query, true, static_cast<int>(std::min(firstIndex, mCurveCount)), visit);
    }
  }

 private:
  // The walk down the nodes (see walkLaidOut); a leaf of a tree not known to name only the
  // curves held is checked before it is visited.
  template <bool plain, bool fromFirst, class Visit>
  void walk(const Rectangle& query, bool finiteQuery, int first, Visit& visit) const {
    const std::span<const Node> nodes(mNodes, mCount);
    if constexpr (plain) {
      walkLaidOut<true, fromFirst>(nodes, query, true, first, visit);
    } else {
      walkLaidOut<false, fromFirst>(nodes, query, finiteQuery, first,
                                    [this, &visit](int j) { checked(j, visit); });
    }
  }

  // The nodes of a tree over up to 32 curves.
  static constexpr std::size_t inlineNodes = 64;

  void append(const Node& node) {
    if (!mOnHeap && mCount == inlineNodes) {
      mOverflow.assign(mInline, mInline + mCount);
      mOnHeap = true;
    }
    if (mOnHeap) {
      mOverflow.push_back(node);
    } else {
      mInline[mCount] = node;
    }
    ++mCount;
  }

  Node& at(std::size_t k) { return mOnHeap ? mOverflow[k] : mInline[k]; }

  void lay(const Contour::Hierarchy& node) {
    const std::size_t at = mCount;
    const Rectangle& b = node.bounds;
    // The walk of a tree given as such passes nothing over by curve: lastCurve is not used.
    const int curve = node.content.isCurve() ? *node.content.index() : -1;
    append({b.minX(), b.minY(), b.maxX(), b.maxY(), curve, curve, 0, b.isFinite(), b});
    mAllFinite = mAllFinite && b.isFinite();
    const std::span<const Contour::Hierarchy> children = node.content.hierarchies();
    for (auto child = children.rbegin(); child != children.rend(); ++child) lay(*child);
    this->at(at).next = mCount;
  }

  template <class Visit>
  void checked(int j, Visit& visit) const {
    // A tree built over another contour would name curves this one does not have.
    if (j < 0 || static_cast<std::size_t>(j) >= mCurveCount) {
      throw PreconditionError("the bounding hierarchy names curve " + std::to_string(j) +
                              " of a contour with " + std::to_string(mCurveCount) + " curves");
    }
    visit(j);
  }

  bool mHasHierarchy;
  std::size_t mCurveCount;
  // Whether every node's box is finite.
  bool mAllFinite = true;
  // Whether every leaf is known to name one of the curves: a tree given as such is checked
  // leaf by leaf as it is walked.
  bool mNamesOnlyCurvesHeld = false;
  Node mInline[inlineNodes];
  // All nodes instead, for a tree too large for mInline.
  std::vector<Node> mOverflow;
  bool mOnHeap = false;
  const Node* mNodes = nullptr;
  std::size_t mCount = 0;
};

// Whether a curve is plainly no cubic with a loop, as canonicalType would tell, decided
// without canonicalType's turn of the curve onto the x axis (an arc tangent, a sine and a
// cosine), which most curves of a contour need not pay for. The coefficients X, Y and Z of
// the inflection polynomial of the turned curve are cross products of the control vectors,
// which a turn keeps. A loop needs Y^2 - 4XZ below zero, and the parameters of its double
// point, worked out from Y/X and Z/X, inside the curve or near it. The bounds on how far
// the numbers canonicalType works out, from the turned coordinates, can lie from these
// are generous against the rounding of either; a curve near a boundary, or one whose
// numbers the bounds cannot hold, is left to canonicalType.
bool plainlyWithoutLoop(const Curve& curve, double tolerance) {
  if (curve.kind() != Curve::Kind::cubic || std::isnan(tolerance)) return false;
  const double v1x = curve.c0->x - curve.p0.x;
  const double v1y = curve.c0->y - curve.p0.y;
  const double v2x = curve.c1->x - curve.p0.x;
  const double v2y = curve.c1->y - curve.p0.y;
  const double v3x = curve.p1.x - curve.p0.x;
  const double v3y = curve.p1.y - curve.p0.y;
  const double z = v1x * v2y - v1y * v2x;
  const double b = v3x * v1y - v3y * v1x;
  const double d = v3x * v2y - v3y * v2x;
  const double x = 3 * z + 2 * b - d;
  const double y = -3 * z - b;
  const double size = std::max({std::fabs(v1x) + std::fabs(v1y), std::fabs(v2x) + std::fabs(v2y),
                                std::fabs(v3x) + std::fabs(v3y)});
  constexpr double epsilon = std::numeric_limits<double>::epsilon();
  // Each coefficient, worked out either way, lies within this of the exact one.
  const double coefficientError = 4096 * epsilon * size * size;
  if (!std::isfinite(coefficientError)) return false;
  const double spread = std::fabs(x) + std::fabs(y) + std::fabs(z) + coefficientError;
  const double magnitude = y * y + 4 * std::fabs(x * z);
  const double margin = 8 * coefficientError * spread + 16 * epsilon * magnitude;
  // NaN anywhere leaves the comparisons false.
  if (y * y - 4 * x * z > margin) return true;

  // A double point, if any, at (-p -+ sqrt(-3 (p^2 - 4q))) / 2. canonicalType takes it
  // for a loop only inside the curve, widened by at most half a parameter; these
  // parameters are known to a twentieth, so one a quarter further out is plainly outside.
  const double xLow = std::fabs(x) - coefficientError;
  if (!(xLow > 64 * coefficientError)) return false;
  const double p = y / x;
  const double q = z / x;
  const double pError = 2 * coefficientError * (1 + std::fabs(p)) / xLow;
  const double qError = 2 * coefficientError * (1 + std::fabs(q)) / xLow;
  const double discriminant = p * p - 4 * q;
  const double discriminantError = 2 * std::fabs(p) * pError + pError * pError + 4 * qError +
                                   16 * epsilon * (p * p + 4 * std::fabs(q));
  if (!(pError < 0.05 && discriminantError < 1e-3 && std::fabs(p) + std::fabs(q) < 1e6)) {
    return false;
  }
  const double root = std::sqrt(std::max(0.0, -3 * discriminant));
  const double first = (-p - root) / 2;
  const double second = (root - p) / 2;
  const double window = std::fabs(std::fmin(tolerance, 0.5));
  return first < -window - 0.25 || second > 1 + window + 0.25;
}

}  // namespace

namespace {

double pairTolerance(const Contour& contour, const Contour& other,
                     std::optional<double> absoluteTolerance) {
  return absoluteTolerance
             ? *absoluteTolerance
             : relativeTolerance * std::max(contour.overEstimatedBounds().maxDimension(),
                                            other.overEstimatedBounds().maxDimension());
}

// The measures the searches of a contour's curves take of the other's curves, made as they
// are first asked for and kept to the end of the contour's search; for a long contour, only
// from one pair to the next.
class TheirStartMeasures {
 public:
  explicit TheirStartMeasures(std::size_t count) : mKept(count <= keptCurves) {}

  Curve::StartMeasures& operator[](std::size_t j) {
    if (!mKept) {
      mUnkept.measured = false;
      return mUnkept;
    }
    if (!mMade[j]) {
      // Default-initialised: the extrema's room is left as it is.
      ::new (static_cast<void*>(slot(j))) Curve::StartMeasures;
      mMade[j] = true;
    }
    return *slot(j);
  }

 private:
  static constexpr std::size_t keptCurves = 32;
  static_assert(std::is_trivially_destructible_v<Curve::StartMeasures>);

  Curve::StartMeasures* slot(std::size_t j) {
    return reinterpret_cast<Curve::StartMeasures*>(mRoom) + j;
  }

  bool mKept;
  std::array<bool, keptCurves> mMade{};
  alignas(Curve::StartMeasures) std::byte mRoom[keptCurves * sizeof(Curve::StartMeasures)];
  Curve::StartMeasures mUnkept;
};

// The raw meetings of a contour pair's search, before the de-duplication.
struct RawMeetingsList;

// The search over the contour's curves; boundsOf(i, curve) gives curve i's box. With
// `nearOther`, only those curves are searched, in ascending order: every curve whose box,
// widened by the tolerance, reaches the other's hierarchy, and perhaps others.
template <class BoundsOf>
std::vector<Intersection> searchedIntersections(const Contour& contour, const BoundsOf& boundsOf,
                                                const Contour& other, const CurvesOf& theirs,
                                                const CandidateCurves& candidates, double tolerance,
                                                Curve::Coincidence coincidence,
                                                const std::vector<int>* nearOther = nullptr) {
  const CurvesOf mine(contour, nearOther != nullptr);
  const double n = static_cast<double>(mine.size());
  const double m = static_cast<double>(theirs.size());
  // Kept by the thread: every contour pair of an operation fills one, most with a few hits.
  scratch::KeptList<Intersection, RawMeetingsList> raw;
  // What the searches measure of each whole curve, kept from pair to pair: for my curve
  // while its pairs are searched, and for the other's curves.
  TheirStartMeasures theirMeasures(theirs.size());
  const auto search = [&](std::size_t i) {
    const Curve myCurve = mine.curve(i);
    Curve::StartMeasures myMeasures;
    std::size_t linePairs = 0;
    std::size_t curvedPairs = 0;
    std::size_t lineMeetings = 0;
    std::size_t curvedMeetings = 0;
    candidates.forEach(boundsOf(i, myCurve), tolerance, 0, [&](int j) {
      const std::size_t first = raw.size();
      const Curve theirCurve = theirs.curve(static_cast<std::size_t>(j));
      myCurve.intersections(theirCurve, tolerance, coincidence, raw, myMeasures,
                            theirMeasures[static_cast<std::size_t>(j)]);
      for (std::size_t k = first; k < raw.size(); ++k) {
        raw[k] = {(raw[k].t + static_cast<double>(i)) / n, (raw[k].u + j) / m};
      }
      const bool straight = drawnStraight(myCurve) && drawnStraight(theirCurve);
      ++(straight ? linePairs : curvedPairs);
      (straight ? lineMeetings : curvedMeetings) += raw.size() - first;
    });
    // Charged a curve at a time: one curve's pairs are at most the other contour's curves.
    WorkLimit::charge(linePairs, curvedPairs, lineMeetings, curvedMeetings);
  };
  if (nearOther != nullptr) {
    for (const int i : *nearOther) search(static_cast<std::size_t>(i));
  } else {
    for (std::size_t i = 0; i < mine.size(); ++i) search(i);
  }
  return uniqueMeetings(raw, contour, other, tolerance, false);
}

// The curves of a long contour whose boxes, widened by the tolerance, may reach the box of
// the other's hierarchy, in ascending order, found through the contour's own hierarchy;
// none (search them all) where that cannot be told plainly. The search of any other curve
// would end at the other's top box. A long outline is searched against each of thousands
// of small loops inside its box that touch it or lie near it: asking every one of its
// curves each time made that grow with the product of the two counts.
std::optional<std::vector<int>> curvesNearOther(const LaidOutCurveHierarchy* hierarchy,
                                                const LaidOutCurveHierarchy& otherHierarchy,
                                                double tolerance) {
  constexpr std::size_t curvesWorthASearch = 32;
  if (hierarchy == nullptr || hierarchy->curveBounds().size() <= curvesWorthASearch ||
      otherHierarchy.nodes().empty() || !hierarchy->allFinite() || !otherHierarchy.allFinite() ||
      !(tolerance >= 0) || !std::isfinite(tolerance)) {
    return std::nullopt;
  }
  const Rectangle& theirs = otherHierarchy.bounds();
  const Rectangle& ours = hierarchy->bounds();
  const double magnitude =
      std::max({std::fabs(theirs.minX()), std::fabs(theirs.maxX()), std::fabs(theirs.minY()),
                std::fabs(theirs.maxY()), std::fabs(ours.minX()), std::fabs(ours.maxX()),
                std::fabs(ours.minY()), std::fabs(ours.maxY())});
  // The tolerance on each side, and far more than the rounding of widening either box.
  const double reach = 2 * tolerance + magnitude * 0x1p-40;
  const Rectangle query = theirs.outsetBy(reach, reach);
  // Each curve's own search widens its box by the tolerance: those widened boxes must be
  // finite too, or that search is not the plain one this reckons with.
  if (!query.isFinite() || !ours.outsetBy(tolerance, tolerance).isFinite()) return std::nullopt;
  std::vector<int> near;
  hierarchy->visitLeaves(query, [&near](int curve) { near.push_back(curve); });
  std::sort(near.begin(), near.end());
  return near;
}

}  // namespace

std::vector<Intersection> Contour::intersections(const Contour& other,
                                                 const Hierarchy* otherHierarchy,
                                                 std::optional<double> absoluteTolerance) const {
  return contourIntersections(*this, other, otherHierarchy, absoluteTolerance,
                              Curve::Coincidence::withinTolerance);
}

std::vector<Intersection> contourIntersections(const Contour& contour, const Contour& other,
                                               const Contour::Hierarchy* otherHierarchy,
                                               std::optional<double> absoluteTolerance,
                                               Curve::Coincidence coincidence) {
  const double tolerance = pairTolerance(contour, other, absoluteTolerance);
  const CurvesOf theirs(other, otherHierarchy != nullptr);
  const CandidateCurves candidates(otherHierarchy, theirs.size());
  return searchedIntersections(
      contour, [](std::size_t, const Curve& curve) { return curve.bounds(); }, other, theirs,
      candidates, tolerance, coincidence);
}

std::vector<Intersection> intersectionsLaidOut(
    const Contour& contour, std::span<const Rectangle> curveBounds, const Contour& other,
    const LaidOutCurveHierarchy& otherHierarchy, std::optional<double> absoluteTolerance,
    Curve::Coincidence coincidence, const LaidOutCurveHierarchy* hierarchy) {
  const double tolerance = pairTolerance(contour, other, absoluteTolerance);
  const CurvesOf theirs(other, true);
  const CandidateCurves candidates(otherHierarchy, theirs.size());
  const std::optional<std::vector<int>> near =
      curvesNearOther(hierarchy, otherHierarchy, tolerance);
  return searchedIntersections(
      contour, [curveBounds](std::size_t i, const Curve&) { return curveBounds[i]; }, other, theirs,
      candidates, tolerance, coincidence, near ? &*near : nullptr);
}

bool Contour::intersects(const Contour& other, const Hierarchy* otherHierarchy,
                         std::optional<double> absoluteTolerance) const {
  return !intersections(other, otherHierarchy, absoluteTolerance).empty();
}

namespace {

// The curves a contour's search against itself compares each curve with, from a sweep
// over their boxes made ahead for the search's tolerance: the curve itself, then those after
// it, in ascending order.
class SweptCandidates {
 public:
  explicit SweptCandidates(const SweptCurvePairs& pairs) : mPairs(pairs) {}

  // The pairs were found for the box and tolerance of every curve ahead: only the curve's
  // number is read.
  template <class Visit>
  void forEach(const Rectangle&, double, std::size_t curve, Visit&& visit) const {
    visit(static_cast<int>(curve));
    for (const int j : mPairs.after(curve)) visit(j);
  }

 private:
  const SweptCurvePairs& mPairs;
};

// The search over the contour's curves; boundsOf(i, curve) gives curve i's box, and
// candidates.forEach(box, tolerance, i, visit) the curves to compare it with (those before
// it may be passed over). `jointsApart`, empty or one for each curve, marks the curves
// known to meet the next only at their joint.
template <class BoundsOf, class Candidates>
std::vector<Intersection> searchedSelfIntersections(
    const Contour& contour, const BoundsOf& boundsOf, std::span<const Curve> all,
    const Candidates& candidates, double tolerance, Curve::Coincidence coincidence,
    std::span<const std::uint8_t> jointsApart = {}) {
  const int count = static_cast<int>(all.size());
  const double n = static_cast<double>(count);
  const bool closed = closedExactly(contour);
  const auto ordered = [](double a, double b) {
    return a <= b ? Intersection{a, b} : Intersection{b, a};
  };

  std::vector<Intersection> raw;
  std::vector<Intersection> found;
  for (int i = 0; i < count; ++i) {
    const Curve& curveI = all[static_cast<std::size_t>(i)];
    std::size_t linePairs = 0;
    std::size_t curvedPairs = 0;
    std::size_t lineMeetings = 0;
    std::size_t curvedMeetings = 0;
    candidates.forEach(
        boundsOf(static_cast<std::size_t>(i), curveI), tolerance, static_cast<std::size_t>(i),
        [&](int j) {
          if (j == i) {
            if (plainlyWithoutLoop(curveI, tolerance)) return;
            const Curve::CanonicalType type = curveI.canonicalType(tolerance);
            // The classification's window for a loop's parameters widens with the
            // tolerance, up to half the curve, and clamps them into it: in a large drawing
            // a double point well beyond the curve's ends would come out as a meeting of
            // two places apart. A loop counts only where its two places meet.
            if (type.kind() == Curve::CanonicalType::Case::cubicLoop &&
                curveI.value(type.t()).isApproximatelyEqual(curveI.value(type.u()), tolerance)) {
              raw.push_back(ordered((type.t() + i) / n, (type.u() + i) / n));
              ++curvedMeetings;
            }
            return;
          }
          const Curve& curveJ = all[static_cast<std::size_t>(j)];
          // The hierarchy reports a pair from both sides. The second report would find the
          // meetings of the first again, at the same parameters (exactly so for two lines),
          // and the de-duplication would drop them: it is not computed.
          if (j < i) return;
          const bool straight = drawnStraight(curveI) && drawnStraight(curveJ);
          ++(straight ? linePairs : curvedPairs);
          const std::size_t first = raw.size();
          found.clear();
          // Neighbours share an end, where every meeting they have is dropped below: the search
          // need not narrow down on it, nor look at all where they are known to meet only
          // there. They still count as a searched pair.
          const bool nextOfI = j == i + 1;
          const bool lastBeforeI = closed && i == 0 && j == count - 1;
          if (count > 2 && !jointsApart.empty() &&
              ((nextOfI && jointsApart[static_cast<std::size_t>(i)]) ||
               (lastBeforeI && jointsApart.back()))) {
            return;
          }
          if (j == i + 1 || (closed && i == count - 1 && j == 0)) {
            curveI.intersectionsBesideSharedEnd(curveJ, true, false, tolerance, coincidence, found);
          } else if (j == i - 1 || (closed && i == 0 && j == count - 1)) {
            curveI.intersectionsBesideSharedEnd(curveJ, false, true, tolerance, coincidence, found);
          } else {
            curveI.intersections(curveJ, tolerance, coincidence, found);
          }
          for (const Intersection& hit : found) {
            const bool nearStart = hit.t < 0.5;
            const bool neighbour = nearStart ? (j == i - 1 || (i == 0 && closed && j == count - 1))
                                             : (j == i + 1 || (i == count - 1 && closed && j == 0));
            // Only neighbours share a vertex; dense input has very many other meetings, which
            // need not be measured against one.
            if (neighbour) {
              const Point vertex = nearStart ? curveI.p0 : curveI.p1;
              if (vertex.isApproximatelyEqual(curveJ.value(hit.u), tolerance)) continue;
            }
            raw.push_back(ordered((hit.t + i) / n, (hit.u + j) / n));
          }
          (straight ? lineMeetings : curvedMeetings) += raw.size() - first;
        });
    WorkLimit::charge(linePairs, curvedPairs, lineMeetings, curvedMeetings);
  }
  return uniqueMeetings(raw, contour, contour, tolerance, true);
}

}  // namespace

std::vector<Intersection> Contour::selfIntersections(
    const Hierarchy* hierarchy, std::optional<double> absoluteTolerance) const {
  return contourSelfIntersections(*this, hierarchy, absoluteTolerance,
                                  Curve::Coincidence::withinTolerance);
}

std::vector<Intersection> contourSelfIntersections(const Contour& contour,
                                                   const Contour::Hierarchy* hierarchy,
                                                   std::optional<double> absoluteTolerance,
                                                   Curve::Coincidence coincidence) {
  const double tolerance = absoluteTolerance
                               ? *absoluteTolerance
                               : relativeTolerance * contour.overEstimatedBounds().maxDimension();
  const CurvesOf curves(contour);
  const std::span<const Curve> all = curves.curves();
  const CandidateCurves candidates(hierarchy, all.size());
  return searchedSelfIntersections(
      contour, [](std::size_t, const Curve& curve) { return curve.bounds(); }, all, candidates,
      tolerance, coincidence);
}

namespace {

// Whether the search of a short closed contour of cubics against itself over its laid-out
// hierarchy would find nothing, shown as that search shows it, pair by pair, without its
// walks of the tree: a query of a curve's box widened by the tolerance reaches every leaf
// whose box it overlaps, so the pairs are those of overlapping boxes. Each curve must be
// plainly without a loop, each pair of neighbours apart by the cones at their joint, and
// any other pair whose boxes meet must yield no meeting. The work limit is then charged as
// the search charges it (a pair more where a group's box, rounded as it was folded, falls
// an ulp short of a leaf's that reaches the query); where anything fails, nothing is
// charged and the search decides.
bool plainlyMeetsNothingOfItself(std::span<const Curve> all, std::span<const Rectangle> boxes,
                                 bool allFinite, double tolerance, Curve::Coincidence coincidence) {
  const std::size_t count = all.size();
  if (count < 3 || count > plainlyApartCurves || boxes.size() != count || !allFinite) return false;
  // Each box's edges, read once as the layout reads them into its leaves.
  struct Edges {
    double minX, minY, maxX, maxY;
  };
  std::array<Edges, plainlyApartCurves> edges;
  for (std::size_t k = 0; k < count; ++k) {
    const Rectangle& box = boxes[k];
    edges[k] = {box.minX(), box.minY(), box.maxX(), box.maxY()};
  }
  // Charged in one sum: the limit refuses by the total, as after the search's charges curve by
  // curve.
  std::size_t pairs = 0;
  std::vector<Intersection> found;
  for (std::size_t i = 0; i < count; ++i) {
    const Curve& curveI = all[i];
    if (curveI.kind() != Curve::Kind::cubic || !plainlyWithoutLoop(curveI, tolerance)) return false;
    // As boxes[i].outsetBy(tolerance, tolerance), from the edges it gave.
    const Edges& own = edges[i];
    const Rectangle query(own.minX - tolerance, own.minY - tolerance,
                          (own.maxX - own.minX) + tolerance + tolerance,
                          (own.maxY - own.minY) + tolerance + tolerance);
    if (!query.isFinite()) return false;
    const Edges reach{query.minX(), query.minY(), query.maxX(), query.maxY()};
    for (std::size_t j = i + 1; j < count; ++j) {
      const Edges& box = edges[j];
      if (!(reach.minX <= box.maxX && box.minX <= reach.maxX && reach.minY <= box.maxY &&
            box.minY <= reach.maxY)) {
        continue;
      }
      ++pairs;
      const Curve& curveJ = all[j];
      if (j == i + 1 || (i == 0 && j == count - 1)) {
        const Point& vertex = j == i + 1 ? curveI.p1 : curveI.p0;
        const Point& otherVertex = j == i + 1 ? curveJ.p0 : curveJ.p1;
        if (!(vertex == otherVertex) || !curveI.conesApartAtSharedEnd(curveJ, vertex)) {
          return false;
        }
        continue;
      }
      found.clear();
      curveI.intersections(curveJ, tolerance, coincidence, found);
      if (!found.empty()) return false;
    }
  }
  WorkLimit::charge(0, pairs, 0, 0);
  return true;
}

}  // namespace

std::vector<Intersection> selfIntersectionsLaidOut(const Contour& contour,
                                                   const LaidOutCurveHierarchy& hierarchy,
                                                   double absoluteTolerance,
                                                   Curve::Coincidence coincidence) {
  const CurvesOf curves(contour);
  const std::span<const Curve> all = curves.curves();
  if (closedExactly(contour) &&
      plainlyMeetsNothingOfItself(all, hierarchy.curveBounds(), hierarchy.allFinite(),
                                  absoluteTolerance, coincidence)) {
    noteRoute(BooleanRoute::plainlyApartSelf);
    return {};
  }
  const CandidateCurves candidates(hierarchy, all.size());
  const std::span<const Rectangle> curveBounds = hierarchy.curveBounds();
  return searchedSelfIntersections(
      contour, [curveBounds](std::size_t i, const Curve&) { return curveBounds[i]; }, all,
      candidates, absoluteTolerance, coincidence);
}

bool plainlyMeetsNothingOfItself(const Contour& contour, std::span<const Rectangle> curveBounds,
                                 bool plainlyFinite, double absoluteTolerance,
                                 Curve::Coincidence coincidence) {
  if (!closedExactly(contour) || contour.components.size() > plainlyApartCurves) return false;
  const CurvesOf curves(contour);
  return plainlyMeetsNothingOfItself(curves.curves(), curveBounds, plainlyFinite, absoluteTolerance,
                                     coincidence);
}

std::vector<Intersection> selfIntersectionsSwept(const Contour& contour,
                                                 std::span<const Rectangle> curveBounds,
                                                 double absoluteTolerance,
                                                 Curve::Coincidence coincidence,
                                                 std::size_t maxPairs,
                                                 std::span<const std::uint8_t> jointsApart) {
  const CurvesOf curves(contour);
  const std::span<const Curve> all = curves.curves();
  const SweptCurvePairs pairs(curveBounds, absoluteTolerance, maxPairs);
  if (!pairs.complete()) {
    noteRoute(BooleanRoute::sweptPairsOverflow);
    const LaidOutCurveHierarchy tree =
        LaidOutCurveHierarchy::over(std::vector<Rectangle>(curveBounds.begin(), curveBounds.end()));
    return selfIntersectionsLaidOut(contour, tree, absoluteTolerance, coincidence);
  }
  return searchedSelfIntersections(
      contour, [curveBounds](std::size_t i, const Curve&) { return curveBounds[i]; }, all,
      SweptCandidates(pairs), absoluteTolerance, coincidence, jointsApart);
}

bool Contour::selfIntersects(const Hierarchy* hierarchy,
                             std::optional<double> absoluteTolerance) const {
  return !selfIntersections(hierarchy, absoluteTolerance).empty();
}

std::vector<Intersection> Contour::uniqueIntersections(const std::vector<Intersection>& raw,
                                                       const Contour& first, const Contour& second,
                                                       double absoluteTolerance) {
  return uniqueMeetings(raw, first, second, absoluteTolerance, &first == &second);
}

namespace {

// A bound on how far in its parameter a meeting of the contour can lie from another it
// duplicates: the de-duplication's own reach, the tolerance over the contour's
// over-estimated length, is no more than the tolerance over half the distance between two
// of its points, which costs one square root instead of one for every control leg. Not a
// number below 1/4 where the contour has no curves or the two points are one.
double duplicateReachBound(const Contour& contour, double absoluteTolerance) {
  if (contour.components.empty()) return std::numeric_limits<double>::quiet_NaN();
  const Point& middle = contour.components[contour.components.size() / 2].p;
  return 2 * absoluteTolerance / contour.start.distance(middle);
}

// Whether a few meetings of two contours plainly duplicate none of each other: none lies
// near the seam of either contour, and every two lie apart on the first by more than the
// de-duplication's reach. The de-duplication would then keep them all, in order, and
// measure both contours' lengths only to find that.
bool plainlyDistinct(const std::vector<Intersection>& raw, const Contour& first,
                     const Contour& second, double absoluteTolerance) {
  const double p = duplicateReachBound(first, absoluteTolerance);
  const double q = duplicateReachBound(second, absoluteTolerance);
  // NaN fails every test here.
  if (!(p < 0.25 && q < 0.25)) return false;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    const Intersection& hit = raw[k];
    if (!(hit.t > p && hit.t < 1 - p && hit.u > q && hit.u < 1 - q)) return false;
    for (std::size_t l = 0; l < k; ++l) {
      if (!(std::fabs(raw[l].t - hit.t) > p)) return false;
    }
  }
  return true;
}

std::vector<Intersection> uniqueMeetings(const std::vector<Intersection>& raw, const Contour& first,
                                         const Contour& second, double absoluteTolerance,
                                         bool withItself) {
  // Most contour pairs do not meet; measuring the first contour's length is then wasted.
  if (raw.empty()) return {};
  constexpr std::size_t fewMeetings = 16;
  if (!withItself && raw.size() <= fewMeetings &&
      plainlyDistinct(raw, first, second, absoluteTolerance)) {
    return raw;
  }
  // Each contour's parameters are measured against its own length. Two crossings a
  // tolerance apart in the plane can lie far apart along the longer contour (a dense
  // outline folding back on itself next to a crossing edge): with the shorter contour's
  // measure on both, they would merge, and the re-tying would lose a crossing.
  const double p = absoluteTolerance / first.overEstimatedLength();
  const double q = &second == &first ? p : absoluteTolerance / second.overEstimatedLength();
  const bool firstClosed = closedExactly(first);
  const bool secondClosed = closedExactly(second);
  const bool acrossOwnSeam = withItself && firstClosed;
  const auto near = [](double a, double b, double within) {
    return bvx::isApproximatelyEqual(a, b, within);
  };
  const auto seam = [](double value, double within) { return atSeam(value, within); };
  const auto duplicates = [&](const Intersection& k, double t, double u) {
    if (near(k.t, t, p) && near(k.u, u, q)) return true;
    if (firstClosed && near(k.u, u, q) && seam(t, p) && seam(k.t, p)) return true;
    if (secondClosed && near(k.t, t, p) && seam(u, q) && seam(k.u, q)) return true;
    // Meetings of a closed contour with itself, seen from either side of its seam: (t, u)
    // and (u, t) are one meeting there. Between two contours they are two places, (5, 10)
    // on a square's top edge and on another contour's start beside the point both pass
    // at the square's start, say.
    if (acrossOwnSeam) {
      if (near(k.u, t, p) && seam(u, q) && seam(k.t, p)) return true;
      if (near(k.t, u, p) && seam(t, p) && seam(k.u, q)) return true;
    }
    return false;
  };

  std::vector<Intersection> kept;
  kept.reserve(raw.size());
  // A few pairs, as most pairs of contours give, are compared with every kept one: the grid
  // below would find the same duplicates, but setting it up costs more than that.
  constexpr std::size_t directComparisonLimit = 16;
  if (raw.size() <= directComparisonLimit) {
    for (const Intersection& candidate : raw) {
      const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const Intersection& k) {
        return duplicates(k, candidate.t, candidate.u);
      });
      if (!duplicate) kept.push_back(candidate);
    }
    return kept;
  }
  // The kept pairs by (t, u): every kept pair that can duplicate a candidate lies within p
  // of one of a few places, the candidate itself or its images across the seams, so only
  // the kept pairs near those places are compared.
  ToleranceGrid grid(std::fmax(p, q), 1);
  grid.reserve(raw.size());
  for (const Intersection& candidate : raw) {
    const double t = candidate.t;
    const double u = candidate.u;
    bool duplicate = false;
    const auto lookAround = [&](double kt, double ku) {
      if (duplicate) return;
      grid.forEachCandidate(Point(kt, ku), [&](int k) {
        if (!duplicate && duplicates(kept[static_cast<std::size_t>(k)], t, u)) duplicate = true;
      });
    };
    lookAround(t, u);
    if (firstClosed && seam(t, p)) {
      lookAround(0, u);
      lookAround(1, u);
    }
    if (secondClosed && seam(u, q)) {
      lookAround(t, 0);
      lookAround(t, 1);
    }
    if (acrossOwnSeam) {
      if (seam(u, q)) {
        lookAround(0, t);
        lookAround(1, t);
      }
      if (seam(t, p)) {
        lookAround(u, 0);
        lookAround(u, 1);
      }
    }
    if (!duplicate) {
      grid.insert(Point(t, u), static_cast<int>(kept.size()));
      kept.push_back(candidate);
    }
  }
  return kept;
}

}  // namespace

}  // namespace bvx
