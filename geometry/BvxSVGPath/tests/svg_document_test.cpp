// The debug document builder and its coordinate axes.
#include "BvxSVGPath/SVGDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "BvxSVGPath/SVGPathData.h"
#include "XMLWellFormedness.h"

namespace bvx {
namespace {

using bvx::special_numbers::inf;
using bvx::special_numbers::nan;

// Checks the builder that puts a view box, optional coordinate axes and styled paths into one
// document, and the function that computes the axes. The axes tests look at the contours directly:
// first the axes that cross the rectangle, then the ticks along the horizontal, then those along
// the vertical. The document tests compare whole texts or telling pieces of them. This shared
// prefix stops right after the opening quote of the view box, so each test appends its own four
// numbers, which the builder separates with spaces.
const std::string header =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"";

TEST(SVGCoordinateAxesTest, DrawsAxesAndTicksOfOneDecade) {
  struct Case {
    std::optional<Rectangle> view;
    std::string pathData;
  };
  // A tick reaches a fortieth of the larger side to each side of its axis: 30 / 40 = 0.75 and 1000
  // / 40 = 25. It is kept when one of its ends lies in the rectangle, edges included. In the
  // second case the tick at x = 0 would end at y = −25 and 25, both outside 0 to 10, while the one
  // at y = 0 ends at x = 25, inside.
  const Case cases[] = {
      // Neither axis crosses: ticks of step 10 on the rectangle's own edges, kept where an
      // end lies inside.
      {Rectangle(10, 20, 30, 5),
       "M 10.0,19.25 L 10.0,20.75 M 20.0,19.25 L 20.0,20.75 M 30.0,19.25 L 30.0,20.75 "
       "M 40.0,19.25 L 40.0,20.75 M 9.25,20.0 L 10.75,20.0"},
      // Both axes; every horizontal tick reaches 25 beyond a 10 high rectangle.
      {Rectangle(0, 0, 1000, 10),
       "M 0.0,0.0 L 1000.0,0.0 M 0.0,0.0 L 0.0,10.0 M -25.0,0.0 L 25.0,0.0"},
      // A negative extent draws like its standardised rectangle.
      {Rectangle(1000, 10, -1000, -10),
       "M 0.0,0.0 L 1000.0,0.0 M 0.0,0.0 L 0.0,10.0 M -25.0,0.0 L 25.0,0.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(svgPathData(svgCoordinateAxesPath(c.view)), c.pathData);
  }
}

TEST(SVGCoordinateAxesTest, DefaultSquareHasElevenTicksPerAxis) {
  const Path axes = svgCoordinateAxesPath();
  // Two axes and 11 ticks for each of them, 2 + 11 + 11 = 24.
  ASSERT_EQ(axes.contours().size(), 24u);
  EXPECT_EQ(svgPathData(Path(axes.contours()[0])), "M -50.0,0.0 L 50.0,0.0");
  EXPECT_EQ(svgPathData(Path(axes.contours()[1])), "M 0.0,-50.0 L 0.0,50.0");
  // Ticks for the horizontal axis begin at index 2 and those for the vertical at 2 + 11 = 13. The
  // step is 10, so i = 0 gives −50 and i = 10 gives 50; 100 / 40 = 2.5 is the reach of a tick.
  for (int i = 0; i <= 10; ++i) {
    const double at = -50 + 10 * i;
    EXPECT_EQ(axes.contours()[2 + i], Contour({at, -2.5}, {Contour::Component(Point{at, 2.5})}));
    EXPECT_EQ(axes.contours()[13 + i], Contour({-2.5, at}, {Contour::Component(Point{2.5, at})}));
  }
}

TEST(SVGCoordinateAxesTest, SmallRectangleTakesTheDecadeBelow) {
  // Larger side 0.002: exponent −2, step 0.001; a tick before the rectangle is dropped.
  const Path axes = svgCoordinateAxesPath(Rectangle(0.5, 0.5, 0.001, 0.002));
  std::vector<double> horizontal, vertical;
  // Ticks along the horizontal axis are upright segments, those along the vertical flat.
  for (const Contour& tick : axes.contours()) {
    // Both ends of an upright tick carry the same x, so exact equality sorts them. The origin lies
    // outside this rectangle, so no axis line can be mistaken for a tick.
    if (tick.start.x == tick.end().x) {
      horizontal.push_back(tick.start.x);
    } else {
      vertical.push_back(tick.start.y);
    }
  }
  ASSERT_EQ(horizontal.size(), 2u);
  ASSERT_EQ(vertical.size(), 3u);
  // Multiples of 0.001 have no exact double, so positions are compared within a tolerance far
  // smaller than the step.
  const double tolerance = 1e-15;
  EXPECT_NEAR(horizontal[0], 0.5, tolerance);
  EXPECT_NEAR(horizontal[1], 0.501, tolerance);
  EXPECT_NEAR(vertical[0], 0.5, tolerance);
  EXPECT_NEAR(vertical[1], 0.501, tolerance);
  EXPECT_NEAR(vertical[2], 0.502, tolerance);
}

// Rectangles whose decade or tick positions are no numbers: the old loops never ended.
TEST(SVGCoordinateAxesTest, DegenerateRectanglesGetAxesWithoutTicks) {
  struct Case {
    const char* what;
    Rectangle view;
    std::size_t axes;
  };
  // An axis is drawn only where the rectangle spans 0 in the other direction. With x from −inf to
  // −inf + 1, which is still −inf, the vertical axis is missing and one remains. Comparisons with
  // NaN are false, so neither axis is drawn. In the last case the sides run from −1e308 to 0.7e308
  // and span 0, but the decade above 1.7e308 would be 1e309, beyond the largest double, so only
  // the two axes are left.
  const Case cases[] = {
      {"infinite width", Rectangle(-1, -1, inf, 2), 2},
      {"infinite origin", Rectangle(-inf, 0, 1, 1), 1},
      {"NaN origin", Rectangle(nan, nan, 1, 1), 0},
      {"NaN size", Rectangle(0, 0, nan, nan), 0},
      {"step underflows", Rectangle(0, 0, 5e-324, 5e-324), 2},
      {"step overflows", Rectangle(-1e308, -1e308, 1.7e308, 1.7e308), 2},
  };
  for (const Case& c : cases) {
    const Path axes = svgCoordinateAxesPath(c.view);
    EXPECT_EQ(axes.contours().size(), c.axes) << c.what;
  }
}

TEST(SVGCoordinateAxesTest, TicksHoldFarFromTheOrigin) {
  // Positions a decade apart stay distinct however far the rectangle lies from the origin.
  for (const double offset : {1e3, 1e7, 1e12}) {
    const Path axes = svgCoordinateAxesPath(Rectangle(offset, offset, 100, 100));
    // Both axes lie outside the view, leaving 11 + 11 ticks. At 1e12 neighbouring doubles are
    // about 0.0001 apart, so a step of 10 still separates the ticks.
    EXPECT_EQ(axes.contours().size(), 22u) << offset;
  }
}

TEST(SVGDocumentTest, EmptyDocumentWithoutAxes) {
  // With neither bounds nor entries the view box falls back to the unit square.
  EXPECT_EQ(svg("none", std::nullopt, {}), header + "0.0 0.0 1.0 1.0\">\n</svg>\n");
}

TEST(SVGDocumentTest, UnitSquareAxesAndOneEntry) {
  const StyledPath entry{2, "green", "blue", "M 0.25,0.25 L 0.5,0.5"};
  // The empty bounds become 1 by 1, which gives a tick step of 0.1 and a reach of 1 / 40 = 0.025.
  // The entry is passed as a pointer and a count of one.
  const std::string document = svg("lightgray", Rectangle(0, 0, 0, 0), {&entry, 1});
  std::string ticks;
  // These digits are what i · 0.1 gives in doubles, as in 6 · 0.1 = 0.6000000000000001. Adding 0.1
  // repeatedly would print 0.6 there and 0.7999999999999999 for the eighth tick, so a change in
  // how positions are computed shows up here.
  for (const char* at : {"0.0", "0.1", "0.2", "0.30000000000000004", "0.4", "0.5",
                         "0.6000000000000001", "0.7000000000000001", "0.8", "0.9", "1.0"}) {
    ticks += std::string(" M ") + at + ",-0.025 L " + at + ",0.025";
  }
  for (const char* at : {"0.0", "0.1", "0.2", "0.30000000000000004", "0.4", "0.5",
                         "0.6000000000000001", "0.7000000000000001", "0.8", "0.9", "1.0"}) {
    ticks += std::string(" M -0.025,") + at + " L 0.025," + at;
  }
  EXPECT_EQ(document, header +
                          "0.0 0.0 1.0 1.0\">\n"
                          "    <!-- Coordinate Axes -->\n"
                          "    <path stroke=\"lightgray\" d=\"\n"
                          "        M 0.0,0.0 L 1.0,0.0 M 0.0,0.0 L 0.0,1.0" +
                          ticks +
                          "\n    \"/>\n\n"
                          "    <!-- Content Path 0 -->\n"
                          "    <path stroke=\"green\" stroke-width=\"2.0\" fill=\"blue\" d=\"\n"
                          "        M 0.25,0.25 L 0.5,0.5\n"
                          "    \"/>\n\n"
                          "</svg>\n");
  EXPECT_TRUE(svg_test::isWellFormedXML(document));
}

TEST(SVGDocumentTest, ViewBoxFromBoundsOrEntries) {
  struct Case {
    std::optional<Rectangle> bounds;
    std::vector<std::string> pathData;
    std::string viewBox;
  };
  const Case cases[] = {
      // A zero extent of given bounds becomes 1.
      {Rectangle(3, 4, 0, 5), {}, "3.0 4.0 1.0 5.0"},
      // Given bounds win over the entries.
      {Rectangle(-1, -2, 3, 4), {"M 100,100 L 200,200"}, "-1.0 -2.0 3.0 4.0"},
      // Entries are united; an entry that draws nothing contributes the origin.
      {std::nullopt, {"M 10,10 L 20,30"}, "10.0 10.0 10.0 20.0"},
      {std::nullopt, {"M 10,10 L 20,30", ""}, "0.0 0.0 20.0 30.0"},
      // No snapping to zero in the view box.
      {Rectangle(1e-8, 0, 2, 2), {}, "1e-08 0.0 2.0 2.0"},
  };
  for (const Case& c : cases) {
    std::vector<StyledPath> entries;
    for (const std::string& d : c.pathData) entries.push_back({1, "black", "none", d});
    const std::string document = svg("none", c.bounds, entries);
    // The 3 covers the closing quote, the bracket and the line feed after the view box; comparing
    // them as well rules out extra digits or numbers.
    EXPECT_EQ(document.substr(0, header.size() + c.viewBox.size() + 3),
              header + c.viewBox + "\">\n")
        << c.viewBox;
  }
}

TEST(SVGDocumentTest, EntriesAreCopiedAsGiven) {
  // The tiny stroke width is written as 0.0, although a view box keeps 1e-08. The names "a" and
  // "b" are no colors and the data has no decimals, yet both must come out unchanged.
  const std::vector<StyledPath> entries{{0.00000001, "red", "none", ""},
                                        {2, "a", "b", "M 1,1 L 2,2"}};
  const std::string document = svg("None", Rectangle(0, 0, 1, 1), entries);
  // Only the exact word "none" drops the axes.
  EXPECT_NE(document.find("<path stroke=\"None\" d=\""), std::string::npos);
  EXPECT_NE(document.find("    <!-- Content Path 0 -->\n"
                          "    <path stroke=\"red\" stroke-width=\"0.0\" fill=\"none\" d=\"\n"
                          "        \n"
                          "    \"/>\n\n"),
            std::string::npos);
  EXPECT_NE(document.find("    <!-- Content Path 1 -->\n"
                          "    <path stroke=\"a\" stroke-width=\"2.0\" fill=\"b\" d=\"\n"
                          "        M 1,1 L 2,2\n"
                          "    \"/>\n\n</svg>\n"),
            std::string::npos);
  // The comparison does not trim, so a leading space is enough to keep the axes.
  EXPECT_NE(svg(" none", Rectangle(0, 0, 1, 1), entries).find("<path stroke=\" none\" d=\""),
            std::string::npos);
}

TEST(SVGDocumentTest, OneEntryFormIsTheListForm) {
  const StyledPath entry{1.5, "green", "blue", "M 0,0 L 3,4"};
  // Leaving out the bounds in both forms makes the view box depend on the entry in the same way.
  EXPECT_EQ(svg("lightgray", 1.5, "green", "blue", std::nullopt, "M 0,0 L 3,4"),
            svg("lightgray", std::nullopt, {&entry, 1}));
}

TEST(SVGDocumentTest, NonFiniteGeometryStaysWellFormed) {
  // Only well-formedness is required here; the numbers written are left open. In the last
  // rectangle the extent is lost when added to the origin, since 1e300 + 1e-300 is 1e300 in
  // doubles.
  for (const Rectangle& bounds :
       {Rectangle(nan, 0, 1, 1), Rectangle(0, 0, inf, 1), Rectangle(-inf, -inf, inf, inf),
        Rectangle(0, 0, 1e-320, 1e-320), Rectangle(1e300, 1e300, 1e-300, 1e-300)}) {
    const StyledPath entry{1, "green", "blue", "M nan,inf L 1,1"};
    EXPECT_TRUE(svg_test::isWellFormedXML(svg("lightgray", bounds, {&entry, 1})));
  }
}

}  // namespace
}  // namespace bvx
