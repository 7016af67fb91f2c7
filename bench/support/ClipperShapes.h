// Our polylines as Clipper's integer polygons, for the benchmarks that take Clipper on
// flattened input as their reference.
#pragma once

#include <clipper.hpp>

#include <cmath>
#include <utility>
#include <vector>

#include "BvxPrimitive/Point.h"

namespace bvx::bench {

// Each coordinate times the scale, rounded: Clipper works on integers.
inline ClipperLib::Paths clipperPolygons(const std::vector<std::vector<Point>>& polylines,
                                         double scale) {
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

}  // namespace bvx::bench
