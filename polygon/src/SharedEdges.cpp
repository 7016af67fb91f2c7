// Shared edges found from the points the rings hold more than once.
#include "SharedEdges.h"

#include <bit>
#include <cstdint>
#include <vector>

#include "MergedSource.h"

namespace polygon {

namespace {

// A point of a ring: its place there.
struct Occurrence {
  Point point;
  int ring = -1;
  int index = -1;
};

std::uint64_t HashOf(const Point& p) {
  // (+ 0.0 makes -0 and 0, equal as coordinates, one key.)
  const std::uint64_t x = std::bit_cast<std::uint64_t>(p.x + 0.0);
  const std::uint64_t y = std::bit_cast<std::uint64_t>(p.y + 0.0);
  const std::uint64_t mixed = (x ^ (y * 0x9e3779b97f4a7c15ULL)) * 0xff51afd7ed558ccdULL;
  return mixed ^ (mixed >> 32);
}

}  // namespace

std::vector<SharedEdge> FindSharedEdges(const std::vector<OutputRing>& rings, const std::vector<Point>& points,
                                        const std::vector<bool>& kept, const RepeatedPoints& repeated) {
  // One end of a shared edge at least is a point two places of the sweep gave: from there
  // the edge runs on in one ring and back in the other. Those points are looked up in a
  // table, and only the few that two places of the rings hold are looked at further.
  std::vector<Occurrence> occurrences;
  for (size_t r = 0; r < rings.size(); ++r) {
    if (!kept[r]) continue;
    const Point* const ring = points.data() + rings[r].first;
    for (size_t i = 0; i < rings[r].count; ++i) {
      if (repeated.Contains(ring[i])) occurrences.push_back({ring[i], static_cast<int>(r), static_cast<int>(i)});
    }
  }
  size_t slotCount = 16;
  while (slotCount < 2 * occurrences.size()) slotCount *= 2;
  const size_t mask = slotCount - 1;
  std::vector<int> slots(slotCount, -1);
  // Per occurrence, the next of the same point (listed from the first); the first
  // occurrences of the points held more than once.
  std::vector<int> nextSame(occurrences.size(), -1);
  std::vector<int> repeatedFirsts;
  for (size_t o = 0; o < occurrences.size(); ++o) {
    const Point& p = occurrences[o].point;
    size_t slot = HashOf(p) & mask;
    while (slots[slot] >= 0 && !(occurrences[slots[slot]].point == p)) slot = (slot + 1) & mask;
    const int first = slots[slot];
    if (first < 0) {
      slots[slot] = static_cast<int>(o);
      continue;
    }
    if (nextSame[first] < 0) repeatedFirsts.push_back(first);
    nextSame[o] = nextSame[first];
    nextSame[first] = static_cast<int>(o);
  }
  std::vector<SharedEdge> shared;
  if (repeatedFirsts.empty()) return shared;
  std::vector<bool> taken(rings.size(), false);
  const auto pointAt = [&](int ring, int index) -> const Point& { return points[rings[ring].first + index]; };
  for (const int first : repeatedFirsts) {
    for (int u = first; u >= 0; u = nextSame[u]) {
      for (int v = first; v >= 0; v = nextSame[v]) {
        const Occurrence& a = occurrences[u];
        const Occurrence& b = occurrences[v];
        if (a.ring == b.ring || taken[a.ring] || taken[b.ring]) continue;
        // a runs from p on to the point after it; b into p from the point before it.
        const int n = static_cast<int>(rings[a.ring].count);
        const int m = static_cast<int>(rings[b.ring].count);
        const int before = (b.index + m - 1) % m;
        if (!(pointAt(a.ring, (a.index + 1) % n) == pointAt(b.ring, before))) continue;
        taken[a.ring] = taken[b.ring] = true;
        shared.push_back({a.ring, a.index, b.ring, before});
      }
    }
  }
  return shared;
}

void JoinAlong(const RingPoints& a, int indexA, const RingPoints& b, int indexB, std::vector<Point>& points,
               std::vector<VertexSource>& sources) {
  // a runs p -> q from indexA, b q -> p from indexB: the joined ring runs from p on round
  // b to q, then on round a back to p.
  const int n = static_cast<int>(a.points.size());
  const int m = static_cast<int>(b.points.size());
  points.clear();
  sources.clear();
  const auto take = [&](const Point& p, const VertexSource& source) {
    points.push_back(p);
    sources.push_back(source);
  };
  take(a.points[indexA], MergedSource(a.sources[indexA], b.sources[(indexB + 1) % m]));
  for (int k = 2; k < m; ++k) take(b.points[(indexB + k) % m], b.sources[(indexB + k) % m]);
  take(b.points[indexB], MergedSource(b.sources[indexB], a.sources[(indexA + 1) % n]));
  for (int k = 2; k < n; ++k) take(a.points[(indexA + k) % n], a.sources[(indexA + k) % n]);
}

}  // namespace polygon
