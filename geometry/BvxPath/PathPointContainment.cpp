// Whether a point lies inside a path: the winding number around the point, counted along
// a ray that leaves the point through the widest angular gap between the path's vertices,
// so that it passes as far from every vertex as it can and crosses edges cleanly.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "BvxPath/Path.h"

namespace bvx {

namespace {

constexpr double quarterTurn = 1.5707963267948966;
// Crossings are searched at this tolerance rather than the path's own: the ray aims
// between vertices, so only true crossings of edges should count.
constexpr double rayTolerance = 0x1p-26;

// The direction angle of the ray: the middle of the first widest gap between the sorted
// directions towards the vertices (the gap that wraps around is not considered).
double rayAngle(const Path& path, const Point& point) {
  // The vertices of each contour's connection polygon: its start, each component's end and,
  // unless the last end is the start, the start again. They are visited in place, since a
  // clipping asks this once for each of its pieces.
  std::size_t vertexCount = 0;
  for (const Contour& contour : path.contours()) vertexCount += contour.components.size() + 2;
  std::vector<double> angles;
  angles.reserve(vertexCount);
  const auto add = [&](const Point& vertex) {
    const double angle = Vector(point, vertex).direction();
    // A NaN vertex has no direction; it would also break the ordering of the sort.
    if (!std::isnan(angle)) angles.push_back(angle);
  };
  for (const Contour& contour : path.contours()) {
    add(contour.start);
    for (const Contour::Component& component : contour.components) add(component.p);
    const Point& last = contour.components.empty() ? contour.start : contour.components.back().p;
    if (last != contour.start) add(contour.start);
  }
  if (angles.empty()) return quarterTurn;
  std::stable_sort(angles.begin(), angles.end());
  double ray = angles.front() + quarterTurn;
  double widestGap = 0;
  for (std::size_t k = 1; k < angles.size(); ++k) {
    const double gap = angles[k] - angles[k - 1];
    if (gap > widestGap) {
      ray = (angles[k - 1] + angles[k]) * 0.5;
      widestGap = gap;
    }
  }
  return ray;
}

}  // namespace

bool Path::contains(const Point& point, bool ignoreWinding, const Hierarchy* hierarchy) const {
  if (mContours.empty() || !mBounds.contains(point)) return false;
  const double angle = rayAngle(*this, point);
  const double length = 2 * mBounds.maxDimension() + 1;
  const Curve ray(point, point.offsetBy(std::cos(angle) * length, std::sin(angle) * length));
  long winding = 0;
  for (const DirectedIntersection& crossing : directedIntersections(ray, hierarchy, rayTolerance)) {
    // Open contours bound nothing.
    if (mContours[static_cast<std::size_t>(crossing.contourIndex)].isClosed()) {
      winding += crossing.winding;
    }
  }
  return ignoreWinding ? std::labs(winding) % 2 == 1 : winding != 0;
}

}  // namespace bvx
