// The debug SVG texts of paths and region collections.
#include "BvxSVGPath/SVGPathDebug.h"

#include <gtest/gtest.h>

#include <limits>

#include "BvxPrimitive/NumberText.h"
#include "BvxSVGPath/SVGDocument.h"
#include "BvxSVGPath/SVGPathData.h"
#include "SVGDocumentStart.h"
#include "XMLWellFormedness.h"

namespace bvx {
namespace {

using svg_document_test::start;

// The text names two lines, and Z supplies the third from (10,10) back to (0,0). The triangle
// therefore has three curves, which is why the curve test below expects "Curve 0 of 3".
const Path triangle = pathFromSVGPathData("M 0,0 L 10,0 L 10,10 Z");

// Square i lies 2 * i in from each edge of the first and is 100 - 4 * i wide, so each one encloses
// the next. With 20 squares the innermost starts at (38,38) and is 24 wide. The width reaches 0 at
// i = 25, so a count above 25 would no longer give nested squares.
Path nestedSquares(int count) {
  std::vector<Contour> contours;
  for (int i = 0; i < count; ++i) {
    contours.push_back(
        Path::rectangle(Rectangle(2 * i, 2 * i, 100 - 4 * i, 100 - 4 * i)).contours()[0]);
  }
  return Path(contours);
}

// Tests that depend on direction ask for it here rather than rely on how Path::rectangle happens
// to run. The contour is a local copy, turned round just when its measured winding differs from
// the wanted one.
Contour squareRunning(const Rectangle& square, Contour::Winding winding) {
  Contour contour = Path::rectangle(square).contours()[0];
  if (contour.winding() != winding) contour.reverse();
  return contour;
}

// Nineteen colours repeat: index 18 is the last and 19 is the first again. Index -1 has to give
// the last one, although -1 % 19 is -1 in C++, so a plain remainder could not serve as the list
// index.
TEST(SVGPathDebugTest, ColoursGoRoundTheList) {
  EXPECT_EQ(pathColor(0), "darkblue");
  EXPECT_EQ(pathColor(18), "darkviolet");
  EXPECT_EQ(pathColor(19), "darkblue");
  EXPECT_EQ(pathColor(-1), "darkviolet");
}

// With nothing to measure, the view box becomes the unit square at the origin. The plain document
// still holds one path element, whose data is a blank line, while the contour document has an
// element per contour and so holds none.
TEST(SVGPathDebugTest, PathWithoutContours) {
  const Path empty;
  EXPECT_EQ(svg(empty), start +
                            "viewBox=\"0.0,0.0,1.0,1.0\">\n"
                            "    <path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n"
                            "        \n"
                            "    \"/>\n"
                            "</svg>\n");
  EXPECT_EQ(svgPolylinePathData(empty), "");
  EXPECT_EQ(svgLineCubicPathData(empty), "");
  EXPECT_EQ(svgDebugCommandPathData(empty), "");
  EXPECT_EQ(svgDebugContainmentPathData(empty), "");
  EXPECT_EQ(svgDebugContours(empty), start + "viewBox=\"0.0,0.0,1.0,1.0\">\n</svg>\n");
}

// The width of 0.5 is raised to 1.0, while the origin (2,1) and the height of 3 stay as they are.
// Polylines differ from the plain document in having no fill.
TEST(SVGPathDebugTest, ThinPathsAreShownAtLeastOneWide) {
  const Path thin = Path::rectangle(Rectangle(2, 1, 0.5, 3));
  EXPECT_TRUE(svg(thin).starts_with(start + "viewBox=\"2.0,1.0,1.0,3.0\">\n"));
  EXPECT_TRUE(svgPolylines(thin).starts_with(start + "viewBox=\"2.0,1.0,1.0,3.0\">\n"));
  EXPECT_NE(svgPolylines(thin).find("<path stroke=\"darkgray\" fill=\"none\" d=\""),
            std::string::npos);
}

// The triangle's closing side is written as a bare Z here, without the line back to the start that
// svgPathData puts before it. The line and cubic form raises a quadratic to a cubic by moving two
// thirds of the way from each end to the control point: from (0,0) towards (3,3) gives (2,2), and
// from (6,0) gives (4,2).
TEST(SVGPathDebugTest, CommandTexts) {
  EXPECT_EQ(svgDebugCommandPathData(triangle), "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 Z");
  EXPECT_EQ(svgLineCubicPathData(triangle), "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 Z");
  const Path quadratic = pathFromSVGPathData("M 0,0 Q 3,3 6,0");
  EXPECT_EQ(svgLineCubicPathData(quadratic), "M 0.0,0.0 C 2.0,2.0 4.0,2.0 6.0,0.0");
  EXPECT_EQ(svgDebugCommandPathData(quadratic), "M 0.0,0.0 Q 3.0,3.0 6.0,0.0");
  EXPECT_TRUE(svgLineCubic(quadratic).find("M 0.0,0.0 C 2.0,2.0 4.0,2.0 6.0,0.0") !=
              std::string::npos);

  // Every command becomes a path element of its own, coloured by its position. To be drawable
  // alone, a line repeats the previous end as its M, and the close appears as the line from
  // (10,10) to (0,0). Three sides and the opening move make four elements.
  EXPECT_EQ(svgDebugCommands(triangle),
            start +
                "viewBox=\"0.0,0.0,10.0,10.0\">\n"
                "    <path stroke=\"darkblue\" fill=\"none\" d=\"\n        M 0.0,0.0\n    \"/>\n"
                "    <path stroke=\"darkcyan\" fill=\"none\" d=\"\n        M 0.0,0.0 L 10.0,0.0\n  "
                "  \"/>\n"
                "    <path stroke=\"darkgoldenrod\" fill=\"none\" d=\"\n        M 10.0,0.0 L "
                "10.0,10.0\n    \"/>\n"
                "    <path stroke=\"darkgray\" fill=\"none\" d=\"\n        M 10.0,10.0 L 0.0,0.0\n "
                "   \"/>\n"
                "</svg>\n");
}

TEST(SVGPathDebugTest, PolylinesOfEveryContour) {
  // A contour without components leaves a lone M, with no Z after it, unlike in svgPathData.
  // Contours are joined by one space.
  const Path path(std::vector<Contour>{Contour({1, 1}, {}),
                                       Contour({2, 2}, {Contour::Component(Point{3, 3})})});
  EXPECT_EQ(svgPolylinePathData(path), "M 1.0,1.0 M 2.0,2.0 L 3.0,3.0");
}

TEST(SVGPathDebugTest, ContoursAndCurvesWithTheirMeasures) {
  // Winding and length are taken from the contour itself, so this pins the layout of the comment
  // and not the direction or the digits of the length, which is 20 plus the square root of 200.
  EXPECT_EQ(svgDebugContours(triangle), start +
                                            "viewBox=\"0.0,0.0,10.0,10.0\">\n"
                                            "    <!-- Contour 0 of 1: Closed (true) Winding (" +
                                            windingName(triangle.contours()[0].winding()) +
                                            ") Length (" +
                                            plainNumberText(triangle.contours()[0].length()) +
                                            ") Bounds (((0.0,0.0),(10.0,10.0))) -->\n"
                                            "    <path stroke=\"darkblue\" fill=\"none\" d=\"\n"
                                            "        M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,0.0 Z\n"
                                            "    \"/>\n"
                                            "</svg>\n");
  // The checks stop before the digits of the percentage, which is 10 out of about 34.14, and
  // resume at the percent sign. Rounding of the share is thus left open.
  const std::string curves = svgDebugCurves(triangle);
  EXPECT_NE(curves.find("    <!-- Curve 0 of 3: Length (10.0 "), std::string::npos);
  EXPECT_NE(curves.find("%) Bounds (((0.0,0.0),(10.0,0.0))) Canonical Type (linear) -->\n"
                        "    <path stroke=\"darkblue\""),
            std::string::npos);
  // The third curve takes the colour at index 2, which shows that the colour advances with each
  // curve.
  EXPECT_NE(curves.find("<path stroke=\"darkgoldenrod\""), std::string::npos);

  // The colour counts curves over the whole path; a contour of zero length shares nan.
  const Path dot(std::vector<Contour>{Contour({5, 5}, {Contour::Component(Point{5, 5})})});
  EXPECT_NE(svgDebugCurves(dot).find("Length (0.0 nan%)"), std::string::npos);

  // Contour data comes as one text per contour, and curve data as one list per contour with one
  // text per curve. A curve's text begins with its own M, so it can be drawn without its
  // neighbours.
  EXPECT_EQ(svgDebugContourPathData(triangle),
            std::vector<std::string>{"M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,0.0 Z"});
  EXPECT_EQ(svgDebugCurvePathData(triangle),
            (std::vector<std::vector<std::string>>{
                {"M 0.0,0.0 L 10.0,0.0", "M 10.0,0.0 L 10.0,10.0", "M 10.0,10.0 L 0.0,0.0"}}));
}

TEST(SVGPathDebugTest, TwentiethContourTakesTheFirstColourAgain) {
  std::vector<Contour> contours;
  for (int i = 0; i < 20; ++i) {
    // The unit squares start 3 apart, which leaves gaps of 2 between them, so none touches or
    // encloses another.
    contours.push_back(Path::rectangle(Rectangle(3 * i, 0, 1, 1)).contours()[0]);
  }
  const std::string document = svgDebugContours(Path(contours));
  EXPECT_NE(document.find("<!-- Contour 19 of 20: Closed (true) Winding ("), std::string::npos);
  const std::size_t last = document.find("<!-- Contour 19 of 20");
  // From the line break that ends the comment, one character for the break and four spaces of
  // indentation lead to the element. A distance of 5 therefore proves that the element directly
  // after the comment of contour 19 has the first colour, and not some later one.
  EXPECT_EQ(document.find("<path stroke=\"darkblue\"", last) - document.find("\n", last), 5u);
}

TEST(SVGPathDebugTest, ContainmentLevelByLevel) {
  const Path two = nestedSquares(2);
  // Swapping the squares puts the inner one at index 0 and its encloser at index 1. Output that
  // merely followed the order of the path would then fail the comparison below, which wants the
  // outer square first.
  const Path reordered(std::vector<Contour>{two.contours()[1], two.contours()[0]});
  EXPECT_EQ(svgDebugContainmentPathData(reordered),
            svgPathData(two.contours()[0]) + " " + svgPathData(two.contours()[1]));
  // Index 1 plus 1 picks colour 2, darkgoldenrod. It has to appear before any darkblue, so the
  // document does not put the encloser first as the path data does.
  const std::string document = svgDebugContainment(reordered);
  // The inner contour 0 takes the colour after its encloser's index 1.
  EXPECT_LT(document.find("darkgoldenrod"), document.find("darkblue"));

  // A contour enclosed by contour 18 wraps round to the first colour.
  const std::string deep = svgDebugContainment(nestedSquares(20));
  // Contour 19 lies in contour 18, so its colour index is 19, which wraps to 0. The 23 characters
  // are exactly the tag's opening up to the closing quote of the colour, so a longer colour name
  // cannot match.
  const std::size_t lastPath = deep.rfind("<path stroke=\"");
  EXPECT_EQ(deep.substr(lastPath, 23), "<path stroke=\"darkblue\"");
}

TEST(SVGPathDebugTest, DebugPathDataAddsAxesAroundTheBounds) {
  // The triangle's bounds run from 0 to 10 both ways. Growing them by 1 on every side gives the
  // corner (-1,-1) and the size 12 used for the axes.
  EXPECT_EQ(
      svgDebugPathData(triangle),
      svgPathData(triangle) + " " + svgPathData(svgCoordinateAxesPath(Rectangle(-1, -1, 12, 12))));
  EXPECT_EQ(svgDebug(triangle),
            svg("lightgray", 1.0, "green", "blue", std::nullopt, svgPathData(triangle)));
}

TEST(SVGPathDebugTest, RegionTreeAsNestedGroups) {
  EXPECT_EQ(svgDebug(RegionCollection()), start + "viewBox=\"0.0,0.0,1.0,1.0\">\n</svg>\n");

  const Contour outer = squareRunning(Rectangle(0, 0, 10, 10), Contour::Winding::counterClockwise);
  const Contour hole = squareRunning(Rectangle(2, 2, 6, 6), Contour::Winding::clockwise);
  // The hole is a region in its own right, stored among the regions inside the outer one.
  const RegionCollection regions(
      {Region(outer, std::nullopt, std::nullopt, RegionCollection({Region(hole)}))});
  // The outer element carries the hole's contour as well as its own. As the two run in opposite
  // directions, the default nonzero fill rule of SVG leaves the hole empty there. The hole is then
  // filled by its own group, nested before the outer group closes.
  EXPECT_EQ(svgDebug(regions), start +
                                   "viewBox=\"0.0,0.0,10.0,10.0\">\n"
                                   "<g>\n  <path\n    stroke=\"green\"\n    fill=\"#FF0000\"\n"
                                   "    fill-opacity=\"0.5\"\n    d=\"" +
                                   svgPathData(outer) + "  " + svgPathData(hole) +
                                   "  \"/>\n"
                                   "<g>\n  <path\n    stroke=\"red\"\n    fill=\"#00FFFF\"\n"
                                   "    fill-opacity=\"0.5\"\n    d=\"" +
                                   svgPathData(hole) + "  \"/>\n</g></g></svg>\n");

  // A hole that runs like its region is reversed.
  const RegionCollection sameWay(
      {Region(outer, std::nullopt, std::nullopt, RegionCollection({Region(hole.reversed())}))});
  // Here the stored hole runs counterclockwise like its region, yet the outer element must show
  // the clockwise text. Left as stored, both contours would wind the same way and the nonzero rule
  // would fill the hole.
  EXPECT_NE(svgDebug(sameWay).find(svgPathData(outer) + "  " + svgPathData(hole) + "  \"/>"),
            std::string::npos);
  EXPECT_TRUE(svg_test::isWellFormedXML(svgDebug(regions)));
}

TEST(SVGPathDebugTest, EveryDocumentIsWellFormed) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // One closed contour mixes a cubic and a quadratic, and an open line follows it.
  const Path curved = pathFromSVGPathData("M 0,0 C 5,10 10,-10 15,0 Q 20,5 25,0 Z M 3,0 L 4,1");
  // A nan coefficient spreads even to points at 0, as nan times 0 is nan. The documents must stay
  // well formed with such coordinates in their view boxes and data.
  const Path broken = pathFromSVGPathData("M 0,0 L 1,1").transformed(Transform(nan, 0, 0, 1, 0, 0));
  for (const Path& path : {curved, nestedSquares(3), broken, Path()}) {
    for (const std::string& document :
         {svg(path), svgPolylines(path), svgLineCubic(path), svgDebug(path), svgDebugContours(path),
          svgDebugCurves(path), svgDebugCommands(path), svgDebugContainment(path),
          svgDebug(RegionCollection(path, false, false))}) {
      EXPECT_TRUE(svg_test::isWellFormedXML(document)) << document;
    }
  }
}

}  // namespace
}  // namespace bvx
