// Writing SVG path data: the exact texts of curves, contours and paths, the number forms
// inside them, the descriptions of a path, and reading written texts back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BvxSVGPath/SVGPathData.h"
#include "SVGPathTestSupport.h"

namespace bvx {
namespace {

using svg_path_test::lines;

TEST(PathDataWriting, ExactTextsOfCurvesContoursAndPaths) {
  const Contour open = lines({{0, 0}, {10, 0}, {10, 10}});
  // Ending at its own start is what makes this contour closed. The writer keeps the last line and
  // adds Z after it.
  const Contour closed = lines({{0, 0}, {10, 0}, {10, 10}, {0, 0}});
  struct Row {
    std::string written;
    std::string expected;
  };
  const Row rows[] = {
      {svgPathData(Curve({0, 0}, {10, 0})), "M 0.0,0.0 L 10.0,0.0"},
      {svgPathData(Curve({0, 0}, {5, 10}, {10, 0})), "M 0.0,0.0 Q 5.0,10.0 10.0,0.0"},
      {svgPathData(Curve({0, 0}, {0, 5}, {10, 5}, {10, 0})),
       "M 0.0,0.0 C 0.0,5.0 10.0,5.0 10.0,0.0"},
      {svgPathData(open), "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0"},
      {svgPathData(closed), "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,0.0 Z"},
      {svgPathData(Path(std::vector<Contour>{open, closed})),
       "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,0.0 Z"},
      {svgPathData(Contour({1.5, -2}, {})), "M 1.5,-2.0 Z"},
      {svgPathData(Path()), ""},
  };
  // A contour without components gets a Z, while a path without contours gives an empty text.
  for (const Row& row : rows) EXPECT_EQ(row.written, row.expected);
}

TEST(PathDataWriting, NumbersUseTheSvgNumberForms) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Negative zero loses its sign, and 1e-9 lies within 2^-26 of zero, about 1.5e-8, so both become
  // 0.0. The larger 1e-5 is kept, in exponent form.
  EXPECT_EQ(svgPathData(Contour({-0.0, 1e-9}, {Contour::Component(Point(0.25, 1e-5))})),
            "M 0.0,0.0 L 0.25,1e-05");
  // 2^60 is 1152921504606846976, which is shortened to 16 digits.
  EXPECT_EQ(svgPathData(Contour({1e20, 0x1p60}, {})), "M 1e+20,1.152921504606847e+18 Z");
  // A contour without components always ends in Z, even at a point that equals nothing.
  EXPECT_EQ(svgPathData(Contour({nan, inf}, {})), "M nan,inf Z");
  EXPECT_EQ(svgPathData(Curve({-inf, 0}, {1.0 / 3, 100})), "M -inf,0.0 L 0.3333333333333333,100.0");
}

TEST(PathDataWriting, SecondControlPointWithoutAFirstWritesNothing) {
  Curve curve({0, 0}, {1, 1});
  curve.c1 = Point(5, 5);
  // With just c1 set, the curve is neither a line, a quadratic nor a cubic, and even its M is left
  // out.
  EXPECT_EQ(svgPathData(curve), "");
  Contour contour({0, 0}, {Contour::Component(Point(1, 0))});
  contour.components.emplace_back();
  contour.components.back().c1 = Point(5, 5);
  contour.components.back().p = Point(2, 0);
  contour.components.emplace_back(Point(3, 3), Point(0, 0));
  // The odd component vanishes along with its end (2,0), so in the text the quadratic continues
  // from (1,0). The Z still follows, because the last point equals the start.
  EXPECT_EQ(svgPathData(contour), "M 0.0,0.0 L 1.0,0.0 Q 3.0,3.0 0.0,0.0 Z");
}

TEST(PathDataWriting, PathDescriptions) {
  const Path path(lines({{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
  EXPECT_EQ(description(path), svgPathData(path));
  EXPECT_EQ(debugDescription(path), "contours = 1 values, bounds = ((0.0,0.0),(10.0,10.0))");
  // An empty path reports a zero rectangle here, unlike the unit view box of the debug documents.
  EXPECT_EQ(debugDescription(Path()), "contours = 0 values, bounds = ((0.0,0.0),(0.0,0.0))");
}

TEST(PathDataWriting, WrittenPathsReadBackToTheSameContours) {
  // The first contour is written with a Z that must not come back as a closing line. The second is
  // written with both its last line and Z, and must not gain another line.
  std::vector<Contour> contours{
      Contour({10, 20}, {}),
      lines({{0, 0}, {10, 0}, {10, 10}, {0, 0}}),
      Contour({0.1, -7.25}, {Contour::Component(Point(1e-7, 3), Point(4, 4)),
                             Contour::Component(Point(1, 2), Point(3, 4), Point(0.1, -7.25))}),
      Contour({3, 3}, {Contour::Component(Point(1e-30, 2e-9))}),
  };
  const Path path(contours);
  const Path back = pathFromSVGPathData(svgPathData(path));
  ASSERT_EQ(back.contours().size(), contours.size());
  // Both 1e-30 and 2e-9 are written as 0.0, so the expected point changes. The 1e-7 in the third
  // contour is above the limit and has to survive exactly.
  contours[3] = Contour({3, 3}, {Contour::Component(Point(0, 0))});  // within 2^-26 of zero
  EXPECT_EQ(back.contours(), contours);
  for (std::size_t i = 0; i < contours.size(); ++i) {
    // Closedness is compared with the path as first built, not with the list adjusted above.
    EXPECT_EQ(back.contours()[i].isClosed(), path.contours()[i].isClosed()) << i;
  }
}

}  // namespace
}  // namespace bvx
