// Clipping contours by the area of another path: pieces inside (or outside, inverted) are
// kept as they are, pieces on the outline go in both modes, far apart paths are decided by
// their bounds alone. The two routes, cut or decided by the bounds, are asserted.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "BooleanRouteRecording.h"
#include "BooleanTestSupport.h"
#include "BvxPath/BooleanOperations.h"

namespace bvx {
namespace {

using boolean_test::square;
using boolean_test::squarePath;

Contour segment(Point a, Point b) {
  return Contour::fromPolyLinearPoints(a, std::vector<Point>{b});
}

void expectSegments(const Path& path, const std::vector<std::pair<Point, Point>>& expected) {
  ASSERT_EQ(path.contours().size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const Contour& contour = path.contours()[k];
    ASSERT_EQ(contour.curveCount(), 1);
    EXPECT_TRUE(contour.start.isApproximatelyEqual(expected[k].first, 1e-12)) << k;
    EXPECT_TRUE(contour.end().isApproximatelyEqual(expected[k].second, 1e-12)) << k;
  }
}

TEST(BooleanClippingTest, LineThroughASquare) {
  const Path square10 = squarePath(0, 0, 10);
  const Path line(segment({-5, 5}, {15, 5}));
  {
    const RouteRecording recording;
    expectSegments(clipped(line, square10, false), {{{0, 5}, {10, 5}}});
    if (routesRecorded) {
      EXPECT_EQ(recording.taken(), BooleanRoutes(BooleanRoute::clipCut));
    }
  }
  expectSegments(clipped(line, square10, true), {{{-5, 5}, {0, 5}}, {{10, 5}, {15, 5}}});
  // The same through the clip path's own form.
  EXPECT_EQ(clip(square10, line, true), clipped(line, square10, true));
}

TEST(BooleanClippingTest, PiecesOnTheOutlineGoInBothModes) {
  const Path square10 = squarePath(0, 0, 10);
  const Path onEdge(segment({2, 0}, {8, 0}));
  EXPECT_TRUE(clipped(onEdge, square10, false).isEmpty());
  EXPECT_TRUE(clipped(onEdge, square10, true).isEmpty());
}

TEST(BooleanClippingTest, ClosedContoursCutIntoOpenPiecesOrKeptWhole) {
  const Path clipPath = squarePath(0, 0, 10);
  // Cut by the clip outline twice: the part inside runs through the square's start, so it
  // comes back as two open pieces, in contour order, which are not joined.
  const Path crossing = squarePath(5, 2, 10);
  const Path inside = clipped(crossing, clipPath, false);
  expectSegments(inside, {{{5, 2}, {5, 10}}, {{10, 2}, {5, 2}}});
  const Path outside = clipped(crossing, clipPath, true);
  ASSERT_EQ(outside.contours().size(), 1u);
  EXPECT_FALSE(outside.contours()[0].isClosed());
  EXPECT_NEAR(outside.contours()[0].length(), 2 + 10 + 10 + 5, 1e-9);

  // Not cut: whole or nothing.
  const Path nested = squarePath(2, 2, 3);
  EXPECT_EQ(clipped(nested, clipPath, false).contours(), nested.contours());
  EXPECT_TRUE(clipped(nested, clipPath, true).isEmpty());
}

TEST(BooleanClippingTest, FarApartPathsAreDecidedByTheirBounds) {
  const Path clipPath = squarePath(0, 0, 10);
  Path far(square(100, 100, 5));
  far.addCurve(Curve(Point(200, 200), Point(201, 201)));  // bounds kept by union
  const RouteRecording recording;
  const Path none = clipped(far, clipPath, false);
  if (routesRecorded) EXPECT_EQ(recording.taken(), BooleanRoutes(BooleanRoute::clipApart));
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(none.bounds(), Rectangle::zero);
  EXPECT_EQ(clipped(far, clipPath, true), far);
}

TEST(BooleanClippingTest, ClippingManyPathsJoinsTheResults) {
  const Path clipPath = squarePath(0, 0, 10);
  EXPECT_EQ(clip(clipPath, std::vector<Path>{}, false), Path());
  const std::vector<Path> paths{Path(segment({-5, 5}, {15, 5})), squarePath(50, 50, 1),
                                squarePath(2, 2, 3)};
  const Path joined = clip(clipPath, paths, false);
  ASSERT_EQ(joined.contours().size(), 2u);
  EXPECT_EQ(joined.contours()[1], square(2, 2, 3));
}

// Thousands of lines across a U (a square of side 100 with the notch [30, 70] x [40, 100]
// taken out of its top): below the notch a line crosses the outline twice, beside it four
// times. Each line's pieces, inside and outside, come in line order and then from left to
// right, with their ends where the line meets the outline's vertical edges.
TEST(BooleanClippingTest, ManyLinesAcrossAConcaveShapeAreEachCutWhereTheyCross) {
  const Path u(Contour::fromPolyLinearPoints(
      Point(0, 0),
      std::vector<Point>{
          {100, 0}, {100, 100}, {70, 100}, {70, 40}, {30, 40}, {30, 100}, {0, 100}, {0, 0}}));
  constexpr int lineCount = 4000;
  std::vector<Contour> lines;
  std::vector<double> heights;
  for (int k = 0; k < lineCount; ++k) {
    // Never at the height of the notch's floor, where a line would lie on the outline.
    const double y = 100.0 * (k + 0.5) / lineCount;
    heights.push_back(y);
    lines.push_back(segment({-10, y}, {110, y}));
  }
  const Path content(std::move(lines));

  std::vector<std::pair<Point, Point>> inside;
  std::vector<std::pair<Point, Point>> outside;
  for (double y : heights) {
    outside.emplace_back(Point(-10, y), Point(0, y));
    if (y < 40) {
      inside.emplace_back(Point(0, y), Point(100, y));
    } else {
      inside.emplace_back(Point(0, y), Point(30, y));
      inside.emplace_back(Point(70, y), Point(100, y));
      outside.emplace_back(Point(30, y), Point(70, y));
    }
    outside.emplace_back(Point(100, y), Point(110, y));
  }
  expectSegments(clipped(content, u, false), inside);
  expectSegments(clipped(content, u, true), outside);
}

}  // namespace
}  // namespace bvx
