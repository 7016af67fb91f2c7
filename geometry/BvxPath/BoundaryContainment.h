// The region-in-region containment test the region tree is built on: where the outer
// boundary of one region lies relative to that of another. A boundary is prepared once and
// then compared with many others, so what the test needs of it (its test points, its path,
// an index of its curves when it is long) is built on first use and kept.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Path.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

// The curves of a long boundary filed by the cells of a grid over it, about two curves to
// a cell, so that the curves near a point are found without looking at the rest; and by
// thin horizontal bands, about two curves to a band, for the curves across a horizontal
// line. A curve is filed in every cell and band its control box reaches; one that reaches
// very many is kept apart and offered to every search of that kind.
class CurveCells {
 public:
  explicit CurveCells(const Contour& contour);

  // How many curves reach too many cells or bands to be filed.
  std::size_t unfiledCount() const { return tall_.size() + tallAcross_.size(); }

  // Calls visit(curveIndex) once for every curve whose control box may reach the height y,
  // wherever it lies along x.
  template <class Visit>
  void forEachCurveAtHeight(double y, Visit&& visit) const {
    for (const int curve : tallAcross_) visit(curve);
    if (bandStart_.empty()) return;
    const auto band = static_cast<std::size_t>(bandOf(y));
    for (std::size_t k = bandStart_[band]; k < bandStart_[band + 1]; ++k) visit(bandFiled_[k]);
  }

  // Calls visit(curveIndex) once for every curve whose control box may meet the area.
  template <class Visit>
  void forEachCurve(const Rectangle& area, Visit&& visit) const {
    for (const int curve : tall_) visit(curve);
    if (cellStart_.empty()) return;
    const int x0 = columnOf(area.minX());
    const int x1 = columnOf(area.maxX());
    const int y0 = rowOf(area.minY());
    const int y1 = rowOf(area.maxY());
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const std::size_t cell = static_cast<std::size_t>(y) * columns_ + static_cast<std::size_t>(x);
        for (std::size_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
          const int curve = filed_[k];
          const FirstCell& first = firstCell_[static_cast<std::size_t>(curve)];
          // Filed in several cells, a curve is visited from the first one the search reaches.
          if ((x == x0 || first.column == x) && (y == y0 || first.row == y)) visit(curve);
        }
      }
    }
  }

 private:
  struct FirstCell {
    int column;
    int row;
  };

  // The column, row and band of a place, each asked several times for every curve filed:
  // defined here, so that they cost no call. Clamped, so that places beyond the boundary
  // search its outermost cells; NaN searches the first.
  int columnOf(double x) const { return clampedStep((x - minX_) / cellSize_, columns_); }
  int rowOf(double y) const { return clampedStep((y - minY_) / cellSize_, rows_); }
  int bandOf(double y) const { return clampedStep((y - minY_) / bandHeight_, bands_); }

  static int clampedStep(double steps, std::size_t count) {
    const double position = std::floor(steps);
    if (!(position > 0)) return 0;
    const double last = static_cast<double>(count - 1);
    return static_cast<int>(position < last ? position : last);
  }

  double minX_ = 0;
  double minY_ = 0;
  double cellSize_ = 0;
  std::size_t columns_ = 0;
  std::size_t rows_ = 0;
  double bandHeight_ = 0;
  std::size_t bands_ = 0;
  // The curves of cell c are filed_[cellStart_[c], cellStart_[c + 1]); those of band b
  // bandFiled_[bandStart_[b], bandStart_[b + 1]), each band holding a curve once.
  std::vector<std::size_t> cellStart_;
  std::vector<int> filed_;
  std::vector<std::size_t> bandStart_;
  std::vector<int> bandFiled_;
  std::vector<FirstCell> firstCell_;
  std::vector<int> tall_;
  std::vector<int> tallAcross_;
};

// The curves of a long boundary for searches by position: grid cells, which are cheap to
// make, unless many curves are too long for them (long spikes in every direction); then
// the boundary's bounding hierarchy, which costs more to make and serves any shape.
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
      cells_->forEachCurve(area, visit);
    }
  }

  // The same for a ray from the point towards +x, to `farRight`.
  template <class Visit>
  void forEachCurveRightOf(const Point& point, double farRight, Visit&& visit) const {
    if (hierarchy_) {
      hierarchy_->visitCurves(Rectangle(point.x, point.y, farRight - point.x, 0), visit);
    } else {
      cells_->forEachCurveAtHeight(point.y, visit);
    }
  }

 private:
  std::optional<CurveCells> cells_;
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
  // Whether the boundary's area holds a point that lies off the boundary: by a count of
  // the boundary's crossings with a ray from it, or by the path's own point containment
  // where that cannot tell.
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
  std::optional<bool> closedAndFinite_;
  std::optional<std::optional<Point>> firstTestPoint_;
  std::optional<std::vector<Point>> testPoints_;
};

// Where the boundary of `other` lies relative to the boundary of `region`: outside when its
// bounds, shrunk by the tolerance, leave the region's bounds; else decided by the first test
// point that is not within the tolerance of the region's boundary; on when there is none.
Containment boundaryContainment(PreparedBoundary& region, PreparedBoundary& other,
                                double tolerance);

}  // namespace bvx
