// Pattern fill: the line generators' spacing, the tiling with its mirroring, the clip half
// a kerf inside the region, the concentric rings, and the limits that refuse absurd fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "BvxPath/PatternFill.h"
#include "BvxPrimitive/Error.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using namespace pattern_fill;

TEST(PatternText, CasesAndTexts) {
  const char* const names[] = {"horizontalLines", "verticalLines", "grid",      "forwardSlash",
                               "backwardSlash",   "crossHatch",    "concentric"};
  for (std::size_t k = 0; k < allPatterns.size(); ++k) {
    EXPECT_EQ(rawValue(allPatterns[k]), names[k]);
    EXPECT_EQ(patternFromRawValue(names[k]), allPatterns[k]);
  }
  EXPECT_EQ(patternFromRawValue("grid"), Pattern::grid);
  EXPECT_EQ(patternFromRawValue("Grid"), std::nullopt);
  EXPECT_EQ(patternFromRawValue("dots"), std::nullopt);
}

TEST(LineGenerators, LinesPairUpAroundTheCentreLine) {
  const Rectangle square(0, 0, 10, 10);
  const Path horizontal = generateHorizontalPattern(square, 1);
  ASSERT_EQ(horizontal.contours().size(), 10u);
  const double expectedY[] = {4.5, 5.5, 3.5, 6.5, 2.5, 7.5, 1.5, 8.5, 0.5, 9.5};
  for (std::size_t k = 0; k < 10; ++k) {
    // Each offset is l·S with l a fused s/2 + k·s, so it may miss k + 1/2 by a rounding.
    const Contour line(Point(0, expectedY[k]), {Contour::Component(Point(10, expectedY[k]))});
    EXPECT_TRUE(horizontal.contours()[k].isApproximatelyEqual(line, 1e-15)) << k;
  }
  EXPECT_TRUE(horizontal.bounds().isApproximatelyEqual(Rectangle(0, 0.5, 10, 9), 1e-15));

  // With a step of 1/8 every fraction is exact.
  const Path vertical = generateVerticalPattern(square, 0.625);
  ASSERT_EQ(vertical.contours().size(), 16u);
  EXPECT_EQ(vertical.contours()[1],
            Contour(Point(5.3125, 0), {Contour::Component(Point(5.3125, 10))}));
  EXPECT_EQ(vertical.contours()[15],
            Contour(Point(9.6875, 0), {Contour::Component(Point(9.6875, 10))}));

  // Diagonals span the larger side: x + y = maxY ∓ o for the forward slashes.
  const Path forward = generateForwardSlashPattern(square, 1.25);
  ASSERT_EQ(forward.contours().size(), 16u);
  EXPECT_EQ(forward.contours()[0], Contour(Point(0, 9.375), {Contour::Component(Point(9.375, 0))}));
  EXPECT_EQ(forward.contours()[1],
            Contour(Point(0.625, 10), {Contour::Component(Point(10, 0.625))}));
  const Path backward = generateBackwardSlashPattern(square, 1.25);
  EXPECT_EQ(backward.contours()[0],
            Contour(Point(0.625, 0), {Contour::Component(Point(10, 9.375))}));
  EXPECT_EQ(backward.contours()[1],
            Contour(Point(0, 0.625), {Contour::Component(Point(9.375, 10))}));
  EXPECT_EQ(backward.contours()[15],
            Contour(Point(0, 9.375), {Contour::Component(Point(0.625, 10))}));

  // No fraction fits, or the step runs backwards: no lines.
  EXPECT_TRUE(generateHorizontalPattern(square, 6).isEmpty());
  EXPECT_TRUE(generateHorizontalPattern(square, -1).isEmpty());
  EXPECT_EQ(generateHorizontalPattern(square, 6).bounds(), Rectangle::zero);
}

// The contours of a fill as (start, end) of their single lines.
void expectLines(const Path& fill, const std::vector<std::pair<Point, Point>>& lines) {
  ASSERT_EQ(fill.contours().size(), lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Contour& contour = fill.contours()[k];
    ASSERT_EQ(contour.curveCount(), 1) << k;
    EXPECT_TRUE(contour.start.isApproximatelyEqual(lines[k].first, 1e-9)) << k;
    EXPECT_TRUE(contour.end().isApproximatelyEqual(lines[k].second, 1e-9)) << k;
  }
}

TEST(PatternFill, HorizontalLinesStayHalfAKerfInside) {
  // Rows -1, 0 and 1 of the tile of height 9; the lines at 0.5 and 9.5 lie on the clip
  // square [0.5, 9.5]² and vanish, the others are cut to it.
  const Path region = path_test::squarePath(10);
  const Path lines = fill(region, Pattern::horizontalLines, 1);
  std::vector<std::pair<Point, Point>> expected;
  for (double y : {4.5, 5.5, 3.5, 6.5, 2.5, 7.5, 1.5, 8.5}) {
    expected.emplace_back(Point(0.5, y), Point(9.5, y));
  }
  expectLines(lines, expected);

  EXPECT_TRUE(fill(region, Pattern::horizontalLines, 6).isEmpty());
  EXPECT_TRUE(fill(region, Pattern::verticalLines, -1).isEmpty());

  // The grid: the horizontal lines first, then the vertical ones.
  const Path grid = fill(region, Pattern::grid, 1);
  ASSERT_EQ(grid.contours().size(), 16u);
  EXPECT_NEAR(grid.contours()[7].start.y, grid.contours()[7].end().y, 1e-12);
  EXPECT_NEAR(grid.contours()[8].start.x, grid.contours()[8].end().x, 1e-12);
  EXPECT_NEAR(grid.contours()[8].start.y, 0.5, 1e-12);
}

TEST(PatternFill, EveryLineIsLaidOnce) {
  // On 0..10 at kerf 2 the horizontal lines lie at 2, 4, 6 and 8 and span 6: repeated at
  // that height they would lay 2 and 8 twice.
  struct Case {
    Pattern pattern;
    double kerf;
    std::vector<double> horizontal;  // y of each horizontal line, in any order
    std::vector<double> vertical;    // x of each vertical line
  };
  const std::vector<Case> cases{
      {Pattern::horizontalLines, 2, {2, 4, 6, 8}, {}},
      {Pattern::verticalLines, 2, {}, {2, 4, 6, 8}},
      {Pattern::grid, 2, {2, 4, 6, 8}, {2, 4, 6, 8}},
      // The outermost lines, at 0.625 and 9.375, lie on the clip boundary and vanish.
      {Pattern::horizontalLines, 1.25, {1.875, 3.125, 4.375, 5.625, 6.875, 8.125}, {}},
      {Pattern::horizontalLines, 3, {3.5, 6.5}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rawValue(c.pattern)) + " at kerf " + std::to_string(c.kerf));
    const Path lines = fill(path_test::squarePath(10), c.pattern, c.kerf);
    std::vector<double> horizontal;
    std::vector<double> vertical;
    for (const Contour& line : lines.contours()) {
      ASSERT_EQ(line.components.size(), 1u);
      const bool flat = std::abs(line.start.y - line.end().y) < 1e-12;
      (flat ? horizontal : vertical).push_back(flat ? line.start.y : line.start.x);
    }
    for (auto [found, expected] : {std::pair{horizontal, c.horizontal}, {vertical, c.vertical}}) {
      std::sort(found.begin(), found.end());
      std::sort(expected.begin(), expected.end());
      ASSERT_EQ(found.size(), expected.size());
      for (std::size_t k = 0; k < found.size(); ++k) EXPECT_NEAR(found[k], expected[k], 1e-9);
    }
  }
}

TEST(PatternFill, ThousandsOfStripsAreEachCutToTheInsetRegion) {
  // Kerf 0.02 over a square of side 100: line pairs at 50 -+ (0.01 + 0.02 k), k = 0 to
  // 2499, lower one first, each cut to [0.01, 99.99]; the outermost pair lies on the inset
  // square and vanishes.
  constexpr double kerf = 0.02;
  std::vector<std::pair<Point, Point>> expected;
  for (int k = 0; k < 2499; ++k) {
    for (double y : {50 - (0.01 + kerf * k), 50 + (0.01 + kerf * k)}) {
      expected.emplace_back(Point(0.01, y), Point(99.99, y));
    }
  }
  expectLines(fill(path_test::squarePath(100), Pattern::horizontalLines, kerf), expected);
}

TEST(PatternFill, DiagonalsAreMadeOnTheSquaredBounds) {
  // On 20 × 20 about the centre (y from -5 to 15) the forward slashes at kerf 1.5 lie on
  // x + y = 15 ∓ (0.75 + 1.5k); on the unsquared 20 × 10 they would lie on 10 ∓ (...).
  const Path region = Path::rectangle(Rectangle(0, 0, 20, 10));
  const Path lines = fill(region, Pattern::forwardSlash, 1.5);
  ASSERT_FALSE(lines.isEmpty());
  for (const Contour& line : lines.contours()) {
    const double sum = line.start.x + line.start.y;
    EXPECT_NEAR(line.end().x + line.end().y, sum, 1e-9);
    const double steps = (sum - 15.75) / 1.5;
    EXPECT_NEAR(steps, std::round(steps), 1e-9);
    EXPECT_TRUE(Rectangle(0.75, 0.75, 18.5, 8.5).outsetBy(1e-9, 1e-9).contains(line.bounds()));
  }
  const Path hatch = fill(region, Pattern::crossHatch, 1.5);
  EXPECT_GT(hatch.contours().size(), lines.contours().size());
}

TEST(PatternFill, ConcentricRingsStepInwardsByTheKerf) {
  const Path circle = Path::circle(Point(0, 0), 10);
  const Path rings = fill(circle, Pattern::concentric, 1);
  ASSERT_EQ(rings.contours().size(), 10u);
  for (std::size_t k = 0; k < rings.contours().size(); ++k) {
    const Contour& ring = rings.contours()[k];
    EXPECT_TRUE(ring.isClosed());
    const double radius = 10 - 0.51 - static_cast<double>(k);
    for (const Curve& curve : ring.curves()) {
      EXPECT_NEAR(curve.value(0.5).distance(Point::zero), radius, 0.01) << k;
    }
  }
}

TEST(PatternFill, MirroredTilesFlipInOddColumnsAndRows) {
  // An arrow pointing right in the tile (0, 0)-(2, 2); with kerf 0 the clip is the region.
  const Path arrow(path_test::lines({{0, 0}, {2, 0.5}, {0, 2}}));
  const Path region = Path::rectangle(Rectangle(-0.5, -0.5, 5, 5));
  const Path tiled = fill(region, arrow, 0, true);
  const auto has = [&tiled](std::initializer_list<Point> points) {
    const Contour wanted = path_test::lines(points);
    for (const Contour& contour : tiled.contours()) {
      if (contour.isApproximatelyEqual(wanted, 1e-12)) return true;
    }
    return false;
  };
  EXPECT_TRUE(has({{0, 0}, {2, 0.5}, {0, 2}}));  // column 0, row 0
  EXPECT_TRUE(has({{4, 0}, {2, 0.5}, {4, 2}}));  // column 1: pointing left
  EXPECT_TRUE(has({{0, 4}, {2, 3.5}, {0, 2}}));  // row 1: upside down
  EXPECT_TRUE(has({{4, 4}, {2, 3.5}, {4, 2}}));  // both
  const Path plain = fill(region, arrow, 0, false);
  EXPECT_FALSE(plain.contours().empty());
  for (const Contour& contour : plain.contours()) {
    EXPECT_FALSE(contour.isApproximatelyEqual(path_test::lines({{4, 0}, {2, 0.5}, {4, 2}}), 1e-12));
  }
}

TEST(PatternFill, DegenerateRegionsAndTilesGiveNothing) {
  const Path narrow = Path::rectangle(Rectangle(0, 0, 1, 10));
  EXPECT_TRUE(fill(narrow, Pattern::horizontalLines, 2).isEmpty());
  EXPECT_TRUE(fill(path_test::squarePath(10), Path(), 1, false).isEmpty());
  const Path flatTile(path_test::lines({{0, 0}, {5, 0}}));
  EXPECT_TRUE(fill(path_test::squarePath(10), flatTile, 1, false).isEmpty());
  EXPECT_EQ(fill(narrow, Pattern::horizontalLines, 2).bounds(), Rectangle::zero);
}

TEST(PatternFill, AbsurdFillsAreRefused) {
  const Path region = path_test::squarePath(10);
  // A kerf without spacing, and kerfs that would need millions of lines or rings.
  EXPECT_THROW(fill(region, Pattern::horizontalLines, 0), PreconditionError);
  EXPECT_THROW(fill(region, Pattern::grid, std::nan("")), PreconditionError);
  EXPECT_THROW(fill(region, Pattern::crossHatch, 1e-9), PreconditionError);
  EXPECT_THROW(fill(region, Pattern::concentric, 1e-9), PreconditionError);
  // A tile far smaller than the region: too many copies.
  const Path speck = Path::rectangle(Rectangle(0, 0, 1e-6, 1e-6));
  EXPECT_THROW(fill(region, speck, 0, false), PreconditionError);
  // Tile indices that are no numbers.
  const Path huge = Path::rectangle(Rectangle(0, 0, 1e308, 1e308));
  EXPECT_THROW(fill(Path::rectangle(Rectangle(-1e308, -1e308, 1e308, 1e308)), speck, 0, false),
               PreconditionError);
  EXPECT_NO_THROW(fill(region, huge, 0, false));
}

}  // namespace
}  // namespace bvx
