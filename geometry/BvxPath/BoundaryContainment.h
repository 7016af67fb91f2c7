// The region-in-region containment test the region tree is built on: where the outer
// boundary of one region lies relative to that of another. A boundary is prepared once and
// then compared with many others, so what the test needs of it (its test points, its path,
// an index of its curves when it is long) is built on first use and kept.
#pragma once

#include <optional>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Path.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

// The curves of a long boundary filed by horizontal bands of equal height, so that the
// curves near a point, or across a horizontal line, are found without looking at the rest.
// A curve is filed in every band its control box reaches; one that reaches very many bands
// is kept apart and offered to every search.
class CurveBands {
 public:
  explicit CurveBands(const Contour& contour);

  // How many curves reach too many bands to be filed.
  std::size_t tallCount() const { return tall_.size(); }

  // Calls visit(curveIndex) once for every curve whose control box may reach the heights
  // y0 to y1.
  template <class Visit>
  void forEachCurve(double y0, double y1, Visit&& visit) const {
    for (const int curve : tall_) visit(curve);
    if (bandStart_.empty()) return;
    const int first = bandOf(y0);
    const int last = bandOf(y1);
    for (int band = first; band <= last; ++band) {
      const auto b = static_cast<std::size_t>(band);
      for (std::size_t k = bandStart_[b]; k < bandStart_[b + 1]; ++k) {
        const int curve = filed_[k];
        // Filed in several bands, a curve is visited from the first one the search reaches.
        if (band == first || firstBand_[static_cast<std::size_t>(curve)] == band) visit(curve);
      }
    }
  }

 private:
  int bandOf(double y) const;

  double minY_ = 0;
  double bandHeight_ = 0;
  // The curves of band b are filed_[bandStart_[b], bandStart_[b + 1]).
  std::vector<std::size_t> bandStart_;
  std::vector<int> filed_;
  std::vector<int> firstBand_;
  std::vector<int> tall_;
};

// The curves of a long boundary for searches by position: bands, which are cheap to make,
// unless many curves are too tall for them (long spikes in every direction); then the
// boundary's bounding hierarchy, which costs more to make and serves any shape.
class CurveIndex {
 public:
  explicit CurveIndex(const Contour& contour);

  // Calls visit(curveIndex) once for every curve whose box may meet the rectangle, and
  // perhaps for others.
  template <class Visit>
  void forEachCurve(const Rectangle& area, Visit&& visit) const {
    if (hierarchy_) {
      hierarchy_->visitCurves(area, visit);
    } else {
      bands_->forEachCurve(area.minY(), area.maxY(), visit);
    }
  }

 private:
  std::optional<CurveBands> bands_;
  std::optional<Contour::Hierarchy> hierarchy_;
};

// A boundary as the containment test sees it.
class PreparedBoundary {
 public:
  // `boundsMeasured` tells that the stored bounds are the boundary's own measured bounds.
  PreparedBoundary(const Contour& boundary, const Rectangle& bounds, bool boundsMeasured = false)
      : boundary_(&boundary), bounds_(bounds) {
    if (boundsMeasured && !isCollapsed(boundary)) measuredBounds_ = bounds;
  }

  const Contour& boundary() const { return *boundary_; }
  // The bounds the region stores.
  const Rectangle& bounds() const { return bounds_; }
  // The bounds the boundary alone measures as a path.
  const Rectangle& measuredBounds();
  // The k-th test point, none past the last: the midpoints of the curves, longest curves
  // first (of equal lengths the earlier; NaN lengths last), then the vertices.
  std::optional<Point> testPoint(std::size_t k);
  // Whether some curve comes nearer to the point than the tolerance, its distance measured
  // as Contour::distance measures it with half the tolerance.
  bool isNear(const Point& point, double tolerance);
  // Whether the boundary's area holds a point that lies off the boundary.
  bool contains(const Point& point);

 private:
  const CurveIndex* index();
  std::optional<Point> longestCurveMidpoint() const;
  const std::vector<Point>& testPoints();

  const Contour* boundary_;
  Rectangle bounds_;
  std::optional<Path> path_;
  std::optional<Rectangle> measuredBounds_;
  std::optional<CurveIndex> index_;
  std::optional<bool> isPolygon_;
  std::optional<std::optional<Point>> firstTestPoint_;
  std::optional<std::vector<Point>> testPoints_;
};

// Where the boundary of `other` lies relative to the boundary of `region`: outside when its
// bounds, shrunk by the tolerance, leave the region's bounds; else decided by the first test
// point that is not within the tolerance of the region's boundary; on when there is none.
Containment boundaryContainment(PreparedBoundary& region, PreparedBoundary& other,
                                double tolerance);

}  // namespace bvx
