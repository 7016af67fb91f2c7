// The region-in-region containment test, with what it keeps of each boundary. Long
// boundaries, which dense input turns into contours of thousands of curves compared with
// thousands of others, are searched through bands of their curves instead of curve by
// curve, and long polygons answer point containment by an exact crossing count.
#include "BvxPath/BoundaryContainment.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "BvxPath/CrossingGraph.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Boundaries with more curves than this are searched through bands; below it a plain scan
// of the curves is as fast.
constexpr int curvesWorthBands = 16;
// About this many curves per band; a curve reaching more bands than the last value is
// offered to every search instead of being filed in each.
constexpr std::size_t curvesPerBand = 2;
constexpr int mostBandsPerCurve = 16;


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

bool isClosedPolygon(const Contour& contour) {
  if (!contour.isClosed() || !contour.isFinite()) return false;
  return std::all_of(contour.components.begin(), contour.components.end(),
                     [](const Contour::Component& component) { return !component.c0; });
}

// The winding number of a closed contour of straight lines around a point, by the half-open
// crossing rule on a ray towards +x: every edge that passes the point's height (its lower
// end included, its upper end not) on the far side of the point counts by its direction.
// Each side test is one determinant, whose sign is trusted only beyond its rounding error;
// none when some side test falls within it. The region tree asks only about points off
// the boundary by the tolerance, where the winding number is the same whichever ray
// counts it.
std::optional<long> polygonWinding(const Contour& contour, const CurveIndex& index,
                                   const Point& point, double farRight) {
  // Above the rounding error of the determinant (about 3.3e-16 of its two products).
  constexpr double relativeError = 0x1p-50;
  long winding = 0;
  bool decided = true;
  index.forEachCurve(Rectangle(point.x, point.y, farRight - point.x, 0), [&](int index) {
    const Point a = index == 0 ? contour.start
                               : contour.components[static_cast<std::size_t>(index - 1)].p;
    const Point b = contour.components[static_cast<std::size_t>(index)].p;
    const bool upward = a.y <= point.y && point.y < b.y;
    const bool downward = b.y <= point.y && point.y < a.y;
    if (!upward && !downward) return;
    const double left = (b.x - a.x) * (point.y - a.y);
    const double right = (b.y - a.y) * (point.x - a.x);
    const double side = left - right;
    if (!(std::fabs(side) > relativeError * (std::fabs(left) + std::fabs(right)))) {
      decided = false;
      return;
    }
    if (upward && side > 0) ++winding;
    if (downward && side < 0) --winding;
  });
  if (!decided) return std::nullopt;
  return winding;
}

}  // namespace

// --- CurveBands -------------------------------------------------------------------------------

CurveBands::CurveBands(const Contour& contour) {
  const int count = contour.curveCount();
  std::vector<double> lows(static_cast<std::size_t>(count));
  std::vector<double> highs(static_cast<std::size_t>(count));
  double minY = plusInfinity;
  double maxY = -plusInfinity;
  Point previous = contour.start;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    // The heights the curve's control points span.
    const Contour::Component& component = contour.components[i];
    double low = std::fmin(previous.y, component.p.y);
    double high = std::fmax(previous.y, component.p.y);
    if (component.c0) {
      low = std::fmin(low, component.c0->y);
      high = std::fmax(high, component.c0->y);
      if (component.c1) {
        low = std::fmin(low, component.c1->y);
        high = std::fmax(high, component.c1->y);
      }
    }
    lows[i] = low;
    highs[i] = high;
    minY = std::fmin(minY, low);
    maxY = std::fmax(maxY, high);
    previous = component.p;
  }
  const std::size_t bandCount =
      std::max<std::size_t>(1, static_cast<std::size_t>(count) / curvesPerBand);
  const double height = (maxY - minY) / static_cast<double>(bandCount);
  firstBand_.assign(static_cast<std::size_t>(count), -1);
  if (!(height > 0) || !std::isfinite(height)) {
    // No usable heights: every search looks at every curve.
    for (int i = 0; i < count; ++i) tall_.push_back(i);
    return;
  }
  minY_ = minY;
  bandHeight_ = height;
  bandStart_.assign(bandCount + 1, 0);
  // A curve reaching more bands than this is offered to every search instead.
  const int mostBands = mostBandsPerCurve + static_cast<int>(bandCount / 8);
  std::vector<int> lastBand(static_cast<std::size_t>(count), -1);
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    // A NaN height reaches no band of its own.
    if (!(lows[i] <= highs[i]) || !std::isfinite(highs[i] - lows[i])) {
      tall_.push_back(static_cast<int>(i));
      continue;
    }
    const int first = bandOf(lows[i]);
    const int last = bandOf(highs[i]);
    if (last - first >= mostBands) {
      tall_.push_back(static_cast<int>(i));
      continue;
    }
    firstBand_[i] = first;
    lastBand[i] = last;
    for (int band = first; band <= last; ++band) ++bandStart_[static_cast<std::size_t>(band) + 1];
  }
  for (std::size_t band = 0; band < bandCount; ++band) bandStart_[band + 1] += bandStart_[band];
  filed_.resize(bandStart_.back());
  std::vector<std::size_t> fill(bandStart_.begin(), bandStart_.end() - 1);
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    for (int band = firstBand_[i]; band >= 0 && band <= lastBand[i]; ++band) {
      filed_[fill[static_cast<std::size_t>(band)]++] = static_cast<int>(i);
    }
  }
}

int CurveBands::bandOf(double y) const {
  const double position = std::floor((y - minY_) / bandHeight_);
  const double last = static_cast<double>(bandStart_.size() - 2);
  // Clamped, so that heights beyond the boundary search its outermost bands; a NaN height
  // searches the first.
  if (!(position > 0)) return 0;
  return static_cast<int>(position < last ? position : last);
}

// --- CurveIndex -------------------------------------------------------------------------------

CurveIndex::CurveIndex(const Contour& contour) {
  bands_.emplace(contour);
  // Bands serve while the curves offered to every search stay few.
  constexpr std::size_t tallShare = 16;
  if (bands_->tallCount() * tallShare > contour.components.size()) {
    bands_.reset();
    hierarchy_ = contour.boundingHierarchy();
  }
}

// --- PreparedBoundary -------------------------------------------------------------------------

const CurveIndex* PreparedBoundary::index() {
  if (boundary_->curveCount() <= curvesWorthBands) return nullptr;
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
      near = boundedCurveDistance(boundary_->curve(index), point, tolerance, tolerance * 0.5) <
             tolerance;
    }
  });
  return near;
}

bool PreparedBoundary::contains(const Point& point) {
  if (const CurveIndex* filed = index()) {
    if (!isPolygon_) isPolygon_ = isClosedPolygon(*boundary_);
    if (*isPolygon_) {
      const double farRight = measuredBounds().maxX();
      if (const std::optional<long> winding = polygonWinding(*boundary_, *filed, point, farRight)) {
        return *winding != 0;
      }
    }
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
