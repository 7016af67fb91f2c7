// Our polylines as Clipper's integer polygons, and flattening to a stated deviation, for
// the benchmarks that take Clipper on flattened input as their reference.
#pragma once

#include <clipper.hpp>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "BvxPath/Path.h"
#include "BvxPrimitive/Point.h"

namespace bvx::bench {

// Each coordinate times the scale, rounded: Clipper works on integers.
inline ClipperLib::Paths clipperPolygons(const std::vector<std::vector<Point>>& polylines, double scale) {
  ClipperLib::Paths polygons;
  for (const std::vector<Point>& polyline : polylines) {
    ClipperLib::Path polygon;
    for (const Point& p : polyline) {
      polygon.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
                           static_cast<ClipperLib::cInt>(std::llround(p.y * scale)));
    }
    polygons.push_back(std::move(polygon));
  }
  return polygons;
}

// The path's contours flattened so that no polygon strays further than `deviation` from
// its curves: each curve is halved until its control points lie within the deviation of
// its chord (a curve lies in the hull of its control points).
inline std::vector<std::vector<Point>> polylinesWithin(const Path& path, double deviation) {
  std::vector<std::vector<Point>> polylines;
  for (const Contour& contour : path.contours()) {
    std::vector<Point> polyline{contour.start};
    std::vector<Curve> pending;
    for (const Curve& curve : contour.curves()) {
      pending.push_back(curve);
      while (!pending.empty()) {
        const Curve piece = pending.back();
        pending.pop_back();
        const double chord = piece.p0.distance(piece.p1);
        const auto off = [&](const std::optional<Point>& control) {
          if (!control || chord == 0) return control ? piece.p0.distance(*control) : 0.0;
          return std::fabs((piece.p1.x - piece.p0.x) * (control->y - piece.p0.y) -
                           (piece.p1.y - piece.p0.y) * (control->x - piece.p0.x)) /
                 chord;
        };
        if (std::fmax(off(piece.c0), off(piece.c0 ? piece.c1 : std::nullopt)) <= deviation) {
          polyline.push_back(piece.p1);
          continue;
        }
        const auto [first, second] = piece.split(0.5);
        pending.push_back(second);
        pending.push_back(first);
      }
    }
    polylines.push_back(std::move(polyline));
  }
  return polylines;
}

}  // namespace bvx::bench
