// Building the region tree from a path, and the region-in-region containment test it rests
// on. The tree is first built over leaf indices, so that each boundary's one-contour path
// and test points are prepared once however often the boundary is compared.
#include <algorithm>
#include <cmath>
#include <optional>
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

  // The midpoints of the curves, longest curves first, then the vertices.
  const std::vector<Point>& testPoints() {
    if (testPoints_) return *testPoints_;
    std::vector<Curve> curves(boundary_->curves().begin(), boundary_->curves().end());
    // NaN lengths last, so that the order stays strict and weak.
    std::stable_sort(curves.begin(), curves.end(), [](const Curve& a, const Curve& b) {
      const double la = a.overEstimatedLength();
      const double lb = b.overEstimatedLength();
      if (std::isnan(la)) return false;
      return std::isnan(lb) || la > lb;
    });
    std::vector<Point> points;
    points.reserve(curves.size() * 2 + 2);
    for (const Curve& curve : curves) points.push_back(midpoint(curve));
    for (const Point& vertex : boundary_->connectionPolygon()) points.push_back(vertex);
    testPoints_ = std::move(points);
    return *testPoints_;
  }

 private:
  const Contour* boundary_;
  Rectangle bounds_;
  std::optional<Path> path_;
  std::optional<std::vector<Point>> testPoints_;
};

// Where `other` lies relative to `region`: decided by the first test point of `other` that
// is not within the tolerance of the region's boundary.
Containment containment(PreparedBoundary& region, PreparedBoundary& other, double tolerance) {
  if (!region.bounds().contains(other.bounds().insetBy(tolerance, tolerance))) {
    return Containment::outside;
  }
  const Path& path = region.path();
  const Rectangle reach = path.bounds().outsetBy(tolerance, tolerance);
  for (const Point& point : other.testPoints()) {
    if (!reach.contains(point)) return Containment::outside;
    if (boundedDistance(region.boundary(), point, tolerance, tolerance * 0.5) < tolerance) {
      continue;
    }
    return path.contains(point, false) ? Containment::inside : Containment::outside;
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

// The tree under construction, over leaf indices.
struct Node {
  std::size_t leaf;
  std::vector<Node> children;
};

class Builder {
 public:
  Builder(const std::vector<Contour>& contours, double tolerance) : tolerance_(tolerance) {
    leaves_.reserve(contours.size());
    prepared_.reserve(contours.size());
    for (const Contour& contour : contours) leaves_.emplace_back(contour);
    for (const Region& leaf : leaves_) prepared_.emplace_back(leaf.outerBoundary, leaf.outerBounds);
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

    std::vector<Node> top;
    for (auto next = order.rbegin(); next != order.rend(); ++next) {
      Node added{*next, {}};
      const bool merged = std::any_of(top.begin(), top.end(),
                                      [&](Node& existing) { return merge(existing, added); });
      if (!merged) top.push_back(std::move(added));
    }
    std::vector<Region> regions;
    regions.reserve(top.size());
    for (Node& node : top) regions.push_back(materialize(node));
    return regions;
  }

 private:
  Containment containmentOf(std::size_t enclosed, std::size_t enclosing) {
    return containment(prepared_[enclosing], prepared_[enclosed], tolerance_);
  }

  // Offers a new leaf to an existing node: it either takes the node's place (enclosing
  // it), goes somewhere into its subtree, or is left alone (answer false).
  bool merge(Node& existing, Node& added) {
    const Containment existingInAdded = containmentOf(existing.leaf, added.leaf);
    if (existingInAdded == Containment::inside) {
      added.children.push_back(std::move(existing));
      existing = std::move(added);
      return true;
    }
    const Containment addedInExisting = containmentOf(added.leaf, existing.leaf);
    if (addedInExisting == Containment::inside ||
        (existingInAdded == Containment::on && addedInExisting == Containment::on)) {
      for (Node& child : existing.children) {
        if (merge(child, added)) return true;
      }
      existing.children.push_back(std::move(added));
      return true;
    }
    return false;
  }

  Region materialize(Node& node) {
    Region region = std::move(leaves_[node.leaf]);
    region.innerBoundary.regions.reserve(node.children.size());
    for (Node& child : node.children) region.innerBoundary.regions.push_back(materialize(child));
    return region;
  }

  double tolerance_;
  std::vector<Region> leaves_;
  // Point into leaves_, which does not move while the tree is built.
  std::vector<PreparedBoundary> prepared_;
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
