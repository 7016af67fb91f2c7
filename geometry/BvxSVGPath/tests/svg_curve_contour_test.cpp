// The SVG texts and descriptions of curves and contours.
#include "BvxSVGPath/SVGCurveContour.h"

#include <gtest/gtest.h>

#include "BvxSVGPath/SVGDocument.h"
#include "BvxSVGPath/SVGPathData.h"
#include "BvxSVGPath/SVGValueDrawings.h"
#include "SVGDocumentStart.h"
#include "XMLWellFormedness.h"

namespace bvx {
namespace {

using svg_document_test::start;

// Compares the texts of curves and contours with expected strings character by character, so
// spaces and line feeds count as much as the numbers. Three shared curves, all running from (0, 0)
// to (10, 0), feed most of the curve tests, and the line also stands in as a contour of one curve.
// Documents and path data are checked separately because they show the same point differently: a
// circle element in a document, a marker outline in path data.
const Curve line({0, 0}, {10, 0});
const Curve quadratic({0, 0}, {5, 10}, {10, 0});
const Curve cubic({0, 0}, {0, 10}, {10, 10}, {10, 0});

// Coordinates come in as text, so the expected digits are spelled out by each test and do not pass
// through the number formatting under test.
std::string circleAt(const std::string& x, const std::string& y, const std::string& color) {
  return "<circle cx=\"" + x + "\" cy=\"" + y + "\" r=\"1\" stroke=\"" + color +
         "\" stroke-width=\"0.5\" fill=\"none\" />";
}

// Goes through the engine's own svgPathData, so the tests using it check where markers stand and
// in which order, not the shape of a marker.
std::string marker(const Point& p) { return svgPathData(Path::marker(p, 0.5, 1000, 0)); }

TEST(SVGCurveTest, LineDrawsAxesItselfAndTwoAnchors) {
  const std::string document = svgDebug(line);
  // The control rectangle has no height: its frame runs from −1 to 11 at height 0.
  EXPECT_TRUE(document.starts_with(
      "<?xml version=\"1.0\"?>\n    <svg xmlns=\"http://www.w3.org/2000/svg\" "
      "viewBox=\"-1.0,0.0,12.0,0.0\">\n    <!-- Coordinate Axes -->\n"
      "    <path stroke=\"lightgrey\" d=\"\n        " +
      svgPathData(svgCoordinateAxesPath(Rectangle(-1, 0, 12, 0))) +
      "\n    \"/>\n\n"
      "    <!-- \"Linear Curve of subtype: linear -->\n"
      "    <path stroke=\"green\" fill=\"none\" d=\"\n        M 0.0,0.0 L 10.0,0.0\n    \"/>\n\n"
      "    <!-- Anchor Points -->\n    "));
  // The start is dark blue and the end dark green, and the closing tag follows directly, so
  // nothing may be written after the anchors of a line.
  EXPECT_NE(document.find(circleAt("0.0", "0.0", "darkblue") + "\n    " +
                          circleAt("10.0", "0.0", "darkgreen") + "\n</svg>\n"),
            std::string::npos);
  EXPECT_EQ(document.find("Control Points"), std::string::npos);
  // A line has no control points: the frame is an empty string, not a degenerate path.
  EXPECT_EQ(svgDebugControlFrame(line), "");
  EXPECT_EQ(svgDebugAnchorPoints(line), marker({0, 0}) + " " + marker({10, 0}));
  // The order is axes, curve, anchor markers. Both spaces before the markers matter, because the
  // comparison is exact and a line contributes no control frame between them.
  EXPECT_EQ(svgDebugPathData(line), svgPathData(svgCoordinateAxesPath(Rectangle(-1, 0, 12, 0))) +
                                        " M 0.0,0.0 L 10.0,0.0  " + marker({0, 0}) + " " +
                                        marker({10, 0}));
  EXPECT_TRUE(svg_test::isWellFormedXML(document));
}

TEST(SVGCurveTest, PointCurveDrawsOneCircle) {
  const Curve point({3, 4}, {3, 4});
  const std::string document = svgDebug(point);
  // The view is 12 by 12 and centred on the point: 3 − 6 = −3 and 4 − 6 = −2. Unlike the line's
  // view, it keeps a height.
  EXPECT_NE(document.find("viewBox=\"-3.0,-2.0,12.0,12.0\""), std::string::npos);
  EXPECT_NE(document.find("<!-- \"Point Curve of subtype: point -->"), std::string::npos);
  EXPECT_NE(document.find("    <!-- Anchor Point -->\n    " + circleAt("3.0", "4.0", "darkblue") +
                          "\n</svg>\n"),
            std::string::npos);
  // A curve whose ends coincide gives the same debug path data as the bare point, with one anchor
  // marker instead of two.
  EXPECT_EQ(svgDebugPathData(point), svgDebugPathData(Point(3, 4)));
  EXPECT_EQ(svgDebugAnchorPoints(point), marker({3, 4}));
  EXPECT_TRUE(svg_test::isWellFormedXML(document));
}

TEST(SVGCurveTest, ControlFramesOfQuadraticsAndCubics) {
  // Each end is joined to the single control point, which is marked once.
  EXPECT_EQ(svgDebugControlFrame(quadratic),
            "M 0.0,0.0 L 5.0,10.0 M 10.0,0.0 L 5.0,10.0 " + marker({5, 10}));
  // Each end is joined to its own control point, then the two control points to each other, giving
  // three separate segments before the two markers.
  EXPECT_EQ(svgDebugControlFrame(cubic),
            "M 0.0,0.0 L 0.0,10.0 M 10.0,0.0 L 10.0,10.0 "
            "M 0.0,10.0 L 10.0,10.0 " +
                marker({0, 10}) + " " + marker({10, 10}));
  const std::string quadraticDocument = svgDebug(quadratic);
  EXPECT_NE(quadraticDocument.find("<!-- Quadratic Curve of subtype: quadratic -->"),
            std::string::npos);
  // The document draws the frame as one run from start over the control point to end, whereas the
  // path data above begins a new segment at each end.
  EXPECT_NE(quadraticDocument.find("    <!-- Control Points -->\n    <path stroke=\"grey\" "
                                   "stroke-width=\"0.5\" fill=\"none\" d=\"M 0.0,0.0 L 5.0,10.0 L "
                                   "10.0,0.0\"/>\n    " +
                                   circleAt("5.0", "10.0", "darkred") + "\n</svg>\n"),
            std::string::npos);
  const std::string cubicDocument = svgDebug(cubic);
  EXPECT_NE(cubicDocument.find("<!-- Cubic Curve of subtype: cubicSimple -->"), std::string::npos);
  EXPECT_NE(cubicDocument.find(circleAt("10.0", "10.0", "darkorange") + "\n</svg>\n"),
            std::string::npos);
  EXPECT_TRUE(svg_test::isWellFormedXML(quadraticDocument));
  EXPECT_TRUE(svg_test::isWellFormedXML(cubicDocument));
}

TEST(SVGCurveTest, CurvesThatCannotBeDrawnNameTheirType) {
  Curve broken({0, 0}, {1, 1});
  // Writing the member directly gives a combination of control points that the constructor calls
  // above do not produce.
  broken.c1 = Point(2, 2);  // a second control point without a first
  const std::string document = svgDebug(broken);
  // The subtype name is cut out of the document itself: 9 is the length of "subtype: ", and the
  // name ends before " -->". The test therefore fixes everything around the name but leaves the
  // name open.
  EXPECT_EQ(document, start + "viewBox=\"0.0,0.0,0.0,0.0\">\n<!-- Invalid Curve of subtype: " +
                          document.substr(document.find("subtype: ") + 9,
                                          document.find(" -->") - document.find("subtype: ") - 9) +
                          " -->\n</svg>\n");
  EXPECT_EQ(svgDebugPathData(broken), "");
  EXPECT_EQ(svgDebugControlFrame(broken), "");
  EXPECT_TRUE(svg_test::isWellFormedXML(document));
  EXPECT_TRUE(svg_test::isWellFormedXML(svgDebug(Curve::nan)));
}

TEST(SVGCurveTest, PlainDocumentsShowAtLeastOneUnit) {
  // The minimum applies to each side on its own: this line is 0.5 wide and 0 high, and both become
  // 1. The 4 by 3 contour below keeps its size.
  EXPECT_EQ(svg(Curve({2, 3}, {2.5, 3})),
            start +
                "viewBox=\"2.0,3.0,1.0,1.0\">\n"
                "    <path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n"
                "        M 2.0,3.0 L 2.5,3.0\n"
                "    \"/>\n</svg>\n");
  const Contour contour({0, 0}, {Contour::Component(Point{4, 0}), Contour::Component(Point{4, 3})});
  EXPECT_EQ(svg(contour), start +
                              "viewBox=\"0.0,0.0,4.0,3.0\">\n"
                              "    <path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n"
                              "        M 0.0,0.0 L 4.0,0.0 L 4.0,3.0\n"
                              "    \"/>\n</svg>\n");
}

TEST(SVGContourTest, DebugTexts) {
  const Contour twoLines({0, 0},
                         {Contour::Component(Point{4, 0}), Contour::Component(Point{4, 3})});
  // Each curve is followed by markers for both of its ends, so the shared corner (4, 0) is marked
  // twice. No separator stands between the last marker of one curve and the next curve.
  EXPECT_EQ(svgDebugCurvePathData(twoLines), "M 0.0,0.0 L 4.0,0.0  " + marker({0, 0}) + " " +
                                                 marker({4, 0}) + "M 4.0,0.0 L 4.0,3.0  " +
                                                 marker({4, 0}) + " " + marker({4, 3}));
  // The axes of the bounds grown by a tenth on each side, a line feed, the contour.
  const Rectangle grown = Rectangle(0, 0, 4, 3).outsetBy(0.4, 0.30000000000000004);
  // In doubles 3 · 0.1 is 0.30000000000000004. The bounds must be grown by exactly that amount,
  // because a plain 0.3 could alter the last digits printed for the axes.
  EXPECT_EQ(svgDebugPathData(twoLines),
            svgPathData(svgCoordinateAxesPath(grown)) + "\nM 0.0,0.0 L 4.0,0.0 L 4.0,3.0");
  // The debug document is the builder's one-entry form without given bounds, so its view box comes
  // from the path data.
  EXPECT_EQ(svgDebug(twoLines),
            svg("lightgray", 1.0, "green", "blue", std::nullopt, "M 0.0,0.0 L 4.0,0.0 L 4.0,3.0"));
  // Curves are numbered from 0, so curve 1 of 2 is the second one, from (4, 0) to (4, 3) with
  // length 3.
  EXPECT_NE(svgDebugCurves(twoLines).find("<!-- Curve 1 of 2: Length (3.0 "), std::string::npos);
  EXPECT_EQ(description(twoLines), "M 0.0,0.0 L 4.0,0.0 L 4.0,3.0");
  // The length is the sum over the curves, 4 + 3 = 7.
  EXPECT_EQ(debugDescription(twoLines),
            "start = (0.0,0.0), end = (4.0,3.0), isClosed = false, length = 7.0, "
            "bounds = ((0.0,0.0),(4.0,3.0))");
  EXPECT_EQ(description(line), "M 0.0,0.0 L 10.0,0.0");
  EXPECT_EQ(debugDescription(line),
            "canonicalType = linear, length = 10.0, bounds = ((0.0,0.0),(10.0,0.0))");
}

TEST(SVGContourTest, BoundingHierarchyAsNestedGroups) {
  // A contour without curves still gets a root group. Its rectangle keeps its zero size at the
  // start point, while the view box is raised to 1 by 1.
  EXPECT_EQ(svgDebugBoundingHierarchy(Contour({1, 2}, {})),
            start +
                "viewBox=\"1.0,2.0,1.0,1.0\">\n"
                "    <!-- Group at level 0 containing 0 curves -->\n"
                "    <g>\n"
                "        <rect stroke=\"darkblue\" stroke-dasharray=\"1 4\" fill=\"none\" "
                "x=\"1.0\" y=\"2.0\" width=\"0.0\" height=\"0.0\" />\n"
                "\n"
                "    </g>\n"
                "</svg>\n");
  // The lone curve at the root has no group to take its colour from.
  EXPECT_EQ(svgDebugBoundingHierarchy(Contour(line)),
            start +
                "viewBox=\"0.0,0.0,10.0,1.0\">\n"
                "    <!-- Curve at level 0 with index 0 -->\n"
                "    <path stroke=\"darkviolet\" fill=\"none\" d=\"M 0.0,0.0 L 10.0,0.0\" />\n"
                "</svg>\n");

  // Alternating heights give (1, 1), (2, 0), (3, 1) and so on, so 40 points after the start make
  // 40 segments, enough for the nesting to reach level 4.
  std::vector<Point> points;
  for (int i = 1; i <= 40; ++i) points.emplace_back(i, i % 2);
  const Contour zigzag = Contour::fromPolyLinearPoints({0, 0}, points);
  const std::string deep = svgDebugBoundingHierarchy(zigzag);
  EXPECT_NE(deep.find("<!-- Group at level 0 containing 40 curves -->"), std::string::npos);
  EXPECT_NE(deep.find("<!-- Group at level 4 containing"), std::string::npos);
  // The root rectangle of the empty contour above is dark blue; dark green must appear here too,
  // which shows that the color differs between groups.
  EXPECT_NE(deep.find("<rect stroke=\"darkgreen\""), std::string::npos);
  EXPECT_TRUE(svg_test::isWellFormedXML(deep));
}

}  // namespace
}  // namespace bvx
