// The region-in-region containment test the region tree is built on: where the outer
// boundary of one region lies relative to that of another. A boundary is prepared once and
// then compared with many others, so what the test needs of it (its test points, its path,
// when it is long its boxed runs of curves and its quiet cells) is built on first use and
// kept.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Path.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

// The curves of a long boundary in runs of consecutive curves, each run boxed, the boxes
// of four runs boxed again, and so on up to a few boxes; a search descends only into the
// boxes it reaches. Neighbouring curves of a boundary meet, so a run's box stays about as
// small as its curves, however long and thin the boundary, and the whole is made in one
// pass over the curves: dense input makes boundaries of thousands of curves, each asked
// only a few hundred times. Boxes are widened by a margin far above the rounding of any
// box the curves' own tests measure, so that a search never misses a curve those tests
// would take.
class CurveRuns {
 public:
  struct Box {
    double minX, minY, maxX, maxY;
  };

  // None for a boundary with a non-finite point, whose boxes would say nothing.
  static std::optional<CurveRuns> of(const Contour& contour);

  // Calls visit(curveIndex) for every curve whose control points' box, outset by `reach`,
  // may hold the point, and perhaps for others, until a visit answers true.
  template <class Visit>
  void forEachCurveNear(const Point& point, double reach, Visit&& visit) const {
    const double within = reach + mSlack;
    descend(
        mLevels.size() - 1, 0,
        [&](const Box& box) {
          return point.x >= box.minX - within && point.x <= box.maxX + within &&
                 point.y >= box.minY - within && point.y <= box.maxY + within;
        },
        visit);
  }

  // Calls visit(curveIndex) for every curve whose control points' box may reach the ray
  // from the point towards +x, and perhaps for others, until a visit answers true. A box
  // is passed over only when it lies left of the point by more than the slack: a point
  // with a NaN coordinate passes over none that its height reaches.
  template <class Visit>
  void forEachCurveAlongRay(const Point& point, Visit&& visit) const {
    descend(
        mLevels.size() - 1, 0,
        [&](const Box& box) {
          return point.y >= box.minY - mSlack && point.y <= box.maxY + mSlack &&
                 !(box.maxX + mSlack < point.x);
        },
        visit);
  }

  // A margin far above the rounding of any box measured from the curves' points.
  double slack() const { return mSlack; }

  // Whether the box of some run of curves, outset by `reach`, meets the area.
  bool reachesArea(const Box& area, double reach) const {
    return reachesArea(mLevels.size() - 1, 0, area, reach + mSlack);
  }

 private:
  // Boxes per box of the level above, and curves per run.
  static constexpr std::size_t fanOut = 4;

  CurveRuns() = default;

  // Visits the curves under the boxes [first, first + fanOut) of a level that `reaches`;
  // true once a visit has answered true.
  template <class Reaches, class Visit>
  bool descend(std::size_t level, std::size_t first, const Reaches& reaches, Visit& visit) const {
    const std::vector<Box>& boxes = mLevels[level];
    const std::size_t end = std::min(boxes.size(), first + fanOut);
    for (std::size_t i = first; i < end; ++i) {
      if (!reaches(boxes[i])) continue;
      if (level > 0) {
        if (descend(level - 1, i * fanOut, reaches, visit)) return true;
        continue;
      }
      const std::size_t last = std::min(mCurveCount, (i + 1) * fanOut);
      for (std::size_t curve = i * fanOut; curve < last; ++curve) {
        if (visit(static_cast<int>(curve))) return true;
      }
    }
    return false;
  }

  bool reachesArea(std::size_t level, std::size_t first, const Box& area, double within) const;

  std::size_t mCurveCount = 0;
  // mLevels[0] boxes the runs of curves, each further level the runs of boxes below it;
  // the last holds at most fanOut boxes.
  std::vector<std::vector<Box>> mLevels;
  double mSlack = 0;
};

// A grid over a long boundary's bounds whose cells learn, on first use, whether the box of
// any run of its curves comes within the tolerance of them. No curve comes near a quiet
// cell: the whole cell lies on one side of the boundary, and the side found for the first
// point asked there is the side of every later one, and of every quiet cell beside it.
// Nested boundaries ask each other mostly about points far inside or outside: those are
// answered without a search.
class QuietCells {
 public:
  enum class State : std::uint8_t { unknown, busy, quiet, inside, outside, undecided };

  // A grid of about `cellsPerCurve` cells per curve, at most `mostCellsPerSide` along a
  // side; none when the bounds have no area.
  static std::optional<QuietCells> over(const Rectangle& bounds, std::size_t curveCount,
                                        double tolerance);

  double tolerance() const { return mTolerance; }
  // The cell that holds the point; none off the grid.
  std::optional<std::size_t> cellOf(const Point& point) const;
  // The side learnt for the quiet cells beside the cell, left, right, below and above;
  // none when none has learnt one, or (rounding beyond belief) they disagree.
  std::optional<State> neighbouringSide(std::size_t cell) const;
  // The cell's area, widened by far more than the rounding of cellOf.
  CurveRuns::Box areaOf(std::size_t cell) const;
  State& state(std::size_t cell) { return mStates[cell]; }

 private:
  // Fine enough that nested boundaries a few dozen apart in a dense arrangement find each
  // other's cells mostly quiet, coarse enough that most points asked find their cell
  // learnt already; a cell costs one byte.
  static constexpr double cellsPerCurve = 2;
  static constexpr double mostCellsPerSide = 256;

  QuietCells() = default;

  double mMinX = 0;
  double mMinY = 0;
  double mCellWidth = 0;
  double mCellHeight = 0;
  std::size_t mColumns = 0;
  std::size_t mRows = 0;
  double mTolerance = 0;
  double mSlack = 0;
  std::vector<State> mStates;
};

// A boundary as the containment test sees it.
class PreparedBoundary {
 public:
  // `boundsMeasured` tells that the stored bounds are the boundary's own measured bounds.
  PreparedBoundary(const Contour& boundary, const Rectangle& bounds, bool boundsMeasured = false)
      : mBoundary(&boundary), mBounds(bounds) {
    if (boundsMeasured && !isCollapsed(boundary)) mMeasuredBounds = bounds;
  }

  const Contour& boundary() const { return *mBoundary; }
  // The bounds the region stores.
  const Rectangle& bounds() const { return mBounds; }
  // The bounds the boundary alone measures as a path.
  const Rectangle& measuredBounds();

  // The edges of a rectangle as it reports them.
  struct Edges {
    double minX, minY, maxX, maxY;
  };
  // For one tolerance: the stored bounds, those shrunk by the tolerance, and the measured
  // bounds grown by it. Kept, for the region tree tests every boundary against very many.
  struct Reaches {
    Edges bounds;
    Edges shrunk;
    Edges grown;
  };
  const Reaches& reaches(double tolerance) {
    if (mReaches && mReachesTolerance == tolerance) return *mReaches;
    return measureReaches(tolerance);
  }
  // The k-th test point, none past the last: the midpoints of the curves, longest curves
  // first (of equal lengths the earlier; NaN lengths last), then the vertices.
  std::optional<Point> testPoint(std::size_t k);
  // Whether some curve comes nearer to the point than the tolerance, its distance measured
  // as Contour::distance measures it with half the tolerance.
  bool isNear(const Point& point, double tolerance);
  // The distance from the point to the boundary, measured as isNear measures it, when it is
  // below the tolerance; otherwise a number no smaller (infinity).
  double distanceWithin(const Point& point, double tolerance);
  // Whether the boundary's area holds a point that lies off the boundary: by a count of
  // the boundary's crossings with a ray from it, or by the path's own point containment
  // where that cannot tell.
  bool contains(const Point& point);

  // Whether the boundary's area holds the point, when a crossing count can tell it beyond
  // rounding; none when it cannot (the point lies on the boundary, as far as rounding can
  // tell, or the boundary is open or not finite).
  std::optional<bool> surelyContains(const Point& point) { return countedContains(point); }

  enum class Side { near, inside, outside };
  // Whether the point is near the boundary, as isNear tells, and else inside or outside it,
  // as contains tells.
  Side sideOf(const Point& point, double tolerance);

 private:
  const CurveRuns* index();
  const Reaches& measureReaches(double tolerance);
  // The quiet cells for the tolerance: none for short, open or non-finite boundaries, nor
  // for a tolerance other than the one they were first made for.
  QuietCells* quietCells(double tolerance);
  // Whether the ray's crossing count says the boundary holds the point; none when it
  // cannot tell.
  std::optional<bool> countedContains(const Point& point);
  std::optional<Point> longestCurveMidpoint() const;
  const std::vector<Point>& testPoints();
  // sideOf for a boundary of a few curves, closed and finite, in one pass over its curves:
  // each curve's control box serves both the nearness test and the crossing count.
  Side scannedSideOf(const Point& point, double tolerance);
  // Whether the boundary is closed, of well-formed curves and finite points: a crossing
  // count can take its winding numbers.
  bool closedAndFinite();
  // The margin that covers the rounding of the curves' own box tests, as the index keeps
  // it; none when a coordinate is not finite, where no curve may be passed over unasked.
  std::optional<double> boxSlack();

  const Contour* mBoundary;
  Rectangle mBounds;
  std::optional<Path> mPath;
  std::optional<Rectangle> mMeasuredBounds;
  std::optional<Reaches> mReaches;
  double mReachesTolerance = 0;
  // Made on first use; holds none when the boundary has no usable boxes.
  std::optional<std::optional<CurveRuns>> mIndex;
  std::optional<std::optional<QuietCells>> mQuietCells;
  std::optional<bool> mClosedAndFinite;
  std::optional<std::optional<double>> mBoxSlack;
  std::optional<std::optional<Point>> mFirstTestPoint;
  std::optional<std::vector<Point>> mTestPoints;
};

// Where the boundary of `other` lies relative to the boundary of `region`: outside when its
// bounds, shrunk by the tolerance, leave the region's bounds; else decided by the first test
// point that is not within the tolerance of the region's boundary; on when there is none.
Containment boundaryContainment(PreparedBoundary& region, PreparedBoundary& other,
                                double tolerance);

// For a boundary `other` that boundaryContainment finds `on` the boundary of `region`,
// every test point within the tolerance of it: the side of the test point that lies
// farthest from it, `on` only when rounding cannot tell that point's side. Boundaries that
// do not cross lie on one side of each other, and a point off the other boundary tells
// which, however near it is: where two such boundaries run within the tolerance of each
// other but are not the same, one is inside or outside the other, and a tree that took it
// for `on` where the other answers `outside` would set two overlapping regions side by side.
Containment nearContainment(PreparedBoundary& region, PreparedBoundary& other, double tolerance);

}  // namespace bvx
