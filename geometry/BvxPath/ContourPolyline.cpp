// Flattening a contour into one polyline: each curve flattened on its own, chained so
// that every junction point is listed once.
#include "BvxPath/Contour.h"

namespace bvx {

namespace {

constexpr double defaultFlatness = 1.0001;

void appendAllButFirst(std::vector<Point>& polyline, const std::vector<Point>& piece) {
  if (piece.size() > 1) polyline.insert(polyline.end(), piece.begin() + 1, piece.end());
}

}  // namespace

std::vector<Point> Contour::polyline(std::optional<double> flatness) const {
  const double f = flatness.value_or(defaultFlatness);
  std::vector<Point> polyline{start};
  Point from = start;
  for (const Component& component : components) {
    if (!component.c0) {
      polyline.push_back(component.p);
    } else if (!component.c1) {
      appendAllButFirst(polyline,
                        Curve::quadraticCurvePolyline(from, *component.c0, component.p, f));
    } else {
      appendAllButFirst(
          polyline, Curve::cubicCurvePolyline(from, *component.c0, *component.c1, component.p, f));
    }
    from = component.p;
  }
  return polyline;
}

}  // namespace bvx
