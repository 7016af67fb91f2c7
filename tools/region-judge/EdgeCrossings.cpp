// The crossing search: edges sorted by their left x; an edge is tested against those seen
// before it whose right x lies beyond its left x (the others are dropped from the list
// for good, since later edges start further right still).
#include "EdgeCrossings.h"

#include <algorithm>
#include <numeric>

namespace region_judge {

void AppendSweptEdges(const Rings& rings, int set, std::vector<SweptEdge>& edges) {
  for (const Ring& ring : rings) {
    const std::vector<Point>& p = ring.points;
    for (size_t i = 0; i < p.size(); ++i) {
      const Point& from = p[i];
      const Point& to = p[(i + 1) % p.size()];
      if (from.x == to.x) continue;
      if (from.x < to.x) {
        edges.push_back(SweptEdge{from, to, set, +1});
      } else {
        edges.push_back(SweptEdge{to, from, set, -1});
      }
    }
  }
}

bool CrossProperly(const SweptEdge& e, const SweptEdge& f) {
  const int a = Orientation(e.left, e.right, f.left);
  const int b = Orientation(e.left, e.right, f.right);
  if (a * b >= 0) return false;
  const int c = Orientation(f.left, f.right, e.left);
  const int d = Orientation(f.left, f.right, e.right);
  return c * d < 0;
}

bool OnOneLine(const SweptEdge& e, const SweptEdge& f) {
  return Orientation(e.left, e.right, f.left) == 0 && Orientation(e.left, e.right, f.right) == 0;
}

std::vector<EdgeCrossing> FindProperCrossings(const std::vector<SweptEdge>& edges) {
  std::vector<uint32_t> byLeft(edges.size());
  std::iota(byLeft.begin(), byLeft.end(), 0u);
  std::sort(byLeft.begin(), byLeft.end(), [&](uint32_t a, uint32_t b) { return edges[a].left.x < edges[b].left.x; });
  std::vector<EdgeCrossing> crossings;
  std::vector<uint32_t> open;
  for (const uint32_t i : byLeft) {
    const SweptEdge& e = edges[i];
    const double eLow = std::min(e.left.y, e.right.y), eHigh = std::max(e.left.y, e.right.y);
    size_t kept = 0;
    for (const uint32_t j : open) {
      const SweptEdge& f = edges[j];
      // An edge ending where this one starts can only touch it there.
      if (f.right.x <= e.left.x) continue;
      open[kept++] = j;
      if (std::max(f.left.y, f.right.y) < eLow || std::min(f.left.y, f.right.y) > eHigh) continue;
      if (!CrossProperly(f, e)) continue;
      const uint32_t first = std::min(i, j), second = std::max(i, j);
      const SweptEdge& a = edges[first];
      const SweptEdge& b = edges[second];
      const CrossingAbscissa x = BoundedCrossingX(a.left, a.right, b.left, b.right);
      crossings.push_back(EdgeCrossing{first, second, x, CrossingStandIn(a.left, a.right, b.left, b.right, x)});
    }
    open.resize(kept);
    open.push_back(i);
  }
  return crossings;
}

}  // namespace region_judge
