// The offset of a path's closed contours with the three join types and the merge of
// the offset contours.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CurveSubdivider.h"
#include "EngineRouteRecording.h"
#include "PathEngineForTests.h"
#include "PathStringEntries.h"
#include "PathTextGeometry.h"

namespace {

constexpr const char* kSquare100 = "M 0 0 L 100 0 L 100 100 L 0 100 Z";

std::string Offset(const char* path, int32_t join, double distance, double miter = 0, double factor = 1) {
  char* text = OffsetPathString(path, join, distance, miter, factor);
  std::string out = text != nullptr ? text : "<null>";
  FreePathString(text);
  return out;
}

// Each case also says whether the offset's holes are subtracted from its fills (through
// text, on engines of their own): the route of the offset it takes.
TEST(OffsetPath, CaseTable) {
  const struct {
    const char* name;
    const char* path;
    int32_t join;
    double distance;
    double miter;
    const char* expected;
    bool holesSubtracted;
  } cases[] = {
      {"corners meet without joins", kSquare100, 0, 10, 0, " M -10 -10 L -10 110 L 110 110 L 110 -10 L -10 -10 Z ",
       false},
      {"shrinking", kSquare100, 0, -10, 0, " M 10 10 L 10 90 L 90 90 L 90 10 L 10 10 Z ", false},
      {"miter cut at 12 from the corner", kSquare100, 2, 10, 12,
       " M 110 -6.97056 L 106.971 -10 L -6.97056 -10 L -10 -6.97056 L -10 106.971 L -6.97056 110 L 106.971 110 L 110 "
       "106.971 L 110 -6.97056 Z ",
       false},
      {"too small to shrink", "M 0 0 L 1 0 L 1 1 L 0 1 Z", 0, -1, 0, "", false},
      {"outer grows, hole shrinks", "M 0 0 L 100 0 L 100 100 L 0 100 Z M 40 40 L 60 40 L 60 60 L 40 60 Z", 0, 5, 0,
       " M -5 -5 L -5 105 L 105 105 L 105 -5 L -5 -5 Z  M 45 45 L 55 45 L 55 55 L 45 55 L 45 45 Z ", true},
      {"squares growing into each other merge", "M 0 0 L 10 0 L 10 10 L 0 10 Z M 15 0 L 25 0 L 25 10 L 15 10 Z", 0, 3,
       0, " M 28 13 L 28 -3 L -3 -3 L -3 13 L 28 13 Z ", false},
      {"open subpaths only", "M 0 0 L 10 0 L 10 10", 0, 3, 0, "", false},
      {"empty", "", 1, 3, 0, "", false},
  };
  for (const auto& c : cases) {
    const EngineRouteRecording recording;
    EXPECT_EQ(Offset(c.path, c.join, c.distance, c.miter), c.expected) << c.name;
    if (!kEngineRoutesRecorded) continue;
    const EngineRoutes taken = recording.Taken();
    EXPECT_TRUE(taken.Contains(EngineRoute::kOffset)) << c.name << ": took " << DescribeEngineRoutes(taken);
    EXPECT_EQ(taken.Contains(EngineRoute::kOffsetHolesSubtracted), c.holesSubtracted)
        << c.name << ": took " << DescribeEngineRoutes(taken);
  }
}

TEST(OffsetPath, RoundJoinsFollowCirclesAroundTheCorners) {
  const std::string out = Offset(kSquare100, 1, 10, 0, 1);
  const auto outline = engine_test::FlattenPathText(out, 32);
  ASSERT_EQ(outline.size(), 1u);
  // Every point lies 10 from the square (on its sides or on an arc around a corner),
  // within the refit's error bound (a squared distance of 2).
  for (const auto& p : outline[0].points) {
    const double dx = std::fmax(std::fmax(-p.x, p.x - 100), 0), dy = std::fmax(std::fmax(-p.y, p.y - 100), 0);
    EXPECT_NEAR(std::hypot(dx, dy), 10, 1.5) << p.x << "," << p.y << " in " << out;
  }
  EXPECT_NE(out.find(" C "), std::string::npos);
  EXPECT_NEAR(engine_test::RegionArea(outline), 100 * 100 + 4 * 100 * 10 + 3.14159265 * 100, 40);
}

TEST(OffsetPath, CurvesAreRefittedWhenNoHoleIsSubtracted) {
  EXPECT_EQ(Offset("M 0 0 C 0 20 20 20 20 0 C 20 -20 0 -20 0 0 Z", 0, 2),
            " M -1.27641 6.32978 C 4.03101, 24.5402 21.7542, 15.665 22.0002, 0  C 20.577, -22.8547 -1.66286, -21.4788 "
            "-2.00025, 0  C -1.86699, 2.82714 -1.65018, 4.54085 -1.27641, 6.32978  Z ");
}

TEST(OffsetPath, OneEngineKeepsItsFitterAcrossOffsets) {
  // The fitter's lists are reused: a second fitted offset must not see the first's points.
  const char* curved = "M 0 0 C 0 20 20 20 20 0 C 20 -20 0 -20 0 0 Z";
  PathEngineForTests engine;
  std::string first, second, square;
  engine.OffsetPath(first, curved, 0, 2, 0, 1);
  ASSERT_NE(engine.Subdivider(), nullptr);
  const CurveSubdivider* kept = engine.Subdivider();
  engine.OffsetPath(square, kSquare100, 1, 10, 0, 1);
  engine.OffsetPath(second, curved, 0, 2, 0, 1);
  EXPECT_EQ(engine.Subdivider(), kept);
  EXPECT_EQ(first, Offset(curved, 0, 2));
  EXPECT_EQ(second, first);
  EXPECT_EQ(square, Offset(kSquare100, 1, 10, 0, 1));
}

TEST(OffsetPath, HugeDistancesStayBounded) {
  const std::string out = Offset(kSquare100, 1, 1e9);
  EXPECT_NE(out.find(" Z "), std::string::npos);
  EXPECT_LT(out.size(), 200000u);
}

}  // namespace
