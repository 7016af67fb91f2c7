// Building the region tree from a path, and the region-in-region containment test it rests
// on. The tree is first built over leaf indices, so that each boundary's one-contour path
// and test points are prepared once however often the boundary is compared.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BvxPath/CrossingGraph.h"
#include "BvxPath/RegionCollection.h"

namespace bvx {

namespace {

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

// Boundaries with more curves than this get a bounding hierarchy for their distance and
// containment searches; below it a plain scan of the curves is as fast.
constexpr int curvesWorthAHierarchy = 16;

// The winding number of a closed contour of straight lines around a point, by the half-open
// crossing rule on a ray towards +x: every edge that passes the point's height (its lower
// end included, its upper end not) on the far side of the point counts by its direction.
// Each side test is one determinant, whose sign is trusted only beyond its rounding error;
// none when some side test falls within it, or when the contour is not such a polygon.
// The region tree asks it only for points off the boundary by the tolerance, where the
// winding number is the same whichever ray counts it.
std::optional<long> polygonWinding(const Contour& contour, const Contour::Hierarchy& hierarchy,
                                   const Point& point) {
  constexpr double relativeError = 0x1p-50;
  long winding = 0;
  bool decided = true;
  const Rectangle ray(point.x, point.y, hierarchy.bounds.maxX() - point.x, 0);
  hierarchy.visitCurves(ray, [&](int index) {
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

bool isClosedPolygon(const Contour& contour) {
  if (!contour.isClosed() || !contour.isFinite()) return false;
  return std::all_of(contour.components.begin(), contour.components.end(),
                     [](const Contour::Component& component) { return !component.c0; });
}

// A boundary as the containment test sees it, the costly parts built on first use.
class PreparedBoundary {
 public:
  PreparedBoundary(const Contour& boundary, const Rectangle& bounds)
      : boundary_(&boundary), bounds_(bounds) {}

  const Contour& boundary() const { return *boundary_; }
  const Rectangle& bounds() const { return bounds_; }

  // The boundary alone as a path, with its bounds measured.
  const Path& path() {
    if (!path_) path_.emplace(*boundary_);
    return *path_;
  }

  // The bounds that path would measure, without making it.
  const Rectangle& measuredBounds() {
    if (!measuredBounds_) {
      measuredBounds_ = isCollapsed(*boundary_) ? Rectangle(boundary_->end(), Size::zero)
                                                : boundary_->bounds();
    }
    return *measuredBounds_;
  }

  // The hierarchy over the boundary's curves, for boundaries long enough to need one.
  const Contour::Hierarchy* hierarchy() {
    if (boundary_->curveCount() <= curvesWorthAHierarchy) return nullptr;
    if (!hierarchy_) hierarchy_ = boundary_->boundingHierarchy();
    return &*hierarchy_;
  }

  // Whether the boundary's area holds a point that lies off the boundary: by the exact
  // crossing count for long polygons, else by the path's own point containment.
  bool contains(const Point& point) {
    if (const Contour::Hierarchy* tree = hierarchy()) {
      if (!isPolygon_) isPolygon_ = isClosedPolygon(*boundary_);
      if (*isPolygon_) {
        if (const std::optional<long> winding = polygonWinding(*boundary_, *tree, point)) {
          return *winding != 0;
        }
      }
    }
    return path().contains(point, false);
  }

  // The test points in order: the midpoints of the curves, longest curves first (of equal
  // lengths the earlier curve; NaN lengths last), then the vertices. Most tests end at the
  // first point, so the first is found without sorting the curves.
  std::optional<Point> testPoint(std::size_t k) {
    if (k == 0 && !testPoints_) {
      if (!firstTestPoint_) firstTestPoint_ = longestCurveMidpoint();
      if (*firstTestPoint_) return *firstTestPoint_;
    }
    const std::vector<Point>& points = testPoints();
    return k < points.size() ? std::optional<Point>(points[k]) : std::nullopt;
  }

  // The midpoint of the first of the longest curves; none without curves.
  std::optional<Point> longestCurveMidpoint() const {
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

  const std::vector<Point>& testPoints() {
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

 private:
  const Contour* boundary_;
  Rectangle bounds_;
  std::optional<Path> path_;
  std::optional<Rectangle> measuredBounds_;
  std::optional<Contour::Hierarchy> hierarchy_;
  std::optional<bool> isPolygon_;
  std::optional<std::optional<Point>> firstTestPoint_;
  std::optional<std::vector<Point>> testPoints_;
};

// Where `other` lies relative to `region`: decided by the first test point of `other` that
// is not within the tolerance of the region's boundary.
Containment containment(PreparedBoundary& region, PreparedBoundary& other, double tolerance) {
  if (!region.bounds().contains(other.bounds().insetBy(tolerance, tolerance))) {
    return Containment::outside;
  }
  const Rectangle reach = region.measuredBounds().outsetBy(tolerance, tolerance);
  for (std::size_t k = 0;; ++k) {
    const std::optional<Point> next = other.testPoint(k);
    if (!next) break;
    const Point& point = *next;
    if (!reach.contains(point)) return Containment::outside;
    if (boundedDistance(region.boundary(), point, tolerance, tolerance * 0.5,
                        region.hierarchy()) < tolerance) {
      continue;
    }
    return region.contains(point) ? Containment::inside : Containment::outside;
  }
  return Containment::on;
}

// Enclosing regions are normally taken first: by increasing minX, then increasing minY,
// then decreasing area. The list is sorted the other way round and taken from its end, so
// that of regions equal in all three the later contour is taken first. NaN keys sort as if
// below every number, which keeps the order strict and weak.
struct SortKey {
  double minX;
  double minY;
  double area;
};

bool takenLater(const SortKey& a, const SortKey& b) {
  const auto before = [](double x, double y) -> std::optional<bool> {
    const bool xNaN = std::isnan(x);
    const bool yNaN = std::isnan(y);
    if (xNaN || yNaN) {
      if (xNaN && yNaN) return std::nullopt;
      return yNaN;
    }
    if (x != y) return x > y;
    return std::nullopt;
  };
  if (const auto decided = before(a.minX, b.minX)) return *decided;
  if (const auto decided = before(a.minY, b.minY)) return *decided;
  if (const auto decided = before(-a.area, -b.area)) return *decided;
  return false;
}

// The placed regions by their bounds, so that a new region is compared only with the
// regions of a level whose bounds come within the tolerance of its own: any other answers
// "outside" both ways at its first step. Each placed region is filed under the grid cells
// its bounds cover; one that covers very many cells is kept on a list that every search
// looks through.
class PlacedRegions {
 public:
  PlacedRegions(const std::vector<Region>& leaves, double tolerance)
      : tolerance_(tolerance), searchStamp_(leaves.size(), 0) {
    std::vector<double> sizes;
    double magnitude = 0;
    for (const Region& leaf : leaves) {
      const Rectangle& b = leaf.outerBounds;
      if (!b.isFinite()) continue;
      sizes.push_back(b.maxDimension());
      magnitude = std::fmax(magnitude, std::fmax(std::fmax(std::fabs(b.minX()), std::fabs(b.maxX())),
                                                 std::fmax(std::fabs(b.minY()), std::fabs(b.maxY()))));
    }
    // Cells about the size of a typical region; never so fine that cell numbers overflow.
    double cell = 0;
    if (!sizes.empty()) {
      const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
      std::nth_element(sizes.begin(), middle, sizes.end());
      cell = *middle;
    }
    cell = std::fmax(cell, 2 * tolerance);
    cell_ = std::fmax(cell, magnitude * 0x1p-40);
    if (!(cell_ > 0) || !std::isfinite(cell_)) cell_ = 1;
  }

  void add(std::size_t leaf, const Rectangle& bounds) {
    Span span;
    if (bounds.isNaN()) return;  // such a region is outside every other
    if (!spanOf(bounds, span)) {
      everywhere_.push_back(leaf);
      return;
    }
    for (std::int64_t x = span.x0; x <= span.x1; ++x) {
      for (std::int64_t y = span.y0; y <= span.y1; ++y) cells_[{x, y}].push_back(leaf);
    }
  }

  // The placed leaves whose bounds may come within the tolerance of the rectangle, each
  // once, in no particular order.
  std::vector<std::size_t> near(const Rectangle& bounds) {
    ++stamp_;
    std::vector<std::size_t> found;
    const auto take = [&](std::size_t leaf) {
      if (searchStamp_[leaf] == stamp_) return;
      searchStamp_[leaf] = stamp_;
      found.push_back(leaf);
    };
    for (const std::size_t leaf : everywhere_) take(leaf);
    Span span;
    if (bounds.isNaN()) return found;
    if (!spanOf(bounds.outsetBy(tolerance_, tolerance_), span)) {
      for (const auto& [cell, leaves] : cells_) {
        for (const std::size_t leaf : leaves) take(leaf);
      }
      return found;
    }
    for (std::int64_t x = span.x0; x <= span.x1; ++x) {
      for (std::int64_t y = span.y0; y <= span.y1; ++y) {
        const auto cell = cells_.find({x, y});
        if (cell == cells_.end()) continue;
        for (const std::size_t leaf : cell->second) take(leaf);
      }
    }
    return found;
  }

 private:
  // Regions covering more cells than this are searched always rather than filed.
  static constexpr std::int64_t mostCellsFiled = 64;

  struct Cell {
    std::int64_t x;
    std::int64_t y;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  struct CellHash {
    std::size_t operator()(const Cell& c) const {
      return static_cast<std::size_t>(static_cast<std::uint64_t>(c.x) * 0x9E3779B97F4A7C15ULL ^
                                      static_cast<std::uint64_t>(c.y));
    }
  };
  struct Span {
    std::int64_t x0, x1, y0, y1;
  };

  // The cells the rectangle covers; false when there are too many or they have no numbers.
  bool spanOf(const Rectangle& r, Span& span) const {
    const double x0 = std::floor(r.minX() / cell_);
    const double x1 = std::floor(r.maxX() / cell_);
    const double y0 = std::floor(r.minY() / cell_);
    const double y1 = std::floor(r.maxY() / cell_);
    constexpr double limit = 0x1p52;
    if (!(std::fabs(x0) < limit && std::fabs(x1) < limit && std::fabs(y0) < limit &&
          std::fabs(y1) < limit)) {
      return false;
    }
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<double>(mostCellsFiled)) return false;
    span = {static_cast<std::int64_t>(x0), static_cast<std::int64_t>(x1),
            static_cast<std::int64_t>(y0), static_cast<std::int64_t>(y1)};
    return true;
  }

  double tolerance_;
  double cell_;
  std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells_;
  std::vector<std::size_t> everywhere_;
  std::vector<std::uint64_t> searchStamp_;
  std::uint64_t stamp_ = 0;
};

// The tree under construction, over leaf indices. Every placed leaf knows the leaf it lies
// in (none at the top level) and its slot in that leaf's list of children, so that a level
// can be searched through the placed-regions index and still be walked in list order.
class Builder {
 public:
  Builder(const std::vector<Contour>& contours, double tolerance) : tolerance_(tolerance) {
    leaves_.reserve(contours.size());
    prepared_.reserve(contours.size());
    for (const Contour& contour : contours) leaves_.emplace_back(contour);
    for (const Region& leaf : leaves_) prepared_.emplace_back(leaf.outerBoundary, leaf.outerBounds);
    nodes_.resize(leaves_.size());
    if (leaves_.size() > levelsWorthAnIndex) placed_.emplace(leaves_, tolerance);
  }

  std::vector<Region> build() {
    std::vector<SortKey> keys;
    keys.reserve(leaves_.size());
    for (const Region& leaf : leaves_) {
      keys.push_back({leaf.outerBounds.minX(), leaf.outerBounds.minY(), leaf.outerBoundary.area()});
    }
    std::vector<std::size_t> order(leaves_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
      return takenLater(keys[a], keys[b]);
    });

    for (auto next = order.rbegin(); next != order.rend(); ++next) {
      if (!offer(topLevel, *next)) append(*next, topLevel);
    }
    std::vector<Region> regions;
    regions.reserve(top_.size());
    for (const std::size_t leaf : top_) regions.push_back(materialize(leaf));
    return regions;
  }

 private:
  // Levels with more regions than this are searched through the index.
  static constexpr std::size_t levelsWorthAnIndex = 32;
  static constexpr std::size_t topLevel = static_cast<std::size_t>(-1);

  struct Node {
    std::size_t parent = topLevel;
    std::size_t slot = 0;
    std::vector<std::size_t> children;
  };

  std::vector<std::size_t>& level(std::size_t owner) {
    return owner == topLevel ? top_ : nodes_[owner].children;
  }

  Containment containmentOf(std::size_t enclosed, std::size_t enclosing) {
    return containment(prepared_[enclosing], prepared_[enclosed], tolerance_);
  }

  void append(std::size_t added, std::size_t owner) {
    std::vector<std::size_t>& members = level(owner);
    nodes_[added].parent = owner;
    nodes_[added].slot = members.size();
    members.push_back(added);
    if (placed_) placed_->add(added, leaves_[added].outerBounds);
  }

  // Offers a new leaf to the regions of one level in their order, stopping at the first
  // that takes it. Regions too far away to take it are not asked.
  bool offer(std::size_t owner, std::size_t added) {
    std::vector<std::size_t> candidates;
    if (placed_ && level(owner).size() > levelsWorthAnIndex) {
      for (const std::size_t leaf : placed_->near(leaves_[added].outerBounds)) {
        if (nodes_[leaf].parent == owner) candidates.push_back(leaf);
      }
      std::sort(candidates.begin(), candidates.end(), [this](std::size_t a, std::size_t b) {
        return nodes_[a].slot < nodes_[b].slot;
      });
    } else {
      candidates = level(owner);
    }
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](std::size_t existing) { return merge(existing, added); });
  }

  // Offers a new leaf to an existing region: it either takes the region's place (enclosing
  // it), goes somewhere into its subtree, or is left alone (answer false).
  bool merge(std::size_t existing, std::size_t added) {
    const Containment existingInAdded = containmentOf(existing, added);
    if (existingInAdded == Containment::inside) {
      Node& was = nodes_[existing];
      Node& now = nodes_[added];
      now.parent = was.parent;
      now.slot = was.slot;
      level(was.parent)[was.slot] = added;
      was.parent = added;
      was.slot = 0;
      now.children = {existing};
      if (placed_) placed_->add(added, leaves_[added].outerBounds);
      return true;
    }
    const Containment addedInExisting = containmentOf(added, existing);
    if (addedInExisting == Containment::inside ||
        (existingInAdded == Containment::on && addedInExisting == Containment::on)) {
      if (!offer(existing, added)) append(added, existing);
      return true;
    }
    return false;
  }

  Region materialize(std::size_t leaf) {
    Region region = std::move(leaves_[leaf]);
    const std::vector<std::size_t>& children = nodes_[leaf].children;
    region.innerBoundary.regions.reserve(children.size());
    for (const std::size_t child : children) {
      region.innerBoundary.regions.push_back(materialize(child));
    }
    return region;
  }

  double tolerance_;
  std::vector<Region> leaves_;
  // Point into leaves_, which does not move while the tree is built.
  std::vector<PreparedBoundary> prepared_;
  std::vector<Node> nodes_;
  std::vector<std::size_t> top_;
  std::optional<PlacedRegions> placed_;
};

}  // namespace

Containment Region::containment(const Region& other, double absoluteTolerance) const {
  PreparedBoundary region(outerBoundary, outerBounds);
  PreparedBoundary enclosed(other.outerBoundary, other.outerBounds);
  return bvx::containment(region, enclosed, absoluteTolerance);
}

RegionCollection::RegionCollection(const Path& path, bool isNonCrossing, bool filterZeroAreaRegions,
                                   std::optional<double> absoluteTolerance) {
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({path});
  if (isNonCrossing) {
    regions = Builder(path.contours(), tolerance).build();
  } else {
    regions = Builder(retiedContours(path, filterZeroAreaRegions, tolerance), tolerance).build();
  }
}

}  // namespace bvx
