// The candidates of the sweep, of the contours inside other paths' bounds, and of the
// paths no sweep can place, joined and kept to those whose boxes meet.
#include "BvxPath/SweptOverlapCandidates.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BvxPath/OutlinePieces.h"
#include "BvxPath/PieceSweep.h"

namespace bvx {

namespace {

// Tolerances each outline reaches: twice the four within which the outline searches
// report a meeting.
constexpr double outlineToleranceReach = 8;
// Ulps of the largest coordinate added, for paths so small against their distance from
// the origin that their tolerance is below the spacing of the numbers there.
constexpr double outlineRoundingReach = 32 * std::numeric_limits<double>::epsilon();

using PathPair = std::pair<std::size_t, std::size_t>;

PathPair orderedPair(std::size_t i, std::size_t j) {
  return i < j ? PathPair{i, j} : PathPair{j, i};
}

std::vector<double> outlineReaches(std::span<const Path> paths, const OverlapCandidates& boxes) {
  std::vector<double> reaches(paths.size(), std::numeric_limits<double>::quiet_NaN());
  for (std::size_t k = 0; k < paths.size(); ++k) {
    if (paths[k].isEmpty()) continue;
    const Rectangle& b = paths[k].bounds();
    const double magnitude = std::max(
        {std::fabs(b.minX()), std::fabs(b.minY()), std::fabs(b.maxX()), std::fabs(b.maxY())});
    reaches[k] = outlineToleranceReach * Path::intersectionDefaultTolerance({paths[k]}) +
                 outlineRoundingReach * magnitude;
  }
  // A path whose widened box is not finite is tested with every other.
  for (const std::size_t k : boxes.unbounded())
    reaches[k] = std::numeric_limits<double>::quiet_NaN();
  return reaches;
}

}  // namespace

std::optional<std::vector<PathPair>> sweptOverlapCandidates(std::span<const Path> paths,
                                                            const OverlapCandidates& boxes) {
  const OutlinePieces cut = outlinePieces(paths, outlineReaches(paths, boxes));
  const auto near = nearPiecePairs(cut.pieces);
  if (!near) return std::nullopt;
  std::vector<PathPair> pairs(near->begin(), near->end());

  std::vector<std::size_t> unplaced = cut.unplaced;
  for (std::size_t j = 0; j < paths.size(); ++j) {
    if (paths[j].isEmpty() || std::binary_search(cut.unplaced.begin(), cut.unplaced.end(), j)) {
      continue;
    }
    for (const Contour& contour : paths[j].contours()) {
      const Rectangle b = contour.bounds();
      if (!b.isFinite()) {
        unplaced.push_back(j);
        break;
      }
      boxes.forEachHolding({b.minX(), b.minY(), b.maxX(), b.maxY()}, [&](std::size_t i) {
        if (i != j) pairs.push_back(orderedPair(i, j));
      });
    }
  }
  for (const std::size_t u : unplaced) {
    for (std::size_t k = 0; k < paths.size(); ++k) {
      if (k != u && !paths[k].isEmpty()) pairs.push_back(orderedPair(k, u));
    }
  }

  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  std::erase_if(pairs,
                [&boxes](const PathPair& pair) { return !boxes.mayMeet(pair.first, pair.second); });
  return pairs;
}

}  // namespace bvx
