// The SVG texts of group and path graphics.
#include "BvxSVGPath/SVGGraphic.h"

#include <gtest/gtest.h>

#include "BvxSVGPath/SVGDocument.h"
#include "BvxSVGPath/SVGPathData.h"
#include "SVGDocumentStart.h"
#include "XMLWellFormedness.h"

namespace bvx {
namespace {

using svg_document_test::start;
// Checks how transforms enter the texts of graphics. Documents write the transform of a nested
// graphic as an attribute and leave its coordinates alone, whereas path data applies the transform
// to the coordinates and has no attributes. The transform of the outermost graphic is left out of
// both. Nearly every test draws the same unit square, so this string reappears unchanged wherever
// a document is expected to keep the original coordinates.
const std::string unitSquareData = "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 L 0.0,1.0 L 0.0,0.0 Z";

PathGraphic unitSquare(const Transform& transform = Transform::identity) {
  return PathGraphic(Path::rectangle(Rectangle(0, 0, 1, 1)), transform);
}

TEST(SVGGraphicTest, OnePathGraphicAtTheTopLevel) {
  // The group's own transform is neither written nor applied.
  const GroupGraphic group({unitSquare()}, Transform::scaling(9, 9));
  // Had the scaling by 9 been applied, the view box would be 9 by 9; it stays 1 by 1.
  EXPECT_EQ(svg(group), start +
                            "viewBox=\"0.0,0.0,1.0,1.0\">\n"
                            "    <path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n"
                            "        " +
                            unitSquareData +
                            "\n"
                            "    \"/>\n"
                            "</svg>\n");
  EXPECT_EQ(svgPathData(group), unitSquareData);
}

TEST(SVGGraphicTest, NestedGroupsCarryTheirTransforms) {
  const GroupGraphic group({GroupGraphic({unitSquare()}, Transform::translation(10, 0))},
                           Transform::identity);
  // The view box follows the inner group's translation to x = 10, while the square inside the
  // group keeps its original numbers.
  EXPECT_EQ(svg(group), start +
                            "viewBox=\"10.0,0.0,1.0,1.0\">\n"
                            "    <g transform=\"matrix(1.0 0.0 0.0 1.0 10.0 0.0)\">\n"
                            "        <path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n"
                            "            " +
                            unitSquareData +
                            "\n"
                            "        \"/>\n"
                            "    </g>\n"
                            "</svg>\n");
  // The same translation is now worked into the points, so x runs from 10 to 11.
  EXPECT_EQ(svgPathData(group), "M 10.0,0.0 L 11.0,0.0 L 11.0,1.0 L 10.0,1.0 L 10.0,0.0 Z");
  EXPECT_TRUE(svg_test::isWellFormedXML(svg(group)));
}

TEST(SVGGraphicTest, EmptyGroupsCloseBeforeTheirSiblings) {
  // The three children are an empty group, a translated path and a square two groups deep.
  // Identity transforms write no attribute, and every level indents by four more spaces.
  const GroupGraphic group(
      {GroupGraphic({}, Transform::identity), unitSquare(Transform::translation(2, 3)),
       GroupGraphic({GroupGraphic({unitSquare()}, Transform::identity)}, Transform::identity)},
      Transform::identity);
  // The view box joins the square at the origin with the one from (2, 3) to (3, 4), giving 3 by 4;
  // the empty group does not affect it.
  EXPECT_EQ(svg(group), start +
                            "viewBox=\"0.0,0.0,3.0,4.0\">\n"
                            "    <g>\n"
                            "    </g>\n"
                            "    <path transform=\"matrix(1.0 0.0 0.0 1.0 2.0 3.0)\" "
                            "stroke=\"darkgray\" fill=\"lightgray\" d=\"\n"
                            "        " +
                            unitSquareData +
                            "\n"
                            "    \"/>\n"
                            "    <g>\n"
                            "        <g>\n"
                            "            <path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n"
                            "                " +
                            unitSquareData +
                            "\n"
                            "            \"/>\n"
                            "        </g>\n"
                            "    </g>\n"
                            "</svg>\n");
  // Path data and debug texts transform instead.
  EXPECT_EQ(svgPathData(group),
            "M 2.0,3.0 L 3.0,3.0 L 3.0,4.0 L 2.0,4.0 L 2.0,3.0 Z " + unitSquareData);
  EXPECT_NE(svgDebug(group).find("M 2.0,3.0 L 3.0,3.0"), std::string::npos);
  EXPECT_TRUE(svg_test::isWellFormedXML(svg(group)));
  EXPECT_TRUE(svg_test::isWellFormedXML(svgDebug(group)));
}

TEST(SVGGraphicTest, DebugTextsAddAxes) {
  const GroupGraphic group({unitSquare(Transform::translation(2, 0))}, Transform::identity);
  // The content comes first and the axes second, the reverse of the order for curves and contours.
  // The expected value reads the content back from its own path data, so both sides carry the same
  // written digits.
  EXPECT_EQ(svgDebugPathData(group),
            svgPathData(Path::fromPaths(std::vector<Path>{pathFromSVGPathData(svgPathData(group)),
                                                          svgCoordinateAxesPath(group.bounds())})));
  EXPECT_EQ(svgDebug(group),
            svg("lightgray", 1.0, "green", "blue", std::nullopt, svgPathData(group)));

  // A translation on an empty group has nothing to move: the view box is the unit square at the
  // origin and the axes are those of the zero rectangle.
  const GroupGraphic empty({}, Transform::translation(5, 5));
  EXPECT_EQ(svgPathData(empty), "");
  EXPECT_EQ(svg(empty), start + "viewBox=\"0.0,0.0,1.0,1.0\">\n</svg>\n");
  EXPECT_EQ(svgDebugPathData(empty), svgPathData(svgCoordinateAxesPath(Rectangle::zero)));
  EXPECT_NE(svgDebug(empty).find("<!-- Coordinate Axes -->"), std::string::npos);
  // The content entry is written even though its path data is empty.
  EXPECT_NE(svgDebug(empty).find("<!-- Content Path 0 -->"), std::string::npos);
}

TEST(SVGGraphicTest, PathGraphicTextsIgnoreItsTransform) {
  // At the top level the translation by 50 appears nowhere, neither as an attribute nor in the
  // coordinates; inside a group the same kind of transform is written out.
  const PathGraphic thin(Path::rectangle(Rectangle(1, 2, 0.25, 3)), Transform::translation(50, 50));
  const std::string data = "M 1.0,2.0 L 1.25,2.0 L 1.25,5.0 L 1.0,5.0 L 1.0,2.0 Z";
  EXPECT_EQ(svgPathData(thin), data);
  // The width 0.25 is raised to 1 in the view box only. Unlike a group's document, this one ends
  // without a line feed.
  EXPECT_EQ(svg(thin), start +
                           "viewBox=\"1.0,2.0,1.0,3.0\">\n"
                           "    <path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n"
                           "        " +
                           data +
                           "\n"
                           "    \"/>\n"
                           "</svg>");
  // The axes are laid out for the true bounds, 0.25 wide, not for the widened view box.
  EXPECT_EQ(svgDebugPathData(thin),
            data + " " + svgPathData(svgCoordinateAxesPath(Rectangle(1, 2, 0.25, 3))));
  EXPECT_EQ(svgDebug(thin), svg("lightgray", 1.0, "green", "blue", std::nullopt, data));
  EXPECT_TRUE(svg_test::isWellFormedXML(svg(thin)));
}

}  // namespace
}  // namespace bvx
