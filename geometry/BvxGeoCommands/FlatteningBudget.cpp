// Counting the points of a flattening without making them, with the kernel's own halving,
// so that the count is what the kernel then builds; a test compares both on random curves.
#include "BvxGeoCommands/FlatteningBudget.h"

#include <cmath>
#include <string>

#include "BvxPath/CurveHalving.h"
#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

// Counts the points a curved piece adds (all but its first); false once past the budget.
class PointCounter {
 public:
  PointCounter(double flatness, std::size_t budget) : mFlatness(flatness), mBudget(budget) {}

  std::size_t count() const { return mCount; }

  bool add(std::size_t points) {
    mCount += points;
    return mCount <= mBudget;
  }

  bool addQuadratic(const Point& a, const Point& c, const Point& b) {
    return curve_halving::halveQuadratic(a, c, b, mFlatness,
                                         [this](const Point&) { return add(1); });
  }

  bool addCubic(const Point& a, const Point& c, const Point& d, const Point& b) {
    return curve_halving::halveCubic(a, c, d, b, mFlatness,
                                     [this](const Point&) { return add(1); });
  }

 private:
  double mFlatness;
  std::size_t mBudget;
  std::size_t mCount = 0;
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

void requirePolylinesWithinBudget(const Path& path, double flatness, std::string_view remedy,
                                  std::size_t budget) {
  if (!polylinePointCount(path, flatness, budget)) {
    throw PreconditionError("flattening the path would give more than " + std::to_string(budget) +
                            " points; " + std::string(remedy));
  }
}

}  // namespace bvx
