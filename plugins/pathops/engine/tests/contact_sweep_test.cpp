// The intersection sweep against every pair of its segments. Where a contour hands one
// edge over to the next and nothing else meets there, the sweep moves the edge along in
// its place in the status instead of searching for it; every pair of segments that
// touch, cross or overlap must still reach the pair handler (but two edges that turn at
// the vertex they share), and the status must end empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "IntersectionSweep.h"
#include "PathEngineForTests.h"
#include "PlaceOrder.h"

namespace {

// Whether two segments share a point, exactly.
bool SegmentsMeet(const SweepSegment& a, const SweepSegment& b) {
  const Place a1 = a.leftPlace, a2 = a.rightPlace, b1 = b.leftPlace, b2 = b.rightPlace;
  const int o1 = Orient2D(a1, a2, b1), o2 = Orient2D(a1, a2, b2);
  const int o3 = Orient2D(b1, b2, a1), o4 = Orient2D(b1, b2, a2);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;
  // (A point on the line of a segment, within its box, lies on it.)
  auto within = [](const Place& p, const Place& q, const Place& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return (o1 == 0 && within(a1, a2, b1)) || (o2 == 0 && within(a1, a2, b2)) || (o3 == 0 && within(b1, b2, a1)) ||
         (o4 == 0 && within(b1, b2, a2));
}

// Whether two segments share a vertex (the same record) and turn there: then they meet
// there only, and the handler need not see them.
bool TurnAtSharedVertex(const SweepSegment& a, const SweepSegment& b) {
  const ClipVertex* const aEnds[2] = {a.left, a.right};
  const ClipVertex* const bEnds[2] = {b.left, b.right};
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k)
      if (aEnds[j] == bEnds[k])
        return Orient2D(Place::Of(*aEnds[j]), Place::Of(*aEnds[1 - j]), Place::Of(*bEnds[1 - k])) != 0;
  return false;
}

// Blobs on a coarse grid: each runs right along its lower side and back along its upper
// one, so that most of its vertices hand one edge over to the next. On so few places the
// blobs' vertices often lie on other blobs' edges or vertices, and edges cross at
// vertices and run along each other: the places where the search is still needed.
std::string BlobsOnAGrid(std::mt19937& random, int grid) {
  std::string text;
  const int blobs = 4 + static_cast<int>(random() % 9);
  for (int b = 0; b < blobs; ++b) {
    const int left = static_cast<int>(random() % static_cast<unsigned>(grid - 2));
    const int right = left + 2 + static_cast<int>(random() % static_cast<unsigned>(grid - left - 1));
    const int middle = 1 + static_cast<int>(random() % static_cast<unsigned>(grid - 2));
    auto y = [&](bool upper) {
      const int reach = 1 + static_cast<int>(random() % 4);
      return upper ? middle + static_cast<int>(random() % static_cast<unsigned>(reach))
                   : middle - static_cast<int>(random() % static_cast<unsigned>(reach));
    };
    std::vector<std::pair<int, int>> lower, upper;
    for (int x = left; x <= right; x += 1 + static_cast<int>(random() % 3)) {
      lower.emplace_back(x, y(false));
      upper.emplace_back(x, y(true));
    }
    text += "M " + std::to_string(lower[0].first) + " " + std::to_string(lower[0].second);
    for (size_t k = 1; k < lower.size(); ++k)
      text += " L " + std::to_string(lower[k].first) + " " + std::to_string(lower[k].second);
    for (size_t k = upper.size(); k-- > 0;)
      text += " L " + std::to_string(upper[k].first) + " " + std::to_string(upper[k].second);
    text += " Z ";
  }
  return text;
}

TEST(ContactSweep, HandsEveryPairThatMeetsToTheHandler) {
  std::mt19937 random(20261218);
  for (int round = 0; round < 300; ++round) {
    PathEngineForTests engine;
    engine.ResetTables();
    const std::string text = BlobsOnAGrid(random, round % 3 == 0 ? 8 : 30);
    ClipVertex* open = nullptr;
    ClipVertex* path = engine.ParsePathData(text.c_str(), text.size(), nullptr, &open, false);
    ASSERT_NE(path, nullptr) << text;
    std::set<std::pair<int32_t, int32_t>> handed;
    {
      SweepRun run(engine);
      run.BuildSweepEvents(path, nullptr, 0, 0);
      run.Run([&](SweepSegment* s1, SweepSegment* s2) {
        handed.emplace(std::min(s1->sequence, s2->sequence), std::max(s1->sequence, s2->sequence));
      });
      EXPECT_TRUE(run.Status().Empty()) << text;
      const std::vector<SweepSegment*> segments = run.AllSegments();
      for (size_t i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i]->node, nullptr) << text;
        for (size_t j = i + 1; j < segments.size(); ++j) {
          const SweepSegment& a = *segments[i];
          const SweepSegment& b = *segments[j];
          if (!SegmentsMeet(a, b) || TurnAtSharedVertex(a, b)) continue;
          ASSERT_TRUE(handed.count({std::min(a.sequence, b.sequence), std::max(a.sequence, b.sequence)}))
              << "segments " << a.sequence << " and " << b.sequence << " meet but were never handed on in " << text;
        }
      }
    }
    engine.FreePath(path);
    engine.FreePath(open);
  }
}

// A vertex where two edges start, off another source's edge by less than the rounding
// of a computed crossing point: the sweep takes that edge out of its status there as
// passing through the vertex, so it is neither neighbour of the vertex's place, and it
// must still reach the near handler with the new edges (snapping would close the gap).
TEST(ContactSweep, OffersAnEdgePassingWithinRoundingOfAStartToTheNearHandler) {
  const struct {
    const char* name;
    double centre, half;  // the edge runs from (c - h, c - h) to (c + h, c + h)
    bool below;           // the vertex's edges run off below the edge rather than above
  } cases[] = {
      {"at the origin", 0, 10, false},
      {"a small shape", 0, 0.01, true},
      {"far from the origin", -1.5e7, 300, false},
      {"a large shape far out", 3e6, 1e4, true},
  };
  auto text = [](const double(&corners)[3][2]) {
    std::string t;
    char number[64];
    for (int k = 0; k < 3; ++k) {
      std::snprintf(number, sizeof number, "%s%.17g %.17g", k == 0 ? "M " : " L ", corners[k][0], corners[k][1]);
      t += number;
    }
    return t + " Z";
  };
  for (const auto& c : cases) {
    const double lo = c.centre - c.half, hi = c.centre + c.half;
    const double magnitude = std::max(std::fabs(lo), std::fabs(hi));
    const double reach = SnappingDistance(magnitude, magnitude);
    // Off the edge's line by 0.4 of the reach, on the side away from the third corner.
    const double side = c.below ? 1 : -1;
    const double off = side * 0.4 * reach / std::sqrt(2.0);
    const double vx = c.centre + off, vy = c.centre - off;
    const double edge[3][2] = {{lo, lo}, {hi, hi}, {c.below ? lo : hi, c.below ? hi : lo}};
    const double fan[3][2] = {
        {vx, vy}, {vx + c.half, vy - side * 2 * c.half}, {vx + c.half / 2, vy - side * 2 * c.half}};
    PathEngineForTests engine;
    engine.ResetTables();
    ClipVertex* open = nullptr;
    ++engine.mSourceCounter;
    const std::string first = text(edge), second = text(fan);
    ClipVertex* path = engine.ParsePathData(first.c_str(), first.size(), nullptr, &open, false);
    ++engine.mSourceCounter;
    path = engine.ParsePathData(second.c_str(), second.size(), path, &open, false);
    ASSERT_NE(path, nullptr) << c.name;
    bool offered = false;
    {
      SweepRun run(engine);
      run.BuildSweepEvents(path, nullptr, 0, 0);
      // (The one edge that runs from below left of the centre to above right of it; a
      // start as near the vertex as the text's numbers put it.)
      const double half = c.half / 2;
      auto isEdge = [&](const SweepSegment* s) {
        return s->leftPlace.x < c.centre - half && s->leftPlace.y < c.centre - half &&
               s->rightPlace.x > c.centre + half && s->rightPlace.y > c.centre + half;
      };
      auto startsAtVertex = [&](const SweepSegment* s) {
        return std::fabs(s->leftPlace.x - vx) < half && std::fabs(s->leftPlace.y - vy) < half;
      };
      const auto near = [&](SweepSegment* s1, SweepSegment* s2) {
        offered = offered || (isEdge(s1) && startsAtVertex(s2)) || (isEdge(s2) && startsAtVertex(s1));
      };
      run.Run([](SweepSegment*, SweepSegment*) {}, &near, reach);
    }
    EXPECT_TRUE(offered) << c.name << ": " << first << " / " << second;
    engine.FreePath(path);
    engine.FreePath(open);
  }
}

}  // namespace
