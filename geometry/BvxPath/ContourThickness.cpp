// The sliver and speck test of the area operations' answers (see ContourThickness.h).
#include "BvxPath/ContourThickness.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "BvxPath/CrossingGraph.h"
#include "BvxPath/LaidOutCurveHierarchy.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Probes along each curve, at every eighth of it from its middle out: a sliver between two
// curves is thickest somewhere along them, most often near their middles, and a square a
// little wider than the width only holds the disc at its middle.
constexpr int probesPerCurve = 7;
// Contours of more curves than this are searched through their hierarchy, so that the
// probes cost the curves near them, not every curve.
constexpr std::size_t curvesSearchedInTurn = 16;

// The curves of the contour within `limit` of a point, nearest first found: the distance to
// the nearest, or a number above `limit` when none is that near.
class NearCurves {
 public:
  NearCurves(const Contour& contour, double searchTolerance)
      : mContour(contour), mSearchTolerance(searchTolerance) {
    if (contour.components.size() > curvesSearchedInTurn) {
      mTree = LaidOutCurveHierarchy::of(contour);
    }
  }

  double distance(const Point& point, double limit) const {
    double nearest = plusInfinity;
    const auto measure = [&](int curve) {
      nearest = std::fmin(
          nearest, boundedCurveDistance(mContour.curve(curve), point, limit, mSearchTolerance));
    };
    if (!mTree) {
      for (int k = 0; k < mContour.curveCount(); ++k) measure(k);
    } else {
      mTree->visitLeaves(Rectangle(point.x - limit, point.y - limit, 2 * limit, 2 * limit),
                         measure);
    }
    return nearest;
  }

 private:
  const Contour& mContour;
  std::optional<LaidOutCurveHierarchy> mTree;
  double mSearchTolerance;
};

}  // namespace

bool isNowhereThickerThan(const Contour& contour, double width, double signedArea) {
  if (contour.components.empty() || !(std::fabs(signedArea) > 0)) return true;
  const double radius = 0.5 * width;
  if (!(std::fabs(signedArea) > std::numbers::pi * radius * radius)) return true;
  // Seen with the y axis up, the inside lies to the right of the direction of travel where
  // the signed area is positive, to the left where it is negative.
  const double side = signedArea > 0 ? 1 : -1;
  // A probe beside a part thicker than the width lies half the width from the near side
  // and further from every other: measured with a little room for the rounding of both.
  const double thinnerThan = 0.999 * radius;
  const NearCurves near(contour, 0.01 * radius);
  for (const Curve& curve : contour.curves()) {
    for (int k = 0; k < probesPerCurve; ++k) {
      // 1/2, then 3/8 and 5/8, 1/4 and 3/4, 1/8 and 7/8.
      const int eighths = 4 + ((k + 1) / 2) * (k % 2 == 1 ? -1 : 1);
      const double t = eighths / 8.0;
      const Vector tangent = curve.tangentVector(t);
      const double speed = tangent.magnitude();
      if (!(speed > 0 && speed < plusInfinity)) continue;
      const Point at = curve.value(t);
      const double step = side * radius / speed;
      const Point probe(at.x + step * tangent.y, at.y - step * tangent.x);
      if (!(near.distance(probe, thinnerThan) <= thinnerThan)) return false;
    }
  }
  return true;
}

}  // namespace bvx
