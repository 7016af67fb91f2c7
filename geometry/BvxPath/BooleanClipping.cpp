// Clipping: the contours of one path (open or closed) cut where they cross another path's
// outline, keeping the pieces that lie inside its area (or outside it, inverted). Pieces
// are kept as they are: neither joined nor closed.
#include <algorithm>
#include <utility>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/Containment.h"
#include "BvxPath/CrossingGraph.h"
#include "BvxPath/OperandScale.h"
#include "BvxPath/WorkLimit.h"

namespace bvx {

namespace {

Path clippedAsGiven(const Path& path, const Path& clipPath, bool inverted,
                    std::optional<double> absoluteTolerance) {
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({path, clipPath});
  if (!path.bounds()
           .outsetBy(tolerance, tolerance)
           .overlaps(clipPath.bounds().outsetBy(tolerance, tolerance))) {
    return inverted ? path : Path();
  }
  const std::vector<Path::ContourIntersection> crossings =
      path.intersections(clipPath, nullptr, tolerance);
  const Containment wanted = inverted ? Containment::outside : Containment::inside;

  std::vector<Contour> kept;
  for (std::size_t i = 0; i < path.contours().size(); ++i) {
    std::vector<double> cuts;
    for (const Path::ContourIntersection& crossing : crossings) {
      // A false report would split a piece for nothing.
      if (crossing.contourIndex == static_cast<int>(i) &&
          crossingPointsAgree(
              path.contours()[i], crossing.t,
              clipPath.contours()[static_cast<std::size_t>(crossing.otherContourIndex)], crossing.u,
              tolerance)) {
        cuts.push_back(crossing.t);
      }
    }
    for (Contour::SplitSegment& piece : path.contours()[i].split(cuts)) {
      const Contour::Curves curves = piece.segment.curves();
      // The midpoints are tried in order only until one lies where wanted.
      const bool keep = std::any_of(curves.begin(), curves.end(), [&](const Curve& curve) {
        return containment(clipPath, curve.value(0.5), false) == wanted;
      });
      if (keep) kept.push_back(std::move(piece.segment));
    }
  }
  return Path(std::move(kept));
}

}  // namespace

Path clipped(const Path& path, const Path& clipPath, bool inverted,
             std::optional<double> absoluteTolerance) {
  const OperandScale scale(path, std::span<const Path>(&clipPath, 1), absoluteTolerance);
  const WorkLimit limit;
  if (scale.isIdentity()) return clippedAsGiven(path, clipPath, inverted, absoluteTolerance);
  return scale.up(clippedAsGiven(scale.down(path), scale.down(clipPath), inverted,
                                 scale.down(absoluteTolerance)));
}

Path clip(const Path& self, const Path& path, bool inverted,
          std::optional<double> absoluteTolerance) {
  return clipped(path, self, inverted, absoluteTolerance);
}

Path clip(const Path& self, std::span<const Path> paths, bool inverted,
          std::optional<double> absoluteTolerance) {
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance(paths);
  std::vector<Path> results;
  results.reserve(paths.size());
  for (const Path& path : paths) results.push_back(clipped(path, self, inverted, tolerance));
  return Path::fromPaths(std::move(results));
}

}  // namespace bvx
