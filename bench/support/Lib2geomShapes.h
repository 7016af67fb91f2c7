// Our shapes as lib2geom's, and our halving rule for flattening run on lib2geom's Bezier
// type, for the benchmarks that take lib2geom as their reference. lib2geom has no
// flattening of its own: what the flattening benchmarks compare is one rule on two curve
// types, not two libraries.
#pragma once

#include <2geom/bezier-curve.h>
#include <2geom/path.h>
#include <2geom/pathvector.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Path.h"

namespace bvx::bench {

inline Geom::Point geom(const Point& p) { return {p.x, p.y}; }

// The contour closed, its curves as cubics.
inline Geom::Path referencePath(const Contour& contour) {
  Geom::Path path(geom(contour.start));
  for (const Contour::Component& component : contour.components) {
    path.appendNew<Geom::CubicBezier>(geom(*component.c0), geom(*component.c1), geom(component.p));
  }
  path.close(true);
  return path;
}

inline Geom::PathVector referencePaths(const Path& path) {
  Geom::PathVector result;
  for (const Contour& contour : path.contours()) result.push_back(referencePath(contour));
  return result;
}

// Our halving rule (halve while control polygon / chord exceeds the flatness) on lib2geom's
// de Casteljau split. Appends the end points of the pieces.
inline void halvingRuleOnLib2geom(const Geom::CubicBezier& curve, double flatness, std::vector<Geom::Point>& points) {
  const double polygon =
      Geom::distance(curve[0], curve[1]) + Geom::distance(curve[1], curve[2]) + Geom::distance(curve[2], curve[3]);
  const double ratio = polygon / Geom::distance(curve[0], curve[3]);
  if (ratio > flatness && std::isfinite(ratio)) {
    const auto halves = curve.subdivide(0.5);
    halvingRuleOnLib2geom(halves.first, flatness, points);
    halvingRuleOnLib2geom(halves.second, flatness, points);
    return;
  }
  points.push_back(curve[3]);
}

// The number of points of the path's polyline by our halving rule on lib2geom's curves.
inline std::size_t halvingRuleOnLib2geom(const Geom::Path& path, double flatness) {
  std::vector<Geom::Point> polyline{path.initialPoint()};
  for (const Geom::Curve& segment : path) {
    if (const auto* cubic = dynamic_cast<const Geom::CubicBezier*>(&segment)) {
      halvingRuleOnLib2geom(*cubic, flatness, polyline);
    } else {
      polyline.push_back(segment.finalPoint());  // the closing line
    }
  }
  return polyline.size();
}

}  // namespace bvx::bench
