// Containment tests, contour nesting, the intersection sweep's links, the traversal
// start and the open-line clipping, on chains parsed from path text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ChainDescription.h"
#include "ContainmentIndex.h"
#include "PathEngineForTests.h"
#include "VertexChain.h"

namespace {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { mEngine.ResetTables(); }
  void TearDown() override {
    mEngine.FreePath(mA);
    mEngine.FreePath(mB);
    mEngine.FreePath(mOpenA);
    mEngine.FreePath(mOpenB);
  }
  // Parses A and B as the two-path operation does: each operand its own source.
  void Parse(const char* textA, const char* textB) {
    ++mEngine.mSourceCounter;
    mA = mEngine.ParsePathData(textA, std::strlen(textA), nullptr, &mOpenA, false);
    ++mEngine.mSourceCounter;
    mB = mEngine.ParsePathData(textB, std::strlen(textB), nullptr, &mOpenB, false);
  }
  static int Linked(ClipVertex* path, VertexLabel label, bool exact) {
    int n = 0;
    for (ClipVertex* c = path; c != nullptr; c = c->nextContour)
      for (ClipVertex* v = c; v != nullptr; v = v->next)
        if (v->partner != nullptr && v->label == label && (v->exact != 0) == exact) ++n;
    return n;
  }
  // The two operands in words, for a failing test on their links to print.
  std::string Operands() const { return engine_test::DescribeChains({{"A", mA}, {"B", mB}}); }
  static ClipVertex At(double x, double y) {
    ClipVertex v;
    v.x = x, v.y = y;
    return v;
  }
  PathEngineForTests mEngine;
  ClipVertex* mA = nullptr;
  ClipVertex* mB = nullptr;
  ClipVertex* mOpenA = nullptr;
  ClipVertex* mOpenB = nullptr;
};

TEST_F(EngineFixture, ParserCaseTable) {
  struct Case {
    const char* text;
    int closed;
    int open;
    const char* written;  // closed contours with closing, then open ones
  } cases[] = {
      {"M 0 0 L 10 0 L 10 10 L 0 0", 1, 0, " M 0 0 L 10 0 L 10 10 L 0 0 Z "},
      {"M 0 0 L 10 0 L 10 10", 0, 1, " M 0 0 L 10 0 L 10 10"},
      {"M 0 0 L 10 0 L 10 10 Z", 1, 0, " M 0 0 L 10 0 L 10 10 L 0 0 Z "},
      {"M 0 0 L 10 0 L 20 0 Z", 0, 0, ""},
      {"M 0 0 L 10 0 L 20 0", 0, 1, " M 0 0 L 10 0 L 20 0"},
      {"M 0 0 L 10 10 20 20", 0, 1, " M 0 0 L 10 10 L 20 20"},
      {"M 0 0 H 10 V 10 H 0 Z", 1, 0, " M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 Z "},
      {"M 0 0 C 1 1 2 2 3 3 L 3 0", 0, 1, " M 0 0 L 3 3 L 3 0"},
      {"M 5 5 C 5 5 5 5 5 5 L 9 9", 0, 1, " M 5 5 L 9 9"},
      {"M 0 0 L 1 0 L 1 1 Z M 5 5 L 6 5 L 6 6 Z", 2, 0, " M 5 5 L 6 5 L 6 6 L 5 5 Z  M 0 0 L 1 0 L 1 1 L 0 0 Z "},
      {"M 7 7", 0, 0, ""},
      // Without M the start is (0, 0), which the points return to: a closed subpath, from
      // its start.
      {"L 10 0 L 10 10 L 0 0", 1, 0, " M 0 0 L 10 0 L 10 10 L 0 0 Z "},
      {"M 1e999 0 L 5 5 L 0 5 Z", 0, 0, ""},
      // A subpath with an unusable coordinate goes; those around it stay. One begun
      // after it may still carry its coordinates (V keeps x), and an undefined one goes too.
      {"M 0 0 L 1 0 L 1 1 Z M 1e999 0 L 5 5 L 0 5 Z M 5 5 L 6 5 L 6 6 Z", 2, 0,
       " M 5 5 L 6 5 L 6 6 L 5 5 Z  M 0 0 L 1 0 L 1 1 L 0 0 Z "},
      {"M 1e999 0 L 5 5 Z V 3 L 8 8", 0, 0, ""},
      {"M 0 0 L 0e+999 5 C 1 1 2 2 3 4 Z", 0, 0, ""},
      {"M 0 0 L 10 0 # L 10 10 Z", 0, 0, ""},
  };
  for (const Case& c : cases) {
    mEngine.ResetTables();
    ClipVertex* open = nullptr;
    ClipVertex* closed = mEngine.ParsePathData(c.text, std::strlen(c.text), nullptr, &open, false);
    int closedCount = 0, openCount = 0;
    for (ClipVertex* v = closed; v != nullptr; v = v->nextContour) ++closedCount;
    for (ClipVertex* v = open; v != nullptr; v = v->nextContour) ++openCount;
    EXPECT_EQ(closedCount, c.closed) << c.text;
    EXPECT_EQ(openCount, c.open) << c.text;
    std::string out;
    mEngine.WriteContours(out, closed, true);
    mEngine.WriteContours(out, open, false);
    EXPECT_EQ(out, c.written) << c.text;
    mEngine.FreePath(closed);
    mEngine.FreePath(open);
  }
}

TEST_F(EngineFixture, ParserKeepsCurveIndexAndParameters) {
  const char* text = "M 0 0 C 0 10 10 10 10 0 L 20 0";
  ClipVertex* open = nullptr;
  ClipVertex* closed = mEngine.ParsePathData(text, std::strlen(text), nullptr, &open, false);
  mOpenA = open;
  EXPECT_EQ(closed, nullptr);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(mEngine.mCurveCount, 1);
  ASSERT_EQ(mEngine.mCurves.size(), 1u);
  EXPECT_EQ(open->curveIndex, -1);  // the cubic starts at a straight point
  double previous = 0;
  int curvePoints = 0;
  ClipVertex* v = open->next;
  for (; v != nullptr && v->curveIndex == 1; v = v->next, ++curvePoints) {
    EXPECT_GT(v->curveT, previous);
    previous = v->curveT;
  }
  EXPECT_GT(curvePoints, 2);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->x, 10);  // the end point is straight again
  EXPECT_EQ(v->curveIndex, -1);
}

TEST_F(EngineFixture, MergeFlagReplacesCloseLines) {
  const char* text = "M 0 0 L 10 0 L 10.005 0";
  ClipVertex* open = nullptr;
  mEngine.ParsePathData(text, std::strlen(text), nullptr, &open, true);
  mOpenA = open;
  ASSERT_NE(open, nullptr);
  ASSERT_NE(open->next, nullptr);
  EXPECT_NEAR(open->next->x, 10.005, 1e-7);  // fractions read through the single-precision 0.1
  EXPECT_EQ(open->next->next, nullptr);
}

TEST_F(EngineFixture, PointInContourCaseTable) {
  Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z M 20 0 L 30 0 L 25 5 Z M 45 0 L 50 5 L 45 10 L 40 5 Z", "");
  ClipVertex* diamond = mA;
  ClipVertex* triangle = mA->nextContour;
  ClipVertex* square = triangle->nextContour;
  EXPECT_TRUE(mEngine.PointInContour(At(5, 0), square, 0, 10));  // on a horizontal edge
  EXPECT_TRUE(mEngine.PointInContour(At(5, 5), square, 0, 10));
  EXPECT_FALSE(mEngine.PointInContour(At(15, 5), square, 0, 10));
  EXPECT_FALSE(mEngine.PointInContour(At(10, 5), triangle, 20, 30));  // the ray only touches the apex
  EXPECT_FALSE(mEngine.PointInContour(At(60, 5), diamond, 40, 50));   // through two crossing vertices
  EXPECT_TRUE(mEngine.PointInContour(At(45, 5), diamond, 40, 50));
}

TEST_F(EngineFixture, InsideTestNearTheBoundary) {
  Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z", "");
  EXPECT_EQ(mEngine.InsideTest(At(5, 5), mA, 0, 10), 1);
  EXPECT_EQ(mEngine.InsideTest(At(15, 5), mA, 0, 10), 0);
  EXPECT_EQ(mEngine.InsideTest(At(10.5, 5), mA, 0, 10), -1);
  EXPECT_EQ(mEngine.InsideTest(At(9.5, 5), mA, 0, 10), -1);
  EXPECT_EQ(mEngine.InsideTest(At(10.7, 5), mA, 0, 10), 0);
  mEngine.mSweepRunning = 1;
  EXPECT_EQ(mEngine.InsideTest(At(10.5, 5), mA, 0, 10), 0);
  EXPECT_EQ(mEngine.InsideTest(At(9.5, 5), mA, 0, 10), 1);
}

// The four axis rays tell the same inside for every point on no edge (and the inside
// test answers -1 for a point on one), and the edge
// index hands out exactly the edges whose boxes meet a ray or a small box, whether it
// answers from its slices' lists (made once enough rays have been asked for) or from
// its tree, and whether it finds the point's slices itself or is handed them; a slice's
// list it names for a ray holds every edge whose box meets the ray. Points are taken on the vertices' own lines, where
// half-open counting decides; the comb's long teeth (all over each row, few over each column) put both routes to work.
TEST_F(EngineFixture, EveryRayAndEveryRouteOfTheEdgeIndexAgree) {
  std::string comb = "M 0 0";
  for (int k = 1; k <= 12; ++k) comb += " L " + std::to_string(k * 10) + " " + std::to_string(k % 2 == 1 ? 100 : 0);
  comb += " Z M 40 40 L 60 35 L 60 60 L 40 60 Z";
  Parse(comb.c_str(), "M 0 50 L 120 55 L 120 65 L 0 60 Z");
  ASSERT_NE(mA, nullptr);
  ASSERT_NE(mA->nextContour, nullptr);
  const PathEdgeIndex index(mA);
  mEngine.mTolerance = 0;
  const PathEngineForTests::ContainmentScope scope(mEngine, mA, nullptr);
  std::vector<std::pair<const ClipVertex*, const ClipVertex*>> edges;
  for (ClipVertex* c = mA; c != nullptr; c = c->nextContour)
    ForEachContainmentEdge(c, [&](const ClipVertex& s, const ClipVertex& e) { edges.emplace_back(&s, &e); });
  auto meets = [](const ClipVertex& s, const ClipVertex& e, double x0, double y0, double x1, double y1) {
    return std::min(s.x, e.x) <= x1 && std::max(s.x, e.x) >= x0 && std::min(s.y, e.y) <= y1 && std::max(s.y, e.y) >= y0;
  };
  const RayDirection directions[] = {RayDirection::kRight, RayDirection::kLeft, RayDirection::kUp, RayDirection::kDown};
  int checked = 0, listedRays = 0;
  for (double x = -5; x <= 125; x += 2.5) {
    for (double y = -5; y <= 105; y += 2.5) {
      const ClipVertex p = At(x, y);
      index.FewestCrossingsRay(p);
      bool onEdge = false;
      for (const auto& [s, e] : edges) onEdge = onEdge || RayCrossing(*s, *e, p) < 0;
      int parities[4];
      for (int d = 0; d < 4; ++d) {
        int crossings = 0;
        for (const auto& [s, e] : edges) crossings += std::max(RayCrossing(*s, *e, p, directions[d]), 0);
        parities[d] = crossings & 1;
        std::vector<const ClipVertex*> expected, visited;
        for (const auto& [s, e] : edges) {
          const bool left = directions[d] == RayDirection::kLeft, right = directions[d] == RayDirection::kRight;
          const bool down = directions[d] == RayDirection::kDown, up = directions[d] == RayDirection::kUp;
          if (meets(*s, *e, left ? -HUGE_VAL : x, down ? -HUGE_VAL : y, right ? HUGE_VAL : x, up ? HUGE_VAL : y))
            expected.push_back(s);
        }
        index.AlongRay(
            p, [&](const PathEdgeIndex::Edge& edge) { visited.push_back(edge.start); }, directions[d]);
        std::vector<const ClipVertex*> visitedAt;
        index.AlongRayAt(
            p, index.SlicesOf(p), [&](const PathEdgeIndex::Edge& edge) { visitedAt.push_back(edge.start); },
            directions[d]);
        std::sort(expected.begin(), expected.end());
        std::sort(visited.begin(), visited.end());
        std::sort(visitedAt.begin(), visitedAt.end());
        EXPECT_EQ(visited, expected) << "ray " << d << " from " << x << "," << y;
        EXPECT_EQ(visitedAt, expected) << "ray from known slices " << d << " from " << x << "," << y;
        std::pair<const uint32_t*, const uint32_t*> ids;
        if (index.ListedAlongRayAt(index.SlicesOf(p), directions[d], ids)) {
          std::vector<const ClipVertex*> listed;
          const BoxIndex::Box ray = RayBox(p, directions[d]);
          for (const uint32_t* k = ids.first; k != ids.second; ++k) {
            const PathEdgeIndex::Edge& edge = index.At(*k);
            if (meets(*edge.start, *edge.end, ray.minX, ray.minY, ray.maxX, ray.maxY)) listed.push_back(edge.start);
          }
          std::sort(listed.begin(), listed.end());
          EXPECT_EQ(listed, expected) << "ray along a listed slice " << d << " from " << x << "," << y;
          ++listedRays;
        }
      }
      if (!onEdge) {
        EXPECT_EQ(parities[1], parities[0]) << x << "," << y;
        EXPECT_EQ(parities[2], parities[0]) << x << "," << y;
        EXPECT_EQ(parities[3], parities[0]) << x << "," << y;
        EXPECT_EQ(parities[0], mEngine.InsideTest(p, mA, 0, 120)) << x << "," << y;
        ++checked;
      } else {
        // Without a band the boundary is exactly the edges, on either route.
        EXPECT_EQ(mEngine.InsideTest(p, mA, 0, 120), -1) << x << "," << y;
      }
      std::vector<const ClipVertex*> expected, visited;
      for (const auto& [s, e] : edges)
        if (meets(*s, *e, x - 0.5, y - 0.5, x + 0.5, y + 0.5)) expected.push_back(s);
      index.Near(p, 0.5, [&](const PathEdgeIndex::Edge& edge) { visited.push_back(edge.start); });
      std::sort(expected.begin(), expected.end());
      std::sort(visited.begin(), visited.end());
      EXPECT_EQ(visited, expected) << "near " << x << "," << y;
    }
  }
  EXPECT_GT(checked, 1000);
  EXPECT_GT(listedRays, 1000);
}

TEST_F(EngineFixture, MarkInsideAnswersForPlainVerticesThatStartAnEdge) {
  Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z", "M 5 5 L 20 5 L 10.3 8 L 5 20 Z");
  // One vertex keeps its intersection label (and its answer); the closing repeat too.
  mB->next->label = VertexLabel::kOverlapOrSnap;
  for (ClipVertex* v = mB; v != nullptr; v = v->next) v->inside = static_cast<VertexSide>(7);
  mEngine.MarkInside(mB, mA, 0, 10);
  std::vector<int> answers;
  for (ClipVertex* v = mB; v != nullptr; v = v->next) answers.push_back(static_cast<int>(v->inside));
  EXPECT_EQ(answers, (std::vector<int>{1, 7, -1, 0, 7}));
  mB->next->label = VertexLabel::kPlain;
}

TEST_F(EngineFixture, NestOrientReversesOddlyNestedContours) {
  Parse("M 0 0 L 30 0 L 30 30 L 0 30 Z M 5 5 L 25 5 L 25 25 L 5 25 Z M 10 10 L 20 10 L 20 20 L 10 20 Z", "");
  mA = mEngine.NestOrient(mEngine.NormalizeDirections(mA));
  // The chain lists the text's contours in reverse: innermost first.
  EXPECT_EQ(mEngine.RecordOf(mA).direction, ContourDirection::kClockwise);
  EXPECT_EQ(mEngine.RecordOf(mA->nextContour).direction, ContourDirection::kCounterClockwise);
  EXPECT_EQ(mEngine.RecordOf(mA->nextContour->nextContour).direction, ContourDirection::kClockwise);
}

// The index the nesting was decided with serves the inside tests after the contours
// were turned round: contour by contour it lists the edges, each running the way it runs
// now, that an index built afresh lists.
TEST_F(EngineFixture, KeptEdgeIndexFollowsTheContoursTurnedRound) {
  Parse(
      "M 0 0 L 30 0 L 30 30 L 0 30 Z M 5 5 L 25 5 L 25 25 L 5 25 Z M 10 10 L 20 10 L 20 20 L 10 20 Z "
      "M 40 0 L 50 0 L 45 8 Z M 12 12 L 18 12 L 15 18 Z",
      "M 0 0 L 1 0 L 1 1 L 0 1 Z");
  using Run = std::vector<std::vector<double>>;
  auto edgesByContour = [](const PathEdgeIndex& index) {
    std::vector<Run> runs(index.ContourCount());
    for (uint32_t c = 0; c < index.ContourCount(); ++c) {
      const auto [first, last] = index.EdgesOf(c);
      for (uint32_t id = first; id < last; ++id) {
        const PathEdgeIndex::Edge& e = index.At(id);
        runs[c].push_back({e.start->x, e.start->y, e.end->x, e.end->y});
      }
      std::sort(runs[c].begin(), runs[c].end());
    }
    return runs;
  };
  std::unique_ptr<PathEdgeIndex> kept;
  mA = mEngine.NestOrient(mEngine.NormalizeDirections(mA), &kept);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Path(), mA);
  EXPECT_EQ(edgesByContour(*kept), edgesByContour(PathEdgeIndex(mA)));
  // Every contour turned round once more, as a difference turns its second operand.
  uint32_t ordinal = 0;
  for (ClipVertex* c = mA; c != nullptr; c = c->nextContour, ++ordinal) mEngine.ReverseIndexedContour(c, ordinal, kept);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(edgesByContour(*kept), edgesByContour(PathEdgeIndex(mA)));
}

// Many small holes in a long outline: each hole's depth comes from the few contours
// whose boxes hold its point (the outline's crossings counted from a tree of its own),
// and a contour that touches another at a corner is judged at a point clear of it.
TEST_F(EngineFixture, NestingDepthsOfManyHolesInALongOutline) {
  std::string text;
  for (int k = 0; k < 64; ++k) {
    const double angle = 6.283185307179586 * k / 64;
    text += (k == 0 ? "M " : " L ") + std::to_string(100 + 90 * std::cos(angle)) + " " +
            std::to_string(100 + 90 * std::sin(angle));
  }
  text += " Z";
  std::vector<int> expected{0};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int x = 50 + 25 * column, y = 50 + 25 * row;
      text += " M " + std::to_string(x) + " " + std::to_string(y) + " L " + std::to_string(x + 10) + " " +
              std::to_string(y) + " L " + std::to_string(x + 10) + " " + std::to_string(y + 10) + " L " +
              std::to_string(x) + " " + std::to_string(y + 10) + " Z";
      expected.push_back(1);
    }
  }
  // An island in the first hole, and a square inside the outline touching the last
  // hole's corner from outside it.
  text += " M 52 52 L 58 52 L 58 58 L 52 58 Z M 135 135 L 140 135 L 140 140 L 135 140 Z";
  expected.push_back(2);
  expected.push_back(1);
  Parse(text.c_str(), "");
  ASSERT_NE(mA, nullptr);
  // The chain lists the text's contours in reverse.
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(mEngine.NestingDepths(mA), expected);
}

TEST_F(EngineFixture, NestingDepthsOfManyHolesInALongComb) {
  // A comb of 40 triangular teeth, its tips on y = 0, around 400 holes (some with an
  // island), and squares between its teeth, outside it, two on the line of its tips; at
  // three sizes.
  for (const double scale : {1.0, 1e-2, 1e7}) {
    auto number = [&](double v) {
      char text[32];
      std::snprintf(text, sizeof text, "%.17g", v * scale);
      return std::string(text);
    };
    auto square = [&](double x, double y, double side) {
      return " M " + number(x) + " " + number(y) + " L " + number(x + side) + " " + number(y) + " L " +
             number(x + side) + " " + number(y + side) + " L " + number(x) + " " + number(y + side) + " Z";
    };
    std::string text = "M " + number(0) + " " + number(30);
    for (int k = 0; k <= 40; ++k) text += " L " + number(k) + " " + number(k % 2 == 1 ? 0 : 10);
    text += " L " + number(40) + " " + number(30) + " Z";
    std::vector<int> expected{0};
    for (int i = 0; i < 40; ++i) {
      for (int j = 0; j < 10; ++j) {
        text += square(i + 0.25, 12 + 1.5 * j, 0.5);
        expected.push_back(1);
        if (i % 10 == 0 && j == 0) {
          text += square(i + 0.35, 12.1, 0.2);
          expected.push_back(2);
        }
      }
    }
    for (const double x : {1.9, 21.9}) {
      for (const double y : {0.0, 1.5}) {
        text += square(x, y, 0.2);
        expected.push_back(0);
      }
    }
    // (An engine of its own for each size: the fixture's parses one path pair.)
    PathEngineForTests engine;
    engine.ResetTables();
    ++engine.mSourceCounter;
    ClipVertex* open = nullptr;
    ClipVertex* path = engine.ParsePathData(text.c_str(), text.size(), nullptr, &open, false);
    ASSERT_NE(path, nullptr) << scale;
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(engine.NestingDepths(path), expected) << scale;
    engine.FreePath(path);
    engine.FreePath(open);
  }
}

TEST_F(EngineFixture, NestingDepthsOfSquaresMeetingAtTheirCorners) {
  // A checkerboard of 72 squares in an outline, each square's corners shared with its
  // neighbours' (so that the test points are taken off the corners), an island in one
  // square, and two copies of one square, each lying on the other all round.
  auto square = [](double x, double y, double side) {
    return " M " + std::to_string(x) + " " + std::to_string(y) + " L " + std::to_string(x + side) + " " +
           std::to_string(y) + " L " + std::to_string(x + side) + " " + std::to_string(y + side) + " L " +
           std::to_string(x) + " " + std::to_string(y + side) + " Z";
  };
  std::string text = "M -1 -1 L 13 -1 L 13 13 L -1 13 Z";
  std::vector<int> expected{0};
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      if ((i + j) % 2 != 0) continue;
      text += square(i, j, 1);
      expected.push_back(1);
    }
  }
  text += square(4.25, 4.25, 0.5) + square(5, 20, 1) + square(5, 20, 1);
  expected.push_back(2);
  expected.push_back(1);
  expected.push_back(1);
  Parse(text.c_str(), "");
  ASSERT_NE(mA, nullptr);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(mEngine.NestingDepths(mA), expected);
}

TEST_F(EngineFixture, SweepLinksCrossingsExactly) {
  Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z", "M 5 5 L 15 5 L 15 15 L 5 15 Z");
  EXPECT_TRUE(mEngine.IntersectPaths(mA, mB));
  SCOPED_TRACE(Operands());
  EXPECT_EQ(Linked(mA, VertexLabel::kCrossing, true), 2);
  EXPECT_EQ(Linked(mB, VertexLabel::kCrossing, true), 2);
  // Inserted in both chains at their place along the edges.
  for (ClipVertex* v = mA; v->next != nullptr; v = v->next)
    if (v->partner != nullptr) {
      EXPECT_EQ(v->partner->partner, v);
    }
}

TEST_F(EngineFixture, SweepLinksSharedEdgePartsAsOverlaps) {
  Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z", "M 10 2 L 20 2 L 20 8 L 10 8 Z");
  mEngine.IntersectPaths(mA, mB);
  SCOPED_TRACE(Operands());
  EXPECT_EQ(Linked(mA, VertexLabel::kOverlapOrSnap, false), 2);
  EXPECT_EQ(Linked(mB, VertexLabel::kOverlapOrSnap, false), 2);
}

TEST_F(EngineFixture, CrossingAtAVertexLinksThatVertex) {
  Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z", "M 5 0 L 15 -5 L 15 5 Z");
  const size_t before = ContourLength(mB);
  mEngine.IntersectPaths(mA, mB);
  SCOPED_TRACE(Operands());
  ASSERT_NE(mB->partner, nullptr);  // the first vertex, standing for its closing repeat too
  EXPECT_EQ(LastVertex(mB)->partner, nullptr);
  EXPECT_EQ(mB->partner->y, 0);
  EXPECT_EQ(ContourLength(mB), before + 1);  // only the crossing with the square's right edge
}

TEST_F(EngineFixture, NearMissesWithinTheToleranceAreSnapped) {
  Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z", "M 5 10.5 L 0 20 L 10 20 Z");
  mEngine.IntersectPaths(mA, mB);
  SCOPED_TRACE(Operands());
  ASSERT_NE(mB->partner, nullptr);
  EXPECT_EQ(mB->label, VertexLabel::kOverlapOrSnap);
  EXPECT_EQ(mB->exact, 0);
  EXPECT_NEAR(mB->snapDistance2, 0.25, 1e-7);
  EXPECT_EQ(mB->partner->x, 5);
  EXPECT_EQ(mB->partner->y, 10);
  EXPECT_EQ(mB->x, 5);  // the snapped vertex does not move
  EXPECT_NEAR(mB->y, 10.5, 1e-7);
}

TEST_F(EngineFixture, VerticesBeyondTheToleranceAreNotSnapped) {
  Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z", "M 5 10.7 L 0 20 L 10 20 Z");
  EXPECT_FALSE(mEngine.IntersectPaths(mA, mB));
  SCOPED_TRACE(Operands());
  EXPECT_EQ(mB->partner, nullptr);
}

TEST_F(EngineFixture, WholeRingOnTheBoundaryWrapsTheTraversalStart) {
  Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z", "M 0 0 L 10 0 L 10 10 L 0 10 Z");
  for (ClipVertex *u = mA, *w = mB; u != nullptr && w != nullptr; u = u->next, w = w->next) {
    u->partner = w;
    w->partner = u;
    u->label = w->label = VertexLabel::kAlong;
  }
  mEngine.MakeContoursCircular(mA);
  mEngine.MakeContoursCircular(mB);
  bool wrapped = false;
  EXPECT_EQ(mEngine.FindTraversalStart(mA, VertexLabel::kOutside, wrapped), mA);
  EXPECT_TRUE(wrapped);
  mEngine.OpenContours(mA);
  mEngine.OpenContours(mB);
}

TEST_F(EngineFixture, RingWithoutPartnersHasNoTraversalStart) {
  Parse("M 0 0 L 10 0 L 10 10 L 0 10 Z", "");
  mEngine.MakeContoursCircular(mA);
  bool wrapped = true;
  EXPECT_EQ(mEngine.FindTraversalStart(mA, VertexLabel::kOutside, wrapped), nullptr);
  EXPECT_FALSE(wrapped);
  mEngine.OpenContours(mA);
}

TEST_F(EngineFixture, OpenClippingCaseTable) {
  struct Case {
    const char* name;
    const char* line;
    int32_t value;
    const char* expected;
  } cases[] = {
      {"crossing, inside kept", "M -5 5 L 15 5", 0, " M 0 5 L 10 5"},
      {"crossing, outside kept", "M -5 5 L 15 5", 1, " M 10 5 L 15 5 M -5 5 L 0 5"},
      {"inside, kept", "M 2 2 L 8 8", 0, " M 2 2 L 8 8"},
      {"inside, dropped", "M 2 2 L 8 8", 1, ""},
      {"on the boundary, value 0", "M 0 0 L 10 0", 0, ""},
      {"on the boundary, value 1", "M 0 0 L 10 0", 1, ""},
      {"along an edge, then inside", "M 0 0 L 5 0 L 5 5", 0, " M 5 0 L 5 5"},
      {"along an edge, then outside", "M 0 0 L 5 0 L 5 -5", 1, " M 5 0 L 5 -5"},
  };
  for (const Case& c : cases) {
    mEngine.ResetTables();
    ++mEngine.mSourceCounter;
    ClipVertex* unused = nullptr;
    const char* square = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
    ClipVertex* region = mEngine.ParsePathData(square, std::strlen(square), nullptr, &unused, false);
    ++mEngine.mSourceCounter;
    ClipVertex* lines = nullptr;
    mEngine.ParsePathData(c.line, std::strlen(c.line), nullptr, &lines, false);
    ClipVertex* pieces = mEngine.ClipOpenContours(region, lines, c.value);
    std::string out;
    mEngine.WriteContours(out, pieces, false);
    EXPECT_EQ(out, c.expected) << c.name;
    mEngine.FreePath(pieces);
    mEngine.FreePath(region);
  }
  ClipVertex* lines = nullptr;
  mEngine.ParsePathData("M 0 0 L 5 5", 11, nullptr, &lines, false);
  EXPECT_EQ(mEngine.ClipOpenContours(nullptr, lines, 0), nullptr);
}

}  // namespace
