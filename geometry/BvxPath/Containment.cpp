// Containment queries: the tolerance band around a path's boundary, the containment grid,
// the enclosure tree of a path's contours and the overlap tests of paths.
#include "BvxPath/Containment.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <utility>

#include "BvxPath/EnclosureForest.h"
#include "BvxPath/OverlapCandidates.h"
#include "BvxPath/SweptOverlapCandidates.h"
#include "BvxPath/WorkLimit.h"
#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

// Crossings of the grid's row lines are searched at this tolerance rather than the path's
// own, so that only true crossings of edges count.
constexpr double rowLineTolerance = 0x1p-26;
// Depths are counted up to this many steps; a deeper chain reports this.
constexpr int maximumDepth = 1'000'000;

// Ascending left edges; a NaN edge sorts after every number so that the order stays a
// strict weak ordering.
bool leftOf(double a, double b) {
  if (std::isnan(a)) return false;
  return std::isnan(b) || a < b;
}

bool isInside(long winding, bool ignoreWinding) {
  return ignoreWinding ? std::labs(winding) % 2 == 1 : winding != 0;
}

// The crossings of one row line with the closed contours, by position along the line,
// with the sum of the windings from each crossing to the end of the line.
class RowCrossings {
 public:
  RowCrossings(const Path& path, const Curve& line, const Path::Hierarchy& hierarchy) {
    std::vector<std::pair<double, int>> crossings;
    for (const Path::DirectedIntersection& crossing :
         path.directedIntersections(line, &hierarchy, rowLineTolerance)) {
      const Contour& contour = path.contours()[static_cast<std::size_t>(crossing.contourIndex)];
      if (contour.isClosed() && !std::isnan(crossing.u)) {
        crossings.emplace_back(crossing.u, crossing.winding);
      }
    }
    std::sort(crossings.begin(), crossings.end());
    mPositions.reserve(crossings.size());
    mWindingsFrom.assign(crossings.size() + 1, 0);
    for (const auto& [u, winding] : crossings) mPositions.push_back(u);
    for (std::size_t k = crossings.size(); k-- > 0;) {
      mWindingsFrom[k] = mWindingsFrom[k + 1] + crossings[k].second;
    }
  }

  // The sum over the crossings at or beyond position s; none before the line's start.
  long windingFrom(double s) const {
    if (!(s >= 0)) return 0;
    const auto first = std::lower_bound(mPositions.begin(), mPositions.end(), s);
    return mWindingsFrom[static_cast<std::size_t>(first - mPositions.begin())];
  }

 private:
  std::vector<double> mPositions;
  std::vector<long> mWindingsFrom;
};

}  // namespace

std::string_view rawValue(Containment containment) {
  switch (containment) {
    case Containment::on: return "on";
    case Containment::inside: return "inside";
    case Containment::outside: return "outside";
  }
  return {};
}

std::optional<Containment> containmentFromRawValue(std::string_view text) {
  for (Containment containment : allContainments) {
    if (rawValue(containment) == text) return containment;
  }
  return std::nullopt;
}

Containment containment(const Path& path, const Point& point, bool ignoreWinding,
                        const Path::Hierarchy* hierarchy, std::optional<double> absoluteTolerance) {
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({path});
  if (path.isEmpty() || !path.bounds().outsetBy(tolerance, tolerance).contains(point)) {
    return Containment::outside;
  }
  for (const Contour& contour : path.contours()) {
    if (tolerance > contour.distance(point, tolerance * 0.5)) return Containment::on;
  }
  return path.contains(point, ignoreWinding, hierarchy) ? Containment::inside
                                                        : Containment::outside;
}

std::vector<std::vector<Containment>> containmentGrid(const Path& path, const Rectangle& in,
                                                      int columns, int rows, bool ignoreWinding,
                                                      const Path::Hierarchy* hierarchy) {
  if (columns < 0 || rows < 0) {
    throw PreconditionError(
        "a containment grid needs a column and row count of zero or more, not " +
        std::to_string(columns) + " by " + std::to_string(rows));
  }
  std::optional<Path::Hierarchy> built;
  if (hierarchy == nullptr) hierarchy = &built.emplace(path.boundingHierarchy());

  const double cellWidth = in.width() / columns;
  const double cellHeight = in.height() / rows;
  const Rectangle& b = path.bounds();
  const double x0 = b.minX() - 0.1 * b.width() - 1;
  const double x1 = b.maxX() + 0.1 * b.width() + 1;

  std::vector<std::vector<Containment>> grid(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    const double y = in.minY() + (r + 0.5) * cellHeight;
    const RowCrossings crossings(path, Curve(Point(x0, y), Point(x1, y)), *hierarchy);
    std::vector<Containment>& row = grid[static_cast<std::size_t>(r)];
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      const double x = in.minX() + (c + 0.5) * cellWidth;
      const long winding = crossings.windingFrom((x - x0) / (x1 - x0));
      row.push_back(isInside(winding, ignoreWinding) ? Containment::inside : Containment::outside);
    }
  }
  return grid;
}

std::map<int, std::set<int>> enclosedContours(const Path& path) {
  const std::vector<Contour>& contours = path.contours();
  std::vector<int> order(contours.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> leftEdges;
  leftEdges.reserve(contours.size());
  for (const Contour& contour : contours) leftEdges.push_back(contour.bounds().minX());
  std::stable_sort(order.begin(), order.end(), [&leftEdges](int a, int b) {
    return leftOf(leftEdges[static_cast<std::size_t>(a)], leftEdges[static_cast<std::size_t>(b)]);
  });

  EnclosureForest forest(contours);
  for (int index : order) forest.place(index);
  return forest.enclosed();
}

std::vector<std::optional<int>> enclosingContours(const Path& path) {
  std::vector<std::optional<int>> encloser(path.contours().size());
  for (const auto& [index, children] : enclosedContours(path)) {
    for (int child : children) encloser[static_cast<std::size_t>(child)] = index;
  }
  return encloser;
}

std::vector<int> enclosedContourDepths(const Path& path) {
  const std::vector<std::optional<int>> encloser = enclosingContours(path);
  std::vector<int> depths;
  depths.reserve(encloser.size());
  for (std::optional<int> above : encloser) {
    int depth = 0;
    while (above && depth < maximumDepth) {
      ++depth;
      above = encloser[static_cast<std::size_t>(*above)];
    }
    depths.push_back(depth);
  }
  return depths;
}

std::vector<int> boundaryContours(const Path& path) {
  const std::vector<std::optional<int>> encloser = enclosingContours(path);
  std::vector<int> outermost;
  for (std::size_t i = 0; i < encloser.size(); ++i) {
    if (!encloser[i]) outermost.push_back(static_cast<int>(i));
  }
  return outermost;
}

bool overlaps(const Path& self, const Path& other, const Path::Hierarchy* selfHierarchy,
              const Path::Hierarchy* otherHierarchy, std::optional<double> absoluteTolerance) {
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({self});
  const Rectangle selfReach = self.bounds().outsetBy(tolerance, tolerance);
  if (!selfReach.overlaps(other.bounds().outsetBy(tolerance, tolerance))) return false;

  const auto anyStartInside = [](const Path& starts, const Path& area,
                                 const Path::Hierarchy* hierarchy) {
    return std::any_of(
        starts.contours().begin(), starts.contours().end(),
        [&](const Contour& contour) { return area.contains(contour.start, false, hierarchy); });
  };
  if (anyStartInside(other, self, selfHierarchy)) return true;
  if (anyStartInside(self, other, otherHierarchy)) return true;
  return otherHierarchy != nullptr ? self.intersects(other, otherHierarchy, tolerance)
                                   : other.intersects(self, selfHierarchy, tolerance);
}

namespace {

// The pairs tested, and the work limit widened by what testing each costs: each brings
// what testing an ordinary pair costs; pairs of long outlines that cross each other many
// times spend what the others leave.
template <class ForEachPair>
void testOverlappingPairs(std::span<const Path> paths, std::size_t count,
                          const ForEachPair& forEachPair, const PairVisitor& visit) {
  const std::size_t allowance =
      count > std::numeric_limits<std::size_t>::max() / WorkLimit::overlapTestAllowance
          ? std::numeric_limits<std::size_t>::max()
          : count * WorkLimit::overlapTestAllowance;
  const WorkLimit limit(allowance);
  forEachPair([&](std::size_t i, std::size_t j) {
    if (overlaps(paths[i], paths[j])) visit(i, j);
    return true;
  });
}

}  // namespace

void forEachOverlappingPair(std::span<const Path> paths, const PairVisitor& visit) {
  const OverlapCandidates boxes(paths);
  // While the pairs whose boxes meet are not many more than the curves, they are tested
  // as they are; beyond, most of them are likely apart, as thousands of long parallel
  // strips are, and a sweep of the outlines finds the few that come near.
  std::size_t curves = 0;
  for (const Path& path : paths) {
    for (const Contour& contour : path.contours()) curves += contour.components.size() + 1;
  }
  std::size_t count = 0;
  boxes.forEach([&count, curves](std::size_t, std::size_t) { return ++count <= curves; });
  if (count > curves) {
    if (const auto swept = sweptOverlapCandidates(paths, boxes)) {
      testOverlappingPairs(
          paths, swept->size(),
          [&swept](const auto& test) {
            for (const auto& [i, j] : *swept) test(i, j);
          },
          visit);
      return;
    }
    count = 0;
    boxes.forEach([&count](std::size_t, std::size_t) {
      ++count;
      return true;
    });
  }
  testOverlappingPairs(
      paths, count, [&boxes](const auto& test) { boxes.forEach(test); }, visit);
}

std::vector<std::pair<std::size_t, std::size_t>> overlappingPairs(std::span<const Path> paths) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  forEachOverlappingPair(paths,
                         [&pairs](std::size_t i, std::size_t j) { pairs.emplace_back(i, j); });
  return pairs;
}

}  // namespace bvx
