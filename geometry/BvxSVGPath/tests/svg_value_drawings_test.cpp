// Debug drawings of points, vectors, sizes, rectangles, transforms and insets.
#include "BvxSVGPath/SVGValueDrawings.h"

#include <gtest/gtest.h>

#include <limits>

#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "BvxSVGPath/SVGPathData.h"
#include "XMLWellFormedness.h"

namespace bvx {
namespace {

using bvx::special_numbers::nan;

// Checks the debug drawings of geometry values in two forms: the complete document from svgDebug
// and the bare path data from svgDebugPathData. Exact strings pin the layout, and some path data
// is read back through pathFromSVGPathData so that contours can be compared as geometry. The last
// test asks only for well-formed XML, with NaN, infinite and huge values among its inputs.
std::string viewBoxOf(const std::string& document) {
  // The 9 is the length of the searched text, so the result starts at the first number.
  const std::size_t at = document.find("viewBox=\"") + 9;
  return document.substr(at, document.find('"', at) - at);
}

TEST(SVGValueDrawingsTest, PointShowsACircleInASquareAroundTheOrigin) {
  const Point point(3, -4);
  // The half side is 1.1 × 4, from the larger of |3| and |-4|; the distance 5 from the origin
  // would give 5.5.
  EXPECT_EQ(viewBoxOf(svgDebug(point)), "-4.4 -4.4 8.8 8.8");
  // The last contour drawn is the marker: a circle of radius 0.01 × 8.8 on the point.
  const Path drawn = pathFromSVGPathData(svgDebugPathData(point));
  const Rectangle marker = drawn.contours().back().bounds();
  EXPECT_NEAR(marker.midX(), 3, 1e-12);
  EXPECT_NEAR(marker.midY(), -4, 1e-12);
  EXPECT_NEAR(marker.width(), 2 * 0.088, 1e-12);
  // The document draws the marker alone.
  EXPECT_EQ(svgDebug(point).find("<!-- Content Path 1 -->"), std::string::npos);
  EXPECT_NE(svgDebug(point).find("<!-- Coordinate Axes -->"), std::string::npos);

  const std::string origin = svgDebug(Point(0, 0));
  // A point at the origin gives no extent to scale from, so a unit box is expected, not one of
  // size 0.
  EXPECT_EQ(viewBoxOf(origin), "0.0 0.0 1.0 1.0");
  EXPECT_TRUE(svg_test::isWellFormedXML(origin));
}

TEST(SVGValueDrawingsTest, VectorShowsTheSegmentFromTheOrigin) {
  EXPECT_EQ(viewBoxOf(svgDebug(Vector(0, 5))), "-5.5 -5.5 11.0 11.0");
  EXPECT_TRUE(svgDebugPathData(Vector(0, 5)).ends_with(" M 0.0,0.0 L 0.0,5.0"));
  EXPECT_NE(svgDebug(Vector(0, 5)).find("        M 0.0,0.0 L 0.0,5.0\n"), std::string::npos);
}

TEST(SVGValueDrawingsTest, SizeDimensionLines) {
  // The width's line runs at half the height, 20 / 2 = 10, with ticks at x = 1 and 10 - 1 = 9. The
  // height's line runs at x = 5 with ticks at y = 1 and 20 - 1 = 19. The two blanks before the
  // last L belong to the text.
  EXPECT_EQ(svgDebugPathData(Size(10, 20)),
            "M 0 10.0 L 10.0 10.0\n"
            "M 1 8.0 L 1 12.0\n"
            "M 9.0 8.0 L 9.0 12.0\n"
            "\n"
            "M 5.0 0 L 5.0 20.0\n"
            "M 4.0 1 L 6.0 1\n"
            "M 4.0 19.0  L 6.0 19.0");
  // Below a width of 2 the end tick lies left of the start tick.
  EXPECT_NE(svgDebugPathData(Size(1.5, 20)).find("\nM 0.5 8.0 L 0.5 12.0\n"), std::string::npos);
  const std::string document = svgDebug(Size(10, 20));
  EXPECT_EQ(document.find("Coordinate Axes"), std::string::npos);
  EXPECT_NE(document.find("stroke=\"green\" stroke-width=\"1.0\" fill=\"none\""),
            std::string::npos);
}

TEST(SVGValueDrawingsTest, RectangleOutlineFromItsStoredOrigin) {
  EXPECT_EQ(svgDebugPathData(Rectangle(1, 2, 3, 4)),
            "M 1.0 2.0\nL 4.0 2.0\nL 4.0 6.0\nL 1.0 6.0\nZ\n");
  // With a width of -3 the outline still starts at x = 1 and goes left to 1 - 3 = -2; a normalized
  // rectangle would start at -2.
  EXPECT_EQ(svgDebugPathData(Rectangle(1, 2, -3, 4)),
            "M 1.0 2.0\nL -2.0 2.0\nL -2.0 6.0\nL 1.0 6.0\nZ\n");
  EXPECT_NE(svgDebug(Rectangle(1, 2, 3, 4)).find("fill=\"blue\""), std::string::npos);
}

TEST(SVGValueDrawingsTest, TransformDrawsTheGridTwice) {
  const Path identity = pathFromSVGPathData(svgDebugPathData(Transform::identity));
  // Each grid has 18 lines, so contour 18 is the image of contour 0. The count is asserted because
  // the next lines index the contours.
  ASSERT_EQ(identity.contours().size(), 36u);
  EXPECT_EQ(identity.contours()[0], identity.contours()[18]);
  EXPECT_EQ(svgPathData(Path(identity.contours()[0])), "M 10.0,0.0 L 10.0,100.0");
  EXPECT_EQ(svgPathData(Path(identity.contours()[17])), "M 0.0,90.0 L 100.0,90.0");
  const Path moved = pathFromSVGPathData(svgDebugPathData(Transform::translation(100, 0)));
  EXPECT_EQ(svgPathData(Path(moved.contours()[18])), "M 110.0,0.0 L 110.0,100.0");
  EXPECT_EQ(svgDebug(Transform::identity).find("Coordinate Axes"), std::string::npos);
}

TEST(SVGValueDrawingsTest, InsetDimensionsAndOutlines) {
  EXPECT_EQ(svgDebugPathData(Inset(0, 0, 0, 0)),
            "M 0.0 0.0 L 0.0 0.0\nM 0.0 1.0 L 0.0 1.0\nM 0.0 -1.0 L 0.0 -1.0\n\n"
            "M 0.0 0.0 L 0.0 0.0\nM 0.0 -1.0 L 0.0 -1.0\nM 0.0 1.0 L 0.0 1.0\n\n"
            "M 0.0 0.0 L 0.0 0.0\nM 1.0 0.0 L 1.0 0.0\nM -1.0 0.0 L -1.0 0.0\n\n"
            "M 0.0 0.0 L 0.0 0.0\nM -1.0 0.0 L -1.0 0.0\nM 1.0 0.0 L 1.0 0.0\n\n"
            "M 0.0 0.0\nL 0.0 0.0\nL 0.0 0.0\nL 0.0 0.0\nZ\n\n"
            "M 0.0 0.0\nL 0.0 0.0\nL 0.0 0.0\nL 0.0 0.0\nZ\n");
  // A square of 4 × 4: the top dimension runs 3 down from the middle of the top edge.
  const std::string drawn = svgDebugPathData(Inset(1, 2, 3, 4));
  // The arguments act as left 1, right 2, top 3 and bottom 4, with y growing downwards. The inner
  // outline therefore ends at 16 - 2 = 14 on the right and 16 - 4 = 12 below.
  EXPECT_TRUE(drawn.starts_with("M 8.0 0.0 L 8.0 3.0\n"));
  EXPECT_NE(drawn.find("\n\nM 8.0 16.0 L 8.0 12.0\n"), std::string::npos);
  EXPECT_NE(drawn.find("\n\nM 0.0 8.0 L 1.0 8.0\n"), std::string::npos);
  EXPECT_NE(drawn.find("\n\nM 16.0 8.0 L 14.0 8.0\n"), std::string::npos);
  EXPECT_TRUE(
      drawn.ends_with("\n\nM 0.0 0.0\nL 16.0 0.0\nL 16.0 16.0\nL 0.0 16.0\nZ\n\n"
                      "M 1.0 3.0\nL 14.0 3.0\nL 14.0 12.0\nL 1.0 12.0\nZ\n"));
}

TEST(SVGValueDrawingsTest, EveryDocumentIsWellFormed) {
  for (const std::string& document :
       {svgDebug(Point(nan, 1)), svgDebug(Vector(1e300, -1e300)), svgDebug(Size(nan, 3)),
        svgDebug(Rectangle(0, 0, nan, 1)), svgDebug(Transform::nan), svgDebug(Inset::infinity),
        svgDebug(Inset(1, 2, 3, 4)), svgDebug(Size(10, 20)), svgDebug(Transform::rotation(1))}) {
    EXPECT_TRUE(svg_test::isWellFormedXML(document)) << document;
  }
}

}  // namespace
}  // namespace bvx
