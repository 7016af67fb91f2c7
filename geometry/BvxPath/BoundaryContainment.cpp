// The region-in-region containment test, with what it keeps of each boundary. Long
// boundaries, which dense input turns into contours of thousands of curves compared with
// thousands of others, are searched through an index of their curves instead of curve by
// curve, and point containment is a crossing count of a ray with the boundary.
#include "BvxPath/BoundaryContainment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <utility>

#include "BvxPath/CrossingGraph.h"
#include "BvxPath/WorkLimit.h"

namespace bvx {

namespace {

// The box of a curve's end and control points, which holds the curve: cheap to widen, and
// enough to pass over a curve that lies plainly away from a point.
struct ControlBox {
  double minX, maxX, minY, maxY;
};

ControlBox controlBoxOf(const Point& start, const Contour::Component& component) {
  ControlBox box{std::min(start.x, component.p.x), std::max(start.x, component.p.x),
                 std::min(start.y, component.p.y), std::max(start.y, component.p.y)};
  // Read in place: a list of the control points would copy them for every curve asked.
  const auto widen = [&box](const Point& control) {
    box.minX = std::min(box.minX, control.x);
    box.maxX = std::max(box.maxX, control.x);
    box.minY = std::min(box.minY, control.y);
    box.maxY = std::max(box.maxY, control.y);
  };
  if (component.c0) widen(*component.c0);
  if (component.c1) widen(*component.c1);
  return box;
}

// Boundaries with more curves than this are searched through an index of their curves;
// below it a plain scan of the curves is as fast.
constexpr int curvesWorthAnIndex = 16;

// The point at parameter 0.5, written out per degree.
Point midpoint(const Curve& curve) {
  if (!curve.c0) {
    return {0.5 * curve.p0.x + 0.5 * curve.p1.x, 0.5 * curve.p0.y + 0.5 * curve.p1.y};
  }
  const Point c0 = *curve.c0;
  if (!curve.c1) {
    return {0.25 * curve.p0.x + 0.5 * c0.x + 0.25 * curve.p1.x,
            0.25 * curve.p0.y + 0.5 * c0.y + 0.25 * curve.p1.y};
  }
  const Point c1 = *curve.c1;
  return {0.125 * curve.p0.x + 0.375 * c0.x + 0.375 * c1.x + 0.125 * curve.p1.x,
          0.125 * curve.p0.y + 0.375 * c0.y + 0.375 * c1.y + 0.125 * curve.p1.y};
}

// Curve i of the contour, for indices a search has already checked.
Curve curveAt(const Contour& contour, int index) {
  const auto i = static_cast<std::size_t>(index);
  const Contour::Component& component = contour.components[i];
  const Point& start = i == 0 ? contour.start : contour.components[i - 1].p;
  if (!component.c0) return Curve(start, component.p);
  return Curve(start, component.c0, component.c1, component.p);
}

// A closed contour of well-formed curves, whose winding numbers a crossing count can take
// when its points are finite too.
bool isClosedAndWellFormed(const Contour& contour) {
  if (!contour.isClosed()) return false;
  return std::all_of(
      contour.components.begin(), contour.components.end(),
      [](const Contour::Component& component) { return component.c0 || !component.c1; });
}

// Adds to the winding number the crossings of a ray from the point towards +x with one
// curve, by the half-open rule: a piece that passes the point's height (its lower end
// included, its upper end not) on the far side of the point counts by its direction.
// Curves are cut at their extrema into pieces that rise or fall throughout, which cross a
// height once at most. False when a side cannot be told apart from rounding.
bool addCrossings(const Curve& curve, const Point& point, long& winding) {
  if (!curve.c0) {
    const Point& a = curve.p0;
    const Point& b = curve.p1;
    const bool upward = a.y <= point.y && point.y < b.y;
    const bool downward = b.y <= point.y && point.y < a.y;
    if (!upward && !downward) return true;
    // The sign of the determinant is trusted beyond its rounding error, about 3.3e-16
    // of its two products.
    constexpr double relativeError = 0x1p-50;
    const double left = (b.x - a.x) * (point.y - a.y);
    const double right = (b.y - a.y) * (point.x - a.x);
    const double side = left - right;
    if (!(std::fabs(side) > relativeError * (std::fabs(left) + std::fabs(right)))) return false;
    if (upward && side > 0) ++winding;
    if (downward && side < 0) --winding;
    return true;
  }
  const Rectangle box = curve.overEstimatedBounds();
  if (box.maxY() < point.y || box.minY() > point.y || box.maxX() < point.x) return true;
  // The ends and the extrema between them, in a buffer of their own: many curves are
  // counted for every region compared.
  std::array<double, Curve::maximumExtrema + 2> cuts;
  cuts[0] = 0;
  const std::span<double, Curve::maximumExtrema> extrema(cuts.data() + 1, Curve::maximumExtrema);
  const std::size_t cutCount = curve.extremaInto(extrema) + 2;
  cuts[cutCount - 1] = 1;
  const auto at = [&curve, &cuts, cutCount](std::size_t k) {
    if (k == 0) return curve.p0;
    if (k + 1 == cutCount) return curve.p1;
    return curve.value(cuts[k]);
  };
  Point from = at(0);
  for (std::size_t k = 0; k + 1 < cutCount; ++k) {
    const Point to = at(k + 1);
    const bool upward = from.y <= point.y && point.y < to.y;
    const bool downward = to.y <= point.y && point.y < from.y;
    if (upward || downward) {
      bool farSide = box.minX() > point.x;
      if (!farSide) {
        // The piece reaches the point's height once; find where by halving. The point lies
        // off the boundary, so the crossing lies clearly on one side of it.
        double lo = cuts[k];
        double hi = cuts[k + 1];
        for (int halving = 0; halving < 64 && lo < hi; ++halving) {
          const double middle = 0.5 * (lo + hi);
          if (middle <= lo || middle >= hi) break;
          const bool below = curve.value(middle).y <= point.y;
          (below == upward ? lo : hi) = middle;
        }
        farSide = curve.value(0.5 * (lo + hi)).x > point.x;
      }
      if (farSide) winding += upward ? 1 : -1;
    }
    from = to;
  }
  return true;
}

// Adds the crossings of curve `index` with a ray from the point towards +x to the winding
// number; false when a side cannot be told apart from rounding. `slack` covers the rounding
// of a curve's box as addCrossings measures it; `box` is the curve's control box when the
// caller has it already.
bool addCurveCrossings(const Contour& contour, int index, const Point& point, double slack,
                       long& winding, const ControlBox* box = nullptr) {
  // A line that does not pass the point's height counts nothing: it is passed over before
  // it is made a curve, which for dense input is most of the cost.
  const auto i = static_cast<std::size_t>(index);
  const Contour::Component& component = contour.components[i];
  const Point& start = i == 0 ? contour.start : contour.components[i - 1].p;
  if (!component.c0) {
    const double fromY = start.y;
    const double toY = component.p.y;
    if (!(fromY <= point.y && point.y < toY) && !(toY <= point.y && point.y < fromY)) {
      return true;
    }
  } else {
    // Nor does a curve whose control points all stay above, below or left of the point,
    // by more than its box's rounding: addCrossings would find so from its box.
    const ControlBox own = box != nullptr ? *box : controlBoxOf(start, component);
    if (own.maxY + slack < point.y || own.minY - slack > point.y || own.maxX + slack < point.x) {
      return true;
    }
  }
  return addCrossings(curveAt(contour, index), point, winding);
}

// The winding number of the boundary around a point that lies off it, by the crossings of
// a ray from the point towards +x; none when some crossing cannot be told apart from
// rounding. The region tree asks only about points off the boundary by the tolerance,
// where the winding number is the same whichever ray counts it.
template <class ForEachCurve>
std::optional<long> crossingWinding(const Contour& contour, const Point& point, double slack,
                                    ForEachCurve&& forEachCurve) {
  long winding = 0;
  bool decided = true;
  forEachCurve([&](int index) {
    decided = addCurveCrossings(contour, index, point, slack, winding);
    return !decided;
  });
  if (!decided) return std::nullopt;
  return winding;
}

// Whether the point lies further than `reach` from the box in x or in y.
bool beyondBox(const ControlBox& box, const Point& point, double reach) {
  return point.x < box.minX - reach || point.x > box.maxX + reach || point.y < box.minY - reach ||
         point.y > box.maxY + reach;
}

// Whether the control points of curve i lie further from the point than `reach` in x or
// in y: then no test that starts from their box outset by less takes the curve.
bool controlPointsBeyond(const Contour& contour, int index, const Point& point, double reach) {
  const auto i = static_cast<std::size_t>(index);
  const Contour::Component& component = contour.components[i];
  const Point& start = i == 0 ? contour.start : contour.components[i - 1].p;
  return beyondBox(controlBoxOf(start, component), point, reach);
}

}  // namespace

// --- CurveRuns --------------------------------------------------------------------------------

std::optional<CurveRuns> CurveRuns::of(const Contour& contour) {
  CurveRuns runs;
  runs.mCurveCount = contour.components.size();
  std::vector<Box> boxes;
  boxes.reserve((runs.mCurveCount + fanOut - 1) / fanOut);
  bool finite = contour.start.isFinite();
  Point previous = contour.start;
  for (std::size_t i = 0; i < runs.mCurveCount; ++i) {
    const Contour::Component& component = contour.components[i];
    // The box of the curve's control points, read in place.
    Box box{std::min(previous.x, component.p.x), std::min(previous.y, component.p.y),
            std::max(previous.x, component.p.x), std::max(previous.y, component.p.y)};
    const auto widen = [&](const Point& control) {
      finite = finite && control.isFinite();
      box = {std::min(box.minX, control.x), std::min(box.minY, control.y),
             std::max(box.maxX, control.x), std::max(box.maxY, control.y)};
    };
    finite = finite && component.p.isFinite();
    if (component.c0) {
      widen(*component.c0);
      if (component.c1) widen(*component.c1);
    }
    if (i % fanOut == 0) {
      boxes.push_back(box);
    } else {
      Box& run = boxes.back();
      run = {std::min(run.minX, box.minX), std::min(run.minY, box.minY),
             std::max(run.maxX, box.maxX), std::max(run.maxY, box.maxY)};
    }
    previous = component.p;
  }
  if (!finite || boxes.empty()) return std::nullopt;
  runs.mLevels.push_back(std::move(boxes));
  while (runs.mLevels.back().size() > fanOut) {
    const std::vector<Box>& below = runs.mLevels.back();
    std::vector<Box> above;
    above.reserve((below.size() + fanOut - 1) / fanOut);
    for (std::size_t i = 0; i < below.size(); ++i) {
      const Box& box = below[i];
      if (i % fanOut == 0) {
        above.push_back(box);
        continue;
      }
      Box& run = above.back();
      run = {std::min(run.minX, box.minX), std::min(run.minY, box.minY),
             std::max(run.maxX, box.maxX), std::max(run.maxY, box.maxY)};
    }
    runs.mLevels.push_back(std::move(above));
  }
  // The curves' own tests measure their boxes as rectangles, each step rounded to the
  // coordinates' last bits: a margin of 2^-40 of the largest coordinate covers them all.
  double magnitude = 0;
  for (const Box& box : runs.mLevels.back()) {
    magnitude = std::max({magnitude, std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY),
                          std::fabs(box.maxY)});
  }
  runs.mSlack = magnitude * 0x1p-40;
  return runs;
}

bool CurveRuns::reachesArea(std::size_t level, std::size_t first, const Box& area,
                            double within) const {
  const std::vector<Box>& boxes = mLevels[level];
  const std::size_t end = std::min(boxes.size(), first + fanOut);
  for (std::size_t i = first; i < end; ++i) {
    const Box& box = boxes[i];
    if (box.minX - within > area.maxX || box.maxX + within < area.minX ||
        box.minY - within > area.maxY || box.maxY + within < area.minY) {
      continue;
    }
    if (level == 0 || reachesArea(level - 1, i * fanOut, area, within)) return true;
  }
  return false;
}

// --- QuietCells -------------------------------------------------------------------------------

std::optional<QuietCells> QuietCells::over(const Rectangle& bounds, std::size_t curveCount,
                                           double tolerance) {
  const double width = bounds.maxX() - bounds.minX();
  const double height = bounds.maxY() - bounds.minY();
  if (!(width > 0 && height > 0) || !std::isfinite(width + height) || !(tolerance >= 0)) {
    return std::nullopt;
  }
  QuietCells cells;
  const double side = std::clamp(
      std::ceil(std::sqrt(cellsPerCurve * static_cast<double>(curveCount))), 1.0, mostCellsPerSide);
  cells.mMinX = bounds.minX();
  cells.mMinY = bounds.minY();
  cells.mColumns = static_cast<std::size_t>(side);
  cells.mRows = static_cast<std::size_t>(side);
  cells.mCellWidth = width / side;
  cells.mCellHeight = height / side;
  cells.mTolerance = tolerance;
  const double magnitude = std::max({std::fabs(bounds.minX()), std::fabs(bounds.maxX()),
                                     std::fabs(bounds.minY()), std::fabs(bounds.maxY())});
  cells.mSlack = magnitude * 0x1p-40;
  cells.mStates.assign(cells.mColumns * cells.mRows, State::unknown);
  return cells;
}

std::optional<std::size_t> QuietCells::cellOf(const Point& point) const {
  const double column = (point.x - mMinX) / mCellWidth;
  const double row = (point.y - mMinY) / mCellHeight;
  if (!(column >= 0 && column < static_cast<double>(mColumns) && row >= 0 &&
        row < static_cast<double>(mRows))) {
    return std::nullopt;
  }
  // Not negative: truncation is the floor.
  return static_cast<std::size_t>(row) * mColumns + static_cast<std::size_t>(column);
}

std::optional<QuietCells::State> QuietCells::neighbouringSide(std::size_t cell) const {
  const std::size_t column = cell % mColumns;
  const std::size_t row = cell / mColumns;
  std::optional<State> side;
  const auto consider = [&](std::size_t neighbour) {
    const State state = mStates[neighbour];
    if (state != State::inside && state != State::outside) return true;
    if (side && *side != state) return false;
    side = state;
    return true;
  };
  const bool agree =
      (column == 0 || consider(cell - 1)) && (column + 1 == mColumns || consider(cell + 1)) &&
      (row == 0 || consider(cell - mColumns)) && (row + 1 == mRows || consider(cell + mColumns));
  if (!agree) return std::nullopt;
  return side;
}

CurveRuns::Box QuietCells::areaOf(std::size_t cell) const {
  const auto column = static_cast<double>(cell % mColumns);
  const auto row = static_cast<double>(cell / mColumns);
  return {mMinX + column * mCellWidth - mSlack, mMinY + row * mCellHeight - mSlack,
          mMinX + (column + 1) * mCellWidth + mSlack, mMinY + (row + 1) * mCellHeight + mSlack};
}

// --- PreparedBoundary -------------------------------------------------------------------------

const CurveRuns* PreparedBoundary::index() {
  if (mBoundary->curveCount() <= curvesWorthAnIndex) return nullptr;
  if (!mIndex) mIndex.emplace(CurveRuns::of(*mBoundary));
  return *mIndex ? &**mIndex : nullptr;
}

const Rectangle& PreparedBoundary::measuredBounds() {
  if (!mMeasuredBounds) {
    // As Path(boundary).bounds measures it: a collapsed contour stands at its end point.
    mMeasuredBounds =
        isCollapsed(*mBoundary) ? Rectangle(mBoundary->end(), Size::zero) : mBoundary->bounds();
  }
  return *mMeasuredBounds;
}

const PreparedBoundary::Reaches& PreparedBoundary::measureReaches(double tolerance) {
  // A NaN tolerance, equal to none, is measured afresh each time.
  const auto edges = [](const Rectangle& r) {
    return Edges{r.minX(), r.minY(), r.maxX(), r.maxY()};
  };
  mReaches = Reaches{edges(mBounds), edges(mBounds.insetBy(tolerance, tolerance)),
                     edges(measuredBounds().outsetBy(tolerance, tolerance))};
  mReachesTolerance = tolerance;
  return *mReaches;
}

std::optional<Point> PreparedBoundary::testPoint(std::size_t k) {
  // Most tests end at the first point, which is found without sorting the curves.
  if (k == 0 && !mTestPoints) {
    if (!mFirstTestPoint) mFirstTestPoint = longestCurveMidpoint();
    if (*mFirstTestPoint) return *mFirstTestPoint;
  }
  const std::vector<Point>& points = testPoints();
  return k < points.size() ? std::optional<Point>(points[k]) : std::nullopt;
}

std::optional<Point> PreparedBoundary::longestCurveMidpoint() const {
  std::optional<int> longest;
  double longestLength = 0;
  for (int i = 0; i < mBoundary->curveCount(); ++i) {
    const double length = mBoundary->curve(i).overEstimatedLength();
    if (!std::isnan(length) && (!longest || length > longestLength)) {
      longest = i;
      longestLength = length;
    }
  }
  if (!longest && mBoundary->curveCount() > 0) longest = 0;
  if (!longest) return std::nullopt;
  return midpoint(mBoundary->curve(*longest));
}

const std::vector<Point>& PreparedBoundary::testPoints() {
  if (mTestPoints) return *mTestPoints;
  const int count = mBoundary->curveCount();
  std::vector<double> lengths(static_cast<std::size_t>(count));
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    lengths[static_cast<std::size_t>(i)] = mBoundary->curve(i).overEstimatedLength();
    order[static_cast<std::size_t>(i)] = i;
  }
  // NaN lengths last, so that the order stays strict and weak.
  std::stable_sort(order.begin(), order.end(), [&lengths](int a, int b) {
    const double la = lengths[static_cast<std::size_t>(a)];
    const double lb = lengths[static_cast<std::size_t>(b)];
    if (std::isnan(la)) return false;
    return std::isnan(lb) || la > lb;
  });
  std::vector<Point> points;
  points.reserve(order.size() * 2 + 2);
  for (const int i : order) points.push_back(midpoint(mBoundary->curve(i)));
  for (const Point& vertex : mBoundary->connectionPolygon()) points.push_back(vertex);
  mTestPoints = std::move(points);
  return *mTestPoints;
}

std::optional<double> PreparedBoundary::boxSlack() {
  if (!mBoxSlack && mBoundary->curveCount() > curvesWorthAnIndex) {
    // The index of a long boundary, which its tests take anyway, measures the same margin
    // over the same points, and has none when one of them is not finite.
    const CurveRuns* filed = index();
    mBoxSlack.emplace(filed != nullptr ? std::optional<double>(filed->slack()) : std::nullopt);
  }
  if (!mBoxSlack) {
    double magnitude = 0;
    // x - x is 0 for every finite x and NaN for any other: the sum stays 0 exactly when
    // every coordinate is finite, told without a branch per point.
    double nonFinite = 0;
    const auto widen = [&](const Point& point) {
      nonFinite += (point.x - point.x) + (point.y - point.y);
      magnitude = std::max(magnitude, std::max(std::fabs(point.x), std::fabs(point.y)));
    };
    widen(mBoundary->start);
    for (const Contour::Component& component : mBoundary->components) {
      if (component.c0) widen(*component.c0);
      if (component.c1) widen(*component.c1);
      widen(component.p);
    }
    mBoxSlack = nonFinite == 0 ? std::optional<double>(magnitude * 0x1p-40) : std::nullopt;
  }
  return *mBoxSlack;
}

bool PreparedBoundary::closedAndFinite() {
  // The box slack is had only when every point is finite, which it tells in one pass.
  if (!mClosedAndFinite)
    mClosedAndFinite = isClosedAndWellFormed(*mBoundary) && boxSlack().has_value();
  return *mClosedAndFinite;
}

bool PreparedBoundary::isNear(const Point& point, double tolerance) {
  const CurveRuns* filed = index();
  if (filed == nullptr) {
    const std::optional<double> slack = boxSlack();
    if (!slack || mBoundary->components.empty()) {
      return boundedDistance(*mBoundary, point, tolerance, tolerance * 0.5) < tolerance;
    }
    // The nearest curve is nearer than the tolerance exactly when some curve is: curves
    // whose control points lie beyond the distance's own box test are passed over before
    // they are made curves.
    const double reach = tolerance + *slack;
    for (int i = 0; i < mBoundary->curveCount(); ++i) {
      if (controlPointsBeyond(*mBoundary, i, point, reach)) continue;
      if (boundedCurveDistance(mBoundary->curve(i), point, tolerance, tolerance * 0.5) <
          tolerance) {
        return true;
      }
    }
    return false;
  }
  bool near = false;
  // The distance's own test outsets the curve's control box by the tolerance, rounded: a
  // curve beyond a little more than that is passed over before it is made a curve.
  const double reach = tolerance + filed->slack();
  std::size_t visited = 0;
  filed->forEachCurveNear(point, tolerance, [&](int index) {
    ++visited;
    if (controlPointsBeyond(*mBoundary, index, point, reach)) return false;
    near = boundedCurveDistance(curveAt(*mBoundary, index), point, tolerance, tolerance * 0.5) <
           tolerance;
    return near;
  });
  WorkLimit::chargeUnits(visited * WorkLimit::curveVisitWork);
  return near;
}

double PreparedBoundary::distanceWithin(const Point& point, double tolerance) {
  double nearest = plusInfinity;
  const auto measure = [&](const Curve& curve) {
    const double distance = boundedCurveDistance(curve, point, tolerance, tolerance * 0.5);
    if (distance < nearest) nearest = distance;
  };
  const CurveRuns* filed = index();
  if (filed == nullptr) {
    const std::optional<double> slack = boxSlack();
    if (!slack || mBoundary->components.empty()) {
      return boundedDistance(*mBoundary, point, tolerance, tolerance * 0.5);
    }
    // As isNear passes over curves beyond the distance's own box test.
    const double reach = tolerance + *slack;
    for (int i = 0; i < mBoundary->curveCount(); ++i) {
      if (!controlPointsBeyond(*mBoundary, i, point, reach)) measure(mBoundary->curve(i));
    }
    return nearest;
  }
  const double reach = tolerance + filed->slack();
  filed->forEachCurveNear(point, tolerance, [&](int i) {
    if (!controlPointsBeyond(*mBoundary, i, point, reach)) measure(curveAt(*mBoundary, i));
    return false;
  });
  return nearest;
}

std::optional<bool> PreparedBoundary::countedContains(const Point& point) {
  if (!closedAndFinite()) return std::nullopt;
  std::optional<long> winding;
  const double slack = boxSlack().value_or(plusInfinity);
  if (const CurveRuns* filed = index()) {
    // A curve left of the point by more than the slack counts nothing and is decided: a
    // curve's own box test passes it over, and a line that far off lies plainly on one side
    // of the point, far beyond the rounding its side test allows for.
    // A ray from a point among the teeth of a long comb crosses hundreds of its curves.
    std::size_t visited = 0;
    winding = crossingWinding(*mBoundary, point, slack, [&](auto&& visit) {
      filed->forEachCurveAlongRay(point, [&](int index) {
        ++visited;
        return visit(index);
      });
    });
    WorkLimit::chargeUnits(visited * WorkLimit::curveVisitWork);
  } else {
    winding = crossingWinding(*mBoundary, point, slack, [&](auto&& visit) {
      for (int i = 0; i < mBoundary->curveCount(); ++i) {
        if (visit(i)) break;
      }
    });
  }
  if (!winding) return std::nullopt;
  return *winding != 0;
}

bool PreparedBoundary::contains(const Point& point) {
  if (const std::optional<bool> counted = countedContains(point)) return *counted;
  if (!mPath) mPath.emplace(*mBoundary);
  return mPath->contains(point, false);
}

QuietCells* PreparedBoundary::quietCells(double tolerance) {
  if (!mQuietCells) {
    if (closedAndFinite() && index() != nullptr) {
      mQuietCells.emplace(
          QuietCells::over(measuredBounds(), mBoundary->components.size(), tolerance));
    } else {
      mQuietCells.emplace(std::nullopt);
    }
  }
  if (!*mQuietCells || !((*mQuietCells)->tolerance() == tolerance)) return nullptr;
  return &**mQuietCells;
}

PreparedBoundary::Side PreparedBoundary::scannedSideOf(const Point& point, double tolerance) {
  const double slack = *boxSlack();
  const double reach = tolerance + slack;
  long winding = 0;
  bool decided = true;
  for (int i = 0; i < mBoundary->curveCount(); ++i) {
    const auto k = static_cast<std::size_t>(i);
    const Point& start = k == 0 ? mBoundary->start : mBoundary->components[k - 1].p;
    const ControlBox box = controlBoxOf(start, mBoundary->components[k]);
    // As isNear passes over curves and measures the others.
    if (!beyondBox(box, point, reach) &&
        boundedCurveDistance(mBoundary->curve(i), point, tolerance, tolerance * 0.5) < tolerance) {
      return Side::near;
    }
    // As the crossing count visits the curves, up to the first it cannot decide.
    if (decided) decided = addCurveCrossings(*mBoundary, i, point, slack, winding, &box);
  }
  if (!decided) return contains(point) ? Side::inside : Side::outside;
  return winding != 0 ? Side::inside : Side::outside;
}

PreparedBoundary::Side PreparedBoundary::sideOf(const Point& point, double tolerance) {
  const auto generally = [&] {
    if (index() == nullptr && closedAndFinite() && !mBoundary->components.empty()) {
      return scannedSideOf(point, tolerance);
    }
    if (isNear(point, tolerance)) return Side::near;
    return contains(point) ? Side::inside : Side::outside;
  };
  QuietCells* cells = quietCells(tolerance);
  if (cells == nullptr) return generally();
  const std::optional<std::size_t> cell = cells->cellOf(point);
  if (!cell) return generally();
  using State = QuietCells::State;
  State& state = cells->state(*cell);
  if (state == State::unknown) {
    state = index()->reachesArea(cells->areaOf(*cell), tolerance) ? State::busy : State::quiet;
  }
  switch (state) {
    case State::inside: return Side::inside;
    case State::outside: return Side::outside;
    case State::quiet: {
      // No curve comes near the cell, so isNear would visit none: the point is not near.
      // Nor does one come near a neighbouring quiet cell: the two lie on one side.
      if (const std::optional<State> side = cells->neighbouringSide(*cell)) {
        state = *side;
        return state == State::inside ? Side::inside : Side::outside;
      }
      const std::optional<bool> counted = countedContains(point);
      if (!counted) {
        state = State::undecided;
        return contains(point) ? Side::inside : Side::outside;
      }
      state = *counted ? State::inside : State::outside;
      return *counted ? Side::inside : Side::outside;
    }
    default: return generally();
  }
}

// --- The test ---------------------------------------------------------------------------------

Containment boundaryContainment(PreparedBoundary& region, PreparedBoundary& other,
                                double tolerance) {
  // As Rectangle::contains compares the edges.
  const PreparedBoundary::Reaches& regionReaches = region.reaches(tolerance);
  const PreparedBoundary::Edges& outer = regionReaches.bounds;
  const PreparedBoundary::Edges& inner = other.reaches(tolerance).shrunk;
  if (!(inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY &&
        inner.maxY <= outer.maxY)) {
    return Containment::outside;
  }
  WorkLimit::chargeUnits(WorkLimit::containmentWork);
  const PreparedBoundary::Edges& reach = regionReaches.grown;
  for (std::size_t k = 0;; ++k) {
    const std::optional<Point> point = other.testPoint(k);
    if (!point) break;
    if (!(reach.minX <= point->x && point->x <= reach.maxX && reach.minY <= point->y &&
          point->y <= reach.maxY)) {
      return Containment::outside;
    }
    switch (region.sideOf(*point, tolerance)) {
      case PreparedBoundary::Side::near: continue;
      case PreparedBoundary::Side::inside: return Containment::inside;
      case PreparedBoundary::Side::outside: return Containment::outside;
    }
  }
  return Containment::on;
}

Containment nearContainment(PreparedBoundary& region, PreparedBoundary& other, double tolerance) {
  std::optional<Point> farthest;
  double farthestDistance = 0;
  for (std::size_t k = 0;; ++k) {
    const std::optional<Point> point = other.testPoint(k);
    if (!point) break;
    const double distance = region.distanceWithin(*point, tolerance);
    if (distance > farthestDistance) {
      farthest = point;
      farthestDistance = distance;
    }
  }
  if (!farthest) return Containment::on;
  const std::optional<bool> contains = region.surelyContains(*farthest);
  if (!contains) return Containment::on;
  return *contains ? Containment::inside : Containment::outside;
}

}  // namespace bvx
