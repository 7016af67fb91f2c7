// Counting the points of a flattening without making them. The halving decisions must be
// the kernel's exactly (same midpoints, same ratio, same comparison), or the count would
// drift from what the kernel then builds; a test compares both on random curves.
#include "BvxGeoCommands/FlatteningBudget.h"

#include <cmath>
#include <string>

#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

Point midpoint(const Point& a, const Point& b) {
  return {a.x * 0.5 + b.x * 0.5, a.y * 0.5 + b.y * 0.5};
}

// Counts the points a curved piece adds (all but its first); false once past the budget.
class PointCounter {
 public:
  PointCounter(double flatness, std::size_t budget) : flatness_(flatness), budget_(budget) {}

  std::size_t count() const { return count_; }

  bool add(std::size_t points) {
    count_ += points;
    return count_ <= budget_;
  }

  bool addQuadratic(const Point& a, const Point& c, const Point& b) {
    const double ratio = (a.distance(c) + c.distance(b)) / a.distance(b);
    if (ratio > flatness_ && std::isfinite(ratio)) {
      const Point q0 = midpoint(a, c);
      const Point q1 = midpoint(c, b);
      const Point m = midpoint(q0, q1);
      return addQuadratic(a, q0, m) && addQuadratic(m, q1, b);
    }
    return add(1);
  }

  bool addCubic(const Point& a, const Point& c, const Point& d, const Point& b) {
    const double ratio = (a.distance(c) + c.distance(d) + d.distance(b)) / a.distance(b);
    if (ratio > flatness_ && std::isfinite(ratio)) {
      const Point e0 = midpoint(a, c);
      const Point e1 = midpoint(c, d);
      const Point e2 = midpoint(d, b);
      const Point g0 = midpoint(e0, e1);
      const Point g1 = midpoint(e1, e2);
      const Point m = midpoint(g0, g1);
      return addCubic(a, e0, g0, m) && addCubic(m, g1, e2, b);
    }
    return add(1);
  }

 private:
  double flatness_;
  std::size_t budget_;
  std::size_t count_ = 0;
};

bool countContour(const Contour& contour, PointCounter& counter) {
  if (!counter.add(1)) return false;  // the start
  Point from = contour.start;
  for (const Contour::Component& component : contour.components) {
    bool within = true;
    if (!component.c0) {
      within = counter.add(1);
    } else if (!component.c1) {
      // A piece with a NaN point is left out whole.
      if (!(from.isNaN() || component.c0->isNaN() || component.p.isNaN())) {
        within = counter.addQuadratic(from, *component.c0, component.p);
      }
    } else if (!(from.isNaN() || component.c0->isNaN() || component.c1->isNaN() ||
                 component.p.isNaN())) {
      within = counter.addCubic(from, *component.c0, *component.c1, component.p);
    }
    if (!within) return false;
    from = component.p;
  }
  return true;
}

}  // namespace

std::optional<std::size_t> polylinePointCount(const Path& path, double flatness,
                                              std::size_t budget) {
  PointCounter counter(flatness, budget);
  for (const Contour& contour : path.contours()) {
    if (!countContour(contour, counter)) return std::nullopt;
  }
  return counter.count();
}

void requirePolylinesWithinBudget(const Path& path, double flatness) {
  if (!polylinePointCount(path, flatness, polylinePointBudget)) {
    throw PreconditionError("flattening the path at this flatness would give more than " +
                            std::to_string(polylinePointBudget) +
                            " points; use a larger flatness");
  }
}

}  // namespace bvx
