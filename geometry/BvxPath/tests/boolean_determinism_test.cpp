// The area operations spend the same work and give the same answer, to the bit, however
// the memory they take happens to lie: runs of one operation in one process, with other
// allocations between them that move where its nodes, pieces and scratch land, must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/WorkLimit.h"

namespace bvx {
namespace {

// The star polygon {vertices/step} on a circle of radius 100, each vertex joined to the
// one `step` further round; with `curvedEdge`, its first edge is a cubic along the chord,
// which keeps the operands off the straight-edged sweep.
Path chordStar(int vertices, int step, bool curvedEdge) {
  std::vector<Point> points;
  for (int k = 1; k <= vertices; ++k) {
    const double angle = 2 * std::numbers::pi * (k * step % vertices) / vertices;
    points.emplace_back(100 * std::cos(angle), 100 * std::sin(angle));
  }
  Contour contour = Contour::fromPolyLinearPoints(points.back(), points);
  if (curvedEdge) {
    Contour::Component& first = contour.components.front();
    const Point& from = contour.start;
    first.c0 = Point(from.x + (first.p.x - from.x) / 3, from.y + (first.p.y - from.y) / 3);
    first.c1 = Point(from.x + 2 * (first.p.x - from.x) / 3, from.y + 2 * (first.p.y - from.y) / 3);
  }
  return Path(contour);
}

// Every coordinate of the answer, exactly.
std::string exactText(const Path& path) {
  std::string text;
  char number[64];
  const auto write = [&](const Point& p) {
    std::snprintf(number, sizeof number, "%a %a ", p.x, p.y);
    text += number;
  };
  for (const Contour& contour : path.contours()) {
    write(contour.start);
    for (const Contour::Component& c : contour.components) {
      if (c.c0) write(*c.c0);
      if (c.c1) write(*c.c1);
      write(c.p);
    }
    text += contour.isClosed() ? "z\n" : "\n";
  }
  return text;
}

struct RunRecord {
  std::size_t work;
  std::string answer;
};

// The operation under a limit of its own, which it joins, so that its work can be read.
RunRecord measured(const std::function<Path()>& operation) {
  const WorkLimit limit;
  const Path answer = operation();
  return {WorkLimit::spent(), exactText(answer)};
}

TEST(BooleanDeterminism, RepeatedRunsAmidOtherAllocationsSpendAndAnswerTheSame) {
  const Path straight = chordStar(60, 29, false);
  const Path straightDense = chordStar(100, 49, false);
  const Path curved = chordStar(100, 49, true);
  const std::vector<Point> corners{Point(30, -30), Point(30, 30), Point(-30, 30), Point(-30, -30)};
  const Path square(Contour::fromPolyLinearPoints(corners.back(), corners));
  // The polygon sweep that takes the straight-edged operands of many edges keeps a work
  // budget of its own: only the answer tells its runs apart.
  struct Case {
    const char* name;
    bool walksCrossingGraph;
    std::function<Path()> operation;
  };
  const std::vector<Case> cases{
      {"normalized star {60/29}", true, [&] { return normalized(straight); }},
      {"union of the star {100/49}", false, [&] { return unionWith(straightDense, Path()); }},
      {"union of a star {100/49} with a curved edge", true,
       [&] { return unionWith(curved, Path()); }},
      {"star {100/49} with a curved edge less a square", true,
       [&] { return difference(curved, std::vector<Path>{square}); }},
  };
  constexpr int runs = 20;
  for (const Case& c : cases) {
    const RunRecord first = measured(c.operation);
    if (c.walksCrossingGraph) {
      ASSERT_GT(first.work, 0u) << c.name;
    }
    // Blocks of assorted sizes held across the runs, so that each run's memory lands
    // elsewhere, and among blocks freed in another order than they were taken.
    std::vector<std::unique_ptr<char[]>> held;
    for (int k = 1; k < runs; ++k) {
      for (int b = 0; b < 3 * k; ++b) {
        held.push_back(std::make_unique<char[]>(16 + 40 * ((b * 7 + k) % 23)));
      }
      for (std::size_t b = k % 3; b < held.size(); b += 5) held[b].reset();
      const RunRecord again = measured(c.operation);
      EXPECT_EQ(again.work, first.work) << c.name << ", run " << k;
      EXPECT_EQ(again.answer, first.answer) << c.name << ", run " << k;
    }
  }
}

// The operations keep their working lists' room on the thread between runs: what ran on
// it before, larger and leaving its lists grown, must not show in an answer.
TEST(BooleanDeterminism, AnswersAreThoseOfAFreshThreadWhateverRanBefore) {
  const Path smallStar = chordStar(7, 3, true);
  const Path denseStar = chordStar(100, 49, true);
  const std::vector<Point> corners{Point(30, -30), Point(30, 30), Point(-30, 30), Point(-30, -30)};
  const Path square(Contour::fromPolyLinearPoints(corners.back(), corners));
  struct Case {
    const char* name;
    std::function<Path()> operation;
  };
  const std::vector<Case> cases{
      {"union of a curved star {7/3} and a square", [&] { return unionWith(smallStar, square); }},
      {"curved star {7/3} less a square",
       [&] { return difference(smallStar, std::vector<Path>{square}); }},
      {"intersection of a curved star {7/3} and a square",
       [&] { return intersection(smallStar, square); }},
      {"curved star {100/49} less a square",
       [&] { return difference(denseStar, std::vector<Path>{square}); }},
  };
  for (const Case& c : cases) {
    std::string fresh;
    std::thread([&fresh, &c] { fresh = exactText(c.operation()); }).join();
    // Dense work first, whose graphs, pieces and nesting outgrow the small case's.
    static_cast<void>(unionWith(denseStar, Path()));
    static_cast<void>(symmetricDifference(denseStar, square));
    EXPECT_EQ(exactText(c.operation()), fresh) << c.name;
  }
}

}  // namespace
}  // namespace bvx
