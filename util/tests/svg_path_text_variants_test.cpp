// The path text helpers and SVG writers exist in the builds of the path-operation and
// canvas plugins and of the device bridge, and write the same texts in all three,
// although their matrix types compose differently; the image renderer's build has
// only the flattener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/CubicBezierFlattener.h"
#include "util/SVGPathUtil.h"

namespace {

TEST(SVGPathTextVariants, FlattenerGivesTheSamePointsInEveryBuild) {
  CubicBezierFlattener flattener;
  flattener.RecursiveSubdivide(0, true, 0, 0, 10.0 / 3, 0, 20.0 / 3, 0, 10, 0);
  ASSERT_EQ(flattener.points.size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(flattener.points[i].x, 0.625 + 1.25 * static_cast<double>(i));
}

#if !defined(BRIVEX_UTIL_RENDERER)

TEST(SVGPathTextVariants, TextsAreTheSameInEveryBuild) {
  const _MATRIXDOUBLE matrix(2, 0.5, -1, 3, 10, -20);
  EXPECT_EQ(SVGPathUtil::TransformPath("M 1 2 l 3 4 C 1 1 2 2 3 3 Z", matrix),
            "M 10 -13.5 L 12 0 C 11 -16.5 12 -13 13 -9.5 Z");

  std::vector<_POINTDOUBLE> points;
  SVGPathUtil::GetPathPoints("M 0 0 C 3 0 6 0 9 0", points);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[1].x, 2.25);
  EXPECT_EQ(points[2].x, 6.75);

  std::string element;
  SVGPathUtil::WriteSVGPath("M 0 0", matrix, "#00FF00", "", 0.25, "black", {4, 2}, element);
  EXPECT_EQ(element,
            "<path fill-rule=\"evenodd\" transform=\"matrix(2,0.5,-1,3,10,-20)\" fill=\"#00FF00\" "
            "stroke=\"black\" stroke-width=\"0.25\" stroke-dasharray=\"4,2\" d=\"M 0 0\" />");

  std::string opening, closing;
  SVGPathUtil::WriteSVGDocumentTags(_SIZE_INT(640, 480), {0, 0}, {8.5, 11}, "", opening, closing);
  EXPECT_EQ(opening.substr(opening.find("viewBox")), "viewBox=\"0 0 8.5 11\" width=\"640\" height=\"480\">\n");
}

#endif

}  // namespace
