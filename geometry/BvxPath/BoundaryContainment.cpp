// The region-in-region containment test, with what it keeps of each boundary. Long
// boundaries, which dense input turns into contours of thousands of curves compared with
// thousands of others, are searched through an index of their curves instead of curve by
// curve, and point containment is a crossing count of a ray with the boundary.
#include "BvxPath/BoundaryContainment.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BvxPath/CrossingGraph.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Boundaries with more curves than this are searched through an index of their curves;
// below it a plain scan of the curves is as fast.
constexpr int curvesWorthAnIndex = 16;
// About this many curves per grid cell, at most this many cells along a side; a curve
// reaching more cells than the last value is offered to every search instead of being
// filed in each.
constexpr double curvesPerCell = 2;
constexpr double mostCellsPerSide = 4096;
constexpr double mostBands = 1 << 20;
constexpr int mostCellsPerCurve = 64;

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

// A closed contour of finite, well-formed curves, whose winding numbers a crossing count
// can take.
bool isClosedAndFinite(const Contour& contour) {
  if (!contour.isClosed() || !contour.isFinite()) return false;
  return std::all_of(contour.components.begin(), contour.components.end(),
                     [](const Contour::Component& component) {
                       return component.c0 || !component.c1;
                     });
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
  std::vector<double> cuts{0};
  for (const double t : curve.extrema()) cuts.push_back(t);
  cuts.push_back(1);
  const auto at = [&curve, &cuts](std::size_t k) {
    if (k == 0) return curve.p0;
    if (k + 1 == cuts.size()) return curve.p1;
    return curve.value(cuts[k]);
  };
  Point from = at(0);
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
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

// The winding number of the boundary around a point that lies off it, by the crossings of
// a ray from the point towards +x; none when some crossing cannot be told apart from
// rounding. The region tree asks only about points off the boundary by the tolerance,
// where the winding number is the same whichever ray counts it.
template <class ForEachCurve>
std::optional<long> crossingWinding(const Contour& contour, const Point& point,
                                    ForEachCurve&& forEachCurve) {
  long winding = 0;
  bool decided = true;
  forEachCurve([&](int index) {
    if (decided) decided = addCrossings(curveAt(contour, index), point, winding);
  });
  if (!decided) return std::nullopt;
  return winding;
}

}  // namespace

// --- CurveCells -------------------------------------------------------------------------------

CurveCells::CurveCells(const Contour& contour) {
  const std::size_t count = contour.components.size();
  std::vector<Rectangle> boxes;
  boxes.reserve(count);
  double minX = plusInfinity;
  double minY = plusInfinity;
  double maxX = -plusInfinity;
  double maxY = -plusInfinity;
  Point previous = contour.start;
  for (const Contour::Component& component : contour.components) {
    // The box of the curve's control points.
    double lowX = std::fmin(previous.x, component.p.x);
    double highX = std::fmax(previous.x, component.p.x);
    double lowY = std::fmin(previous.y, component.p.y);
    double highY = std::fmax(previous.y, component.p.y);
    // Read in place: long boundaries have very many curves, and copies of their control
    // points would cost more than the box.
    const auto widen = [&](const Point& control) {
      lowX = std::fmin(lowX, control.x);
      highX = std::fmax(highX, control.x);
      lowY = std::fmin(lowY, control.y);
      highY = std::fmax(highY, control.y);
    };
    if (component.c0) {
      widen(*component.c0);
      if (component.c1) widen(*component.c1);
    }
    boxes.emplace_back(lowX, lowY, highX - lowX, highY - lowY);
    minX = std::fmin(minX, lowX);
    minY = std::fmin(minY, lowY);
    maxX = std::fmax(maxX, highX);
    maxY = std::fmax(maxY, highY);
    previous = component.p;
  }
  firstCell_.assign(count, {-1, -1});
  const double width = maxX - minX;
  const double height = maxY - minY;
  const double cells = std::fmax(1.0, static_cast<double>(count) / curvesPerCell);
  double cellSize = std::sqrt(width * height / cells);
  if (!(cellSize > 0)) cellSize = std::fmax(width, height) / cells;
  if (!(cellSize > 0) || !std::isfinite(cellSize) || !std::isfinite(width + height)) {
    // No usable extent: every search looks at every curve.
    for (std::size_t i = 0; i < count; ++i) {
      tall_.push_back(static_cast<int>(i));
      tallAcross_.push_back(static_cast<int>(i));
    }
    return;
  }
  minX_ = minX;
  minY_ = minY;
  cellSize_ = cellSize;
  columns_ = static_cast<std::size_t>(std::clamp(std::ceil(width / cellSize), 1.0, mostCellsPerSide));
  rows_ = static_cast<std::size_t>(std::clamp(std::ceil(height / cellSize), 1.0, mostCellsPerSide));
  cellStart_.assign(columns_ * rows_ + 1, 0);
  struct Span {
    int x0, x1, y0, y1;
  };
  std::vector<Span> spans(count, {0, -1, 0, -1});
  for (std::size_t i = 0; i < count; ++i) {
    const Rectangle& box = boxes[i];
    if (!box.isFinite()) {
      tall_.push_back(static_cast<int>(i));
      continue;
    }
    const Span span{columnOf(box.minX()), columnOf(box.maxX()), rowOf(box.minY()),
                    rowOf(box.maxY())};
    if ((span.x1 - span.x0 + 1) * (span.y1 - span.y0 + 1) > mostCellsPerCurve) {
      tall_.push_back(static_cast<int>(i));
      continue;
    }
    spans[i] = span;
    firstCell_[i] = {span.x0, span.y0};
    for (int y = span.y0; y <= span.y1; ++y) {
      for (int x = span.x0; x <= span.x1; ++x) {
        ++cellStart_[static_cast<std::size_t>(y) * columns_ + static_cast<std::size_t>(x) + 1];
      }
    }
  }
  // The bands, for searches across a horizontal line.
  bands_ = static_cast<std::size_t>(std::clamp(std::floor(static_cast<double>(count) / curvesPerCell),
                                               1.0, mostBands));
  bandHeight_ = height / static_cast<double>(bands_);
  std::vector<std::pair<int, int>> bandSpans(count, {0, -1});
  if (bandHeight_ > 0) {
    bandStart_.assign(bands_ + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
      const Rectangle& box = boxes[i];
      const int first = box.isFinite() ? bandOf(box.minY()) : 0;
      const int last = box.isFinite() ? bandOf(box.maxY()) : static_cast<int>(bands_);
      if (last - first >= mostCellsPerCurve) {
        tallAcross_.push_back(static_cast<int>(i));
        continue;
      }
      bandSpans[i] = {first, last};
      for (int band = first; band <= last; ++band) ++bandStart_[static_cast<std::size_t>(band) + 1];
    }
    for (std::size_t b = 0; b < bands_; ++b) bandStart_[b + 1] += bandStart_[b];
    bandFiled_.resize(bandStart_.back());
    std::vector<std::size_t> bandFill(bandStart_.begin(), bandStart_.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
      for (int band = bandSpans[i].first; band <= bandSpans[i].second; ++band) {
        bandFiled_[bandFill[static_cast<std::size_t>(band)]++] = static_cast<int>(i);
      }
    }
  } else {
    // A boundary without height: every line across it meets every curve.
    for (std::size_t i = 0; i < count; ++i) tallAcross_.push_back(static_cast<int>(i));
  }
  for (std::size_t c = 0; c + 1 < cellStart_.size(); ++c) cellStart_[c + 1] += cellStart_[c];
  filed_.resize(cellStart_.back());
  std::vector<std::size_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    const Span& span = spans[i];
    for (int y = span.y0; y <= span.y1; ++y) {
      for (int x = span.x0; x <= span.x1; ++x) {
        const std::size_t cell = static_cast<std::size_t>(y) * columns_ + static_cast<std::size_t>(x);
        filed_[fill[cell]++] = static_cast<int>(i);
      }
    }
  }
}

// --- CurveIndex -------------------------------------------------------------------------------

CurveIndex::CurveIndex(const Contour& contour) {
  cells_.emplace(contour);
  // Cells serve while the curves offered to every search stay few.
  constexpr std::size_t tallShare = 16;
  if (cells_->unfiledCount() * tallShare > contour.components.size()) {
    cells_.reset();
    hierarchy_ = contour.boundingHierarchy();
  }
}

// --- PreparedBoundary -------------------------------------------------------------------------

const CurveIndex* PreparedBoundary::index() {
  if (boundary_->curveCount() <= curvesWorthAnIndex) return nullptr;
  if (!index_) index_.emplace(*boundary_);
  return &*index_;
}

const Rectangle& PreparedBoundary::measuredBounds() {
  if (!measuredBounds_) {
    // As Path(boundary).bounds measures it: a collapsed contour stands at its end point.
    measuredBounds_ = isCollapsed(*boundary_) ? Rectangle(boundary_->end(), Size::zero)
                                              : boundary_->bounds();
  }
  return *measuredBounds_;
}

std::optional<Point> PreparedBoundary::testPoint(std::size_t k) {
  // Most tests end at the first point, which is found without sorting the curves.
  if (k == 0 && !testPoints_) {
    if (!firstTestPoint_) firstTestPoint_ = longestCurveMidpoint();
    if (*firstTestPoint_) return *firstTestPoint_;
  }
  const std::vector<Point>& points = testPoints();
  return k < points.size() ? std::optional<Point>(points[k]) : std::nullopt;
}

std::optional<Point> PreparedBoundary::longestCurveMidpoint() const {
  std::optional<int> longest;
  double longestLength = 0;
  for (int i = 0; i < boundary_->curveCount(); ++i) {
    const double length = boundary_->curve(i).overEstimatedLength();
    if (!std::isnan(length) && (!longest || length > longestLength)) {
      longest = i;
      longestLength = length;
    }
  }
  if (!longest && boundary_->curveCount() > 0) longest = 0;
  if (!longest) return std::nullopt;
  return midpoint(boundary_->curve(*longest));
}

const std::vector<Point>& PreparedBoundary::testPoints() {
  if (testPoints_) return *testPoints_;
  const int count = boundary_->curveCount();
  std::vector<double> lengths(static_cast<std::size_t>(count));
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    lengths[static_cast<std::size_t>(i)] = boundary_->curve(i).overEstimatedLength();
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
  for (const int i : order) points.push_back(midpoint(boundary_->curve(i)));
  for (const Point& vertex : boundary_->connectionPolygon()) points.push_back(vertex);
  testPoints_ = std::move(points);
  return *testPoints_;
}

bool PreparedBoundary::isNear(const Point& point, double tolerance) {
  const CurveIndex* filed = index();
  if (filed == nullptr) {
    return boundedDistance(*boundary_, point, tolerance, tolerance * 0.5) < tolerance;
  }
  bool near = false;
  const Rectangle around(point.x - tolerance, point.y - tolerance, 2 * tolerance, 2 * tolerance);
  filed->forEachCurve(around, [&](int index) {
    if (!near) {
      near = boundedCurveDistance(curveAt(*boundary_, index), point, tolerance,
                                  tolerance * 0.5) < tolerance;
    }
  });
  return near;
}

bool PreparedBoundary::contains(const Point& point) {
  if (!closedAndFinite_) closedAndFinite_ = isClosedAndFinite(*boundary_);
  if (*closedAndFinite_) {
    std::optional<long> winding;
    if (const CurveIndex* filed = index()) {
      const double farRight = measuredBounds().maxX();
      winding = crossingWinding(*boundary_, point, [&](auto&& visit) {
        filed->forEachCurveRightOf(point, farRight, visit);
      });
    } else {
      winding = crossingWinding(*boundary_, point, [&](auto&& visit) {
        for (int i = 0; i < boundary_->curveCount(); ++i) visit(i);
      });
    }
    if (winding) return *winding != 0;
  }
  if (!path_) path_.emplace(*boundary_);
  return path_->contains(point, false);
}

// --- The test ---------------------------------------------------------------------------------

Containment boundaryContainment(PreparedBoundary& region, PreparedBoundary& other,
                                double tolerance) {
  if (!region.bounds().contains(other.bounds().insetBy(tolerance, tolerance))) {
    return Containment::outside;
  }
  const Rectangle reach = region.measuredBounds().outsetBy(tolerance, tolerance);
  for (std::size_t k = 0;; ++k) {
    const std::optional<Point> point = other.testPoint(k);
    if (!point) break;
    if (!reach.contains(*point)) return Containment::outside;
    if (region.isNear(*point, tolerance)) continue;
    return region.contains(*point) ? Containment::inside : Containment::outside;
  }
  return Containment::on;
}

}  // namespace bvx
