// Linking the union's outline pieces through their vertices gives the links that sorting
// all their ends gives, on outlines built to meet the common place (one piece arriving,
// the next leaving at a vertex of its own) and every other kind: several vertices at one
// place, contours turning back, ends whose vertex holds no left end, slots holding stale
// numbers, and pieces out of the order of their left ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory_resource>
#include <random>
#include <vector>

#include "OutlineLinks.h"

namespace {

struct TestOutline {
  std::vector<Place> from, to;
  std::vector<uintptr_t> fromVertex, toVertex;
  std::vector<int32_t> slots;  // by vertex

  size_t size() const { return from.size(); }
  const Place& From(size_t i) const { return from[i]; }
  const Place& To(size_t i) const { return to[i]; }
  uintptr_t FromVertex(size_t i) const { return fromVertex[i]; }
  uintptr_t ToVertex(size_t i) const { return toVertex[i]; }
  int32_t& Slot(uintptr_t vertex) { return slots[vertex]; }
};

// Closed chains through random points of a small grid (so that places are shared), each
// point a vertex of its own, cut into pieces; pieces are then listed by their left ends
// (ties in any order), or, now and then, in no order at all.
TestOutline RandomOutline(std::mt19937& random, size_t chains, size_t longest, int grid) {
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  TestOutline made;
  struct Piece {
    Place from, to;
    uintptr_t fromVertex, toVertex;
  };
  std::vector<Piece> pieces;
  uintptr_t vertices = 0;
  for (size_t c = 0; c < chains; ++c) {
    const size_t count = 2 + pick(longest);
    std::vector<Place> points;
    std::vector<uintptr_t> ids;
    const size_t side = static_cast<size_t>(grid);
    for (size_t k = 0; k < count; ++k) {
      points.push_back({static_cast<double>(pick(side)), static_cast<double>(pick(side))});
      ids.push_back(vertices++);
    }
    for (size_t k = 0; k < count; ++k) {
      const size_t next = (k + 1) % count;
      if (points[k] == points[next]) continue;
      // Now and then an end keeps another vertex (a piece merged with one of another
      // contour), which no other end shares.
      const uintptr_t toVertex = pick(8) == 0 ? vertices++ : ids[next];
      pieces.push_back({points[k], points[next], ids[k], toVertex});
    }
  }
  std::shuffle(pieces.begin(), pieces.end(), random);
  auto leftOf = [](const Piece& p) { return p.from < p.to ? p.from : p.to; };
  if (pick(10) != 0) {
    std::stable_sort(pieces.begin(), pieces.end(),
                     [&](const Piece& a, const Piece& b) { return leftOf(a) < leftOf(b); });
  }
  for (const Piece& p : pieces) {
    made.from.push_back(p.from);
    made.to.push_back(p.to);
    made.fromVertex.push_back(p.fromVertex);
    made.toVertex.push_back(p.toVertex);
  }
  // Slots start with anything: numbers of pieces among them.
  made.slots.resize(vertices);
  for (int32_t& slot : made.slots) slot = static_cast<int32_t>(random() % (pieces.size() + 3)) - 1;
  return made;
}

bool AngleBefore(const Place& origin, const Place& a, const Place& b) {
  return std::atan2(a.y - origin.y, a.x - origin.x) < std::atan2(b.y - origin.y, b.x - origin.x);
}

TEST(OutlineLinks, ThroughVerticesAsBySorting) {
  std::mt19937 random(1812);
  std::pmr::unsynchronized_pool_resource memory;
  struct Shape {
    size_t rounds, chains, longest;
    int grid;
  };
  // Small outlines on small and larger grids, and a few large enough for the bucket sort.
  for (const Shape& shape :
       {Shape{3000, 3, 6, 3}, Shape{2000, 6, 12, 6}, Shape{2000, 4, 30, 40}, Shape{20, 60, 40, 60}}) {
    for (size_t round = 0; round < shape.rounds; ++round) {
      TestOutline outline = RandomOutline(random, 1 + random() % shape.chains, shape.longest, shape.grid);
      std::pmr::vector<size_t> sorted(outline.size(), SIZE_MAX, &memory);
      std::pmr::vector<size_t> through(outline.size(), SIZE_MAX, &memory);
      outline_links::LinkBySorting(outline, AngleBefore, &memory, sorted);
      outline_links::LinkThroughVertices(outline, AngleBefore, &memory, through);
      ASSERT_EQ(std::vector<size_t>(sorted.begin(), sorted.end()), std::vector<size_t>(through.begin(), through.end()))
          << "grid " << shape.grid << " round " << round;
    }
  }
}

}  // namespace
