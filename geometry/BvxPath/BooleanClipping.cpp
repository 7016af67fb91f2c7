// Clipping: the contours of one path (open or closed) cut where they cross another path's
// outline, keeping the pieces that lie inside its area (or outside it, inverted). Pieces
// are kept as they are: neither joined nor closed.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/BooleanRoute.h"
#include "BvxPath/Containment.h"
#include "BvxPath/CrossingGraph.h"
#include "BvxPath/OperandScale.h"
#include "BvxPath/WorkLimit.h"

namespace bvx {

namespace {

// The crossings grouped by the index of the contour they cut, each group in crossing order:
// a stable counting sort, so that a path of many contours is not scanned once per contour.
class CrossingsByContour {
 public:
  CrossingsByContour(const std::vector<Path::ContourIntersection>& crossings,
                     std::size_t contourCount)
      : mFirst(contourCount + 1, 0), mOrdered(crossings.size()) {
    for (const Path::ContourIntersection& crossing : crossings) ++mFirst[slot(crossing) + 1];
    for (std::size_t i = 0; i < contourCount; ++i) mFirst[i + 1] += mFirst[i];
    std::vector<std::size_t> next(mFirst.begin(), mFirst.end() - 1);
    for (const Path::ContourIntersection& crossing : crossings) {
      mOrdered[next[slot(crossing)]++] = &crossing;
    }
  }

  std::span<const Path::ContourIntersection* const> of(std::size_t contour) const {
    return std::span(mOrdered).subspan(mFirst[contour], mFirst[contour + 1] - mFirst[contour]);
  }

 private:
  static std::size_t slot(const Path::ContourIntersection& crossing) {
    return static_cast<std::size_t>(crossing.contourIndex);
  }

  // mFirst[i] is where contour i's crossings start in mOrdered; mFirst[count] is the end.
  std::vector<std::size_t> mFirst;
  std::vector<const Path::ContourIntersection*> mOrdered;
};

// Every curve counted is in memory, so that its product with a curve allowance fits.
std::size_t curveCount(const Path& path, const Path& clipPath) {
  std::size_t count = 0;
  for (const Path* operand : {&path, &clipPath}) {
    for (const Contour& contour : operand->contours()) count += contour.components.size();
  }
  return count;
}

Path clippedAsGiven(const Path& path, const Path& clipPath, bool inverted,
                    std::optional<double> absoluteTolerance) {
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({path, clipPath});
  if (!path.bounds()
           .outsetBy(tolerance, tolerance)
           .overlaps(clipPath.bounds().outsetBy(tolerance, tolerance))) {
    noteRoute(BooleanRoute::clipApart);
    return inverted ? path : Path();
  }
  noteRoute(BooleanRoute::clipCut);
  const std::vector<Path::ContourIntersection> crossings =
      path.intersections(clipPath, nullptr, tolerance);
  const Containment wanted = inverted ? Containment::outside : Containment::inside;

  const CrossingsByContour byContour(crossings, path.contours().size());
  std::vector<Contour> kept;
  std::vector<double> cuts;
  for (std::size_t i = 0; i < path.contours().size(); ++i) {
    cuts.clear();
    for (const Path::ContourIntersection* crossing : byContour.of(i)) {
      // A false report would split a piece for nothing.
      if (crossingPointsAgree(
              path.contours()[i], crossing->t,
              clipPath.contours()[static_cast<std::size_t>(crossing->otherContourIndex)],
              crossing->u, tolerance)) {
        cuts.push_back(crossing->t);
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
  const WorkLimit limit(curveCount(path, clipPath) * WorkLimit::clippedCurveAllowance);
  if (scale.isIdentity()) return clippedAsGiven(path, clipPath, inverted, absoluteTolerance);
  noteRoute(BooleanRoute::rescaledOperands);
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
