// The sweep: the boxes sorted once by their lower edge along the axis on which they overlap
// least, each then compared with the boxes still open where it begins.
#include "BvxPath/CurveBoxSweep.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bvx {

namespace {

struct BoxEdges {
  double minX;
  double minY;
  double maxX;
  double maxY;
};

BoxEdges boxEdgesOf(const Rectangle& box) {
  return {box.minX(), box.minY(), box.maxX(), box.maxY()};
}

// As the walk of a tree compares a query with a leaf: boxes that touch meet.
bool boxesMeet(const BoxEdges& a, const BoxEdges& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// The box holding both a curve's box and its widened one, whatever the rounding of the
// widening: the sweep over these misses no pair the edge test would take.
BoxEdges sweepHullOf(const BoxEdges& a, const BoxEdges& b) {
  return {std::fmin(a.minX, b.minX), std::fmin(a.minY, b.minY), std::fmax(a.maxX, b.maxX),
          std::fmax(a.maxY, b.maxY)};
}

// Whether the sweep runs along y: the boxes open at once are about their summed extent over
// the whole extent on the axis swept, and the fewer of those the fewer comparisons.
bool sweepsAlongY(const std::vector<BoxEdges>& hulls) {
  double low = hulls.front().minX;
  double high = hulls.front().maxX;
  double bottom = hulls.front().minY;
  double top = hulls.front().maxY;
  double widths = 0;
  double heights = 0;
  for (const BoxEdges& hull : hulls) {
    low = std::fmin(low, hull.minX);
    high = std::fmax(high, hull.maxX);
    bottom = std::fmin(bottom, hull.minY);
    top = std::fmax(top, hull.maxY);
    widths += hull.maxX - hull.minX;
    heights += hull.maxY - hull.minY;
  }
  // Compared as widths / (high - low) > heights / (top - bottom), without dividing by zero.
  return widths * (top - bottom) > heights * (high - low);
}

// Turns the boxes a quarter round, x for y, so that one sweep along x serves both axes.
BoxEdges transposedEdges(const BoxEdges& e) { return {e.minY, e.minX, e.maxY, e.maxX}; }

}  // namespace

bool SweptCurvePairs::canSweep(std::span<const Rectangle> boxes, double reach) {
  if (boxes.empty() || !(reach >= 0) || !std::isfinite(reach)) return false;
  return std::all_of(boxes.begin(), boxes.end(), [reach](const Rectangle& box) {
    return box.isFinite() && box.outsetBy(reach, reach).isFinite();
  });
}

SweptCurvePairs::SweptCurvePairs(std::span<const Rectangle> boxes, double reach,
                                 std::size_t maxPairs) {
  const std::size_t count = boxes.size();
  std::vector<BoxEdges> own(count);
  std::vector<BoxEdges> widened(count);
  std::vector<BoxEdges> hulls(count);
  for (std::size_t k = 0; k < count; ++k) {
    own[k] = boxEdgesOf(boxes[k]);
    widened[k] = boxEdgesOf(boxes[k].outsetBy(reach, reach));
    hulls[k] = sweepHullOf(own[k], widened[k]);
  }
  mStarts.assign(count + 1, 0);
  if (count == 0) return;
  if (sweepsAlongY(hulls))
    std::transform(hulls.begin(), hulls.end(), hulls.begin(), transposedEdges);

  // The hulls in the order of their lower edge, side by side: each is compared with those
  // after it that begin before it ends, so every pair overlapping along the axis is
  // looked at once, from the one that begins first.
  std::vector<std::pair<double, int>> order(count);
  for (std::size_t k = 0; k < count; ++k) order[k] = {hulls[k].minX, static_cast<int>(k)};
  std::sort(order.begin(), order.end());
  std::vector<BoxEdges> sorted(count);
  for (std::size_t k = 0; k < count; ++k)
    sorted[k] = hulls[static_cast<std::size_t>(order[k].second)];
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t at = 0; at < count; ++at) {
    const BoxEdges& hull = sorted[at];
    const int k = order[at].second;
    for (std::size_t later = at + 1; later < count && !(sorted[later].minX > hull.maxX); ++later) {
      const BoxEdges& other = sorted[later];
      if (other.minY > hull.maxY || hull.minY > other.maxY) continue;
      const int a = order[later].second;
      const auto i = static_cast<std::size_t>(std::min(a, k));
      const auto j = static_cast<std::size_t>(std::max(a, k));
      if (!boxesMeet(widened[i], own[j])) continue;
      if (pairs.size() == maxPairs) {
        mComplete = false;
        return;
      }
      pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
    }
  }

  for (const auto& pair : pairs) ++mStarts[static_cast<std::size_t>(pair.first) + 1];
  for (std::size_t k = 0; k < count; ++k) mStarts[k + 1] += mStarts[k];
  mPartners.resize(pairs.size());
  std::vector<std::size_t> next(mStarts.begin(), mStarts.end() - 1);
  for (const auto& [i, j] : pairs) mPartners[next[static_cast<std::size_t>(i)]++] = j;
  for (std::size_t k = 0; k < count; ++k) {
    std::sort(mPartners.begin() + static_cast<std::ptrdiff_t>(mStarts[k]),
              mPartners.begin() + static_cast<std::ptrdiff_t>(mStarts[k + 1]));
  }
}

}  // namespace bvx
