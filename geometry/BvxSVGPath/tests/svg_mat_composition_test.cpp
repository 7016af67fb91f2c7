// The SVG texts of mats and of compositions, which stack their mats.
#include <gtest/gtest.h>

#include <limits>

#include "BvxPrimitive/tests/SpecialNumbers.h"
#include "BvxSVGPath/SVGComposition.h"
#include "BvxSVGPath/SVGMat.h"
#include "SVGDocumentStart.h"
#include "XMLWellFormedness.h"

namespace bvx {
namespace {

using bvx::special_numbers::nan;

using svg_document_test::start;

// Checks the texts of mats, which inset a content area from a backing rectangle by margin, border
// and padding, and of compositions, which stack mats from top to bottom. Plain documents express
// insets and stacking as nested translations, while debug documents and path data write
// coordinates that are already moved. The helpers build mats from line segments with few distinct
// numbers, so the expected coordinates can be worked out by hand. A composition's texts are
// compared with those of its mats where the two should agree.
Graphic segment(Point from, Point to) {
  return PathGraphic(Path::line(from, to), Transform::identity);
}

// Backing (100, 50), margin (1, 2, 3, 4), border 1, padding 2, one line from (10, 10) to
// (20, 10).
SimpleMat exampleMat() {
  // The inset's numbers act in the order left, right, low y, high y: the margin turns 100 by 50
  // into x from 1 to 98 and y from 3 to 46.
  return SimpleMat::withBackingSize("example", Size(100, 50), Inset(1, 2, 3, 4), Inset(1, 1, 1, 1),
                                    Inset(2, 2, 2, 2), {segment({10, 10}, {20, 10})});
}

// Without insets the backing, material, plot and content rectangles coincide, so coordinates in
// the texts are those of the graphics themselves.
SimpleMat plainMat(double width, double height, std::vector<Graphic> graphics = {}) {
  return SimpleMat::withBackingSize(std::nullopt, Size(width, height), Inset(), Inset(), Inset(),
                                    std::move(graphics));
}

TEST(SVGMatTest, ExampleMatTexts) {
  const SimpleMat mat = exampleMat();
  EXPECT_EQ(svgPathData(mat), "M 10.0,10.0 L 20.0,10.0");
  EXPECT_EQ(description(mat), "M 10.0,10.0 L 20.0,10.0");
  // Four rectangles from the outside in, then the content. Starting from the margin's result, the
  // border of 1 gives x from 2 to 97 and y from 4 to 45, and the padding of 2 gives x from 4 to 95
  // and y from 6 to 43.
  EXPECT_EQ(svgDebugPathData(mat),
            "M 0.0,0.0 L 100.0,0.0 L 100.0,50.0 L 0.0,50.0 L 0.0,0.0 Z "
            "M 1.0,3.0 L 98.0,3.0 L 98.0,46.0 L 1.0,46.0 L 1.0,3.0 Z "
            "M 2.0,4.0 L 97.0,4.0 L 97.0,45.0 L 2.0,45.0 L 2.0,4.0 Z "
            "M 4.0,6.0 L 95.0,6.0 L 95.0,43.0 L 4.0,43.0 L 4.0,6.0 Z "
            "M 10.0,10.0 L 20.0,10.0");
  // Rectangles are written as origin and size here, so the content reads 95 − 4 = 91 by 43 − 6 =
  // 37.
  EXPECT_EQ(debugDescription(mat),
            "graphics = 1 values, backingRectangle = ((0.0,0.0),(100.0,50.0)), "
            "contentRectangle = ((4.0,6.0),(91.0,37.0))");
  // The three groups move by margin, border and padding, together (1 + 1 + 2, 3 + 1 + 2) = (4, 6).
  // The path is written relative to that corner, so (10, 10) becomes (6, 4) and is drawn where it
  // was.
  EXPECT_EQ(svg(mat), start +
                          "viewBox=\"0.0 0.0 100.0 50.0\">\n"
                          "    <g transform=\"matrix(1.0 0.0 0.0 1.0 1.0 3.0)\">\n"
                          "        <g transform=\"matrix(1.0 0.0 0.0 1.0 1.0 1.0)\">\n"
                          "            <g transform=\"matrix(1.0 0.0 0.0 1.0 2.0 2.0)\">\n"
                          "                <path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n"
                          "                    M 6.0,4.0 L 16.0,4.0\n"
                          "                \"/>\n"
                          "            </g>\n"
                          "        </g>\n"
                          "    </g>\n"
                          "</svg>\n");
  // No groups are used here: every path is in the coordinates of the backing rectangle, and the
  // content keeps (10, 10). This text ends without a line feed, which matters when a composition
  // is compared with it.
  EXPECT_EQ(svgDebug(mat),
            start +
                "viewBox=\"0.0 0.0 100.0 50.0\">\n"
                "    <!-- Backing Rectangle (minX: 0.0, minY: 0.0, maxX: 100.0, maxY: 50.0) -->\n"
                "    <path stroke=\"black\" fill=\"lightblue\" d=\"\n"
                "        M 0.0,0.0 L 100.0,0.0 L 100.0,50.0 L 0.0,50.0 L 0.0,0.0 Z\n"
                "    \"/>\n\n"
                "    <!-- Material Rectangle (minX: 1.0, minY: 3.0, maxX: 98.0, maxY: 46.0) -->\n"
                "    <path stroke=\"black\" fill=\"white\" d=\"\n"
                "        M 1.0,3.0 L 98.0,3.0 L 98.0,46.0 L 1.0,46.0 L 1.0,3.0 Z\n"
                "    \"/>\n\n"
                "    <!-- Plot Rectangle (minX: 2.0, minY: 4.0, maxX: 97.0, maxY: 45.0) -->\n"
                "    <path stroke=\"black\" fill=\"gray\" fill-opacity=\"0.25\" d=\"\n"
                "        M 2.0,4.0 L 97.0,4.0 L 97.0,45.0 L 2.0,45.0 L 2.0,4.0 Z\n"
                "    \"/>\n\n"
                "    <!-- Content Rectangle (minX: 4.0, minY: 6.0, maxX: 95.0, maxY: 43.0) -->\n"
                "    <path stroke=\"red\" fill=\"none\" d=\"\n"
                "        M 4.0,6.0 L 95.0,6.0 L 95.0,43.0 L 4.0,43.0 L 4.0,6.0 Z\n"
                "    \"/>\n\n"
                "    <!-- Content Graphic Paths -->\n"
                "    <path stroke=\"green\" fill=\"blue\" d=\"\n"
                "        M 10.0,10.0 L 20.0,10.0\n"
                "    \"/>\n"
                "</svg>");
  EXPECT_TRUE(svg_test::isWellFormedXML(svg(mat)));
  EXPECT_TRUE(svg_test::isWellFormedXML(svgDebug(mat)));
}

TEST(SVGMatTest, MatWithoutGraphics) {
  const SimpleMat mat = plainMat(30, 20);
  EXPECT_EQ(svgPathData(mat), "");
  // The path element stays even without graphics, with an indented blank line as its data.
  EXPECT_NE(svg(mat).find("d=\"\n                    \n"), std::string::npos);
  EXPECT_EQ(svgDebugPathData(mat),
            "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z "
            "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z "
            "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z "
            "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z");
  // Zero insets still write their translations, unlike identity transforms in the documents of
  // group graphics.
  EXPECT_NE(svg(mat).find("matrix(1.0 0.0 0.0 1.0 0.0 0.0)"), std::string::npos);
  EXPECT_NE(svgDebug(mat).find("d=\"\n        \n    \"/>\n</svg>"), std::string::npos);
  EXPECT_EQ(debugDescription(mat).substr(0, 20), "graphics = 0 values,");
}

TEST(SVGMatTest, NestedPathsAndTinyNumbers) {
  // A path graphic inside a group contributes its path in the mat's coordinates.
  const SimpleMat nested =
      plainMat(100, 100, {GroupGraphic({segment({0, 0}, {1, 0})}, Transform::translation(5, 5))});
  EXPECT_EQ(svgPathData(nested), "M 5.0,5.0 L 6.0,5.0");
  // The view box writes every digit; path data snaps to zero.
  const SimpleMat tiny = plainMat(1e-8, 1, {segment({1e-8, 0}, {1, 0})});
  // The path starts at x = 1e-08 as well, so one number shows both ways of writing it.
  EXPECT_NE(svg(tiny).find("viewBox=\"0.0 0.0 1e-08 1.0\""), std::string::npos);
  EXPECT_EQ(svgPathData(tiny), "M 0.0,0.0 L 1.0,0.0");
}

TEST(SVGCompositionTest, WithoutMats) {
  const SimpleComposition empty;
  // Without mats the view box is 0 by 0; the minimum of one unit used for groups and contours does
  // not apply here.
  const std::string document = start + "viewBox=\"0.0 0.0 0.0 0.0\">\n</svg>\n";
  EXPECT_EQ(svg(empty), document);
  EXPECT_EQ(svgDebug(empty), document);
  EXPECT_EQ(svgPathData(empty), "");
  EXPECT_EQ(description(empty), "");
  EXPECT_EQ(svgDebugPathData(empty), "");
  EXPECT_EQ(debugDescription(empty), "mats = 0 values, graphics = 0 values");
}

TEST(SVGCompositionTest, StacksMatsTopToBottom) {
  // The first mat is 50 high, so the second is moved down by 50. The view is as wide as the wider
  // mat, 100, and as high as both together, 50 + 30 = 80.
  const SimpleComposition composition(
      {plainMat(100, 50, {segment({1, 1}, {2, 1})}),
       plainMat(80, 30, {segment({3, 4}, {5, 4}), segment({6, 6}, {7, 7})})});
  const std::string document = svg(composition);
  EXPECT_TRUE(document.starts_with(start + "viewBox=\"0.0 0.0 100.0 80.0\">\n"));
  EXPECT_NE(document.find("    <g transform=\"matrix(1.0 0.0 0.0 1.0 0.0 0.0)\">\n"
                          "        <g transform=\"matrix(1.0 0.0 0.0 1.0 0.0 0.0)\">"),
            std::string::npos);
  EXPECT_NE(document.find("    <g transform=\"matrix(1.0 0.0 0.0 1.0 0.0 50.0)\">\n"),
            std::string::npos);
  // Only y changes for the second mat: 4 + 50 = 54, 6 + 50 = 56 and 7 + 50 = 57.
  EXPECT_EQ(svgPathData(composition),
            "M 1.0,1.0 L 2.0,1.0 M 3.0,54.0 L 5.0,54.0 M 6.0,56.0 L 7.0,57.0");
  EXPECT_EQ(description(composition), svgPathData(composition));
  // The mats hold three segments between them, yet graphics counts 2, so this number is not a
  // count of segments.
  EXPECT_EQ(debugDescription(composition), "mats = 2 values, graphics = 2 values");

  const std::string debug = svgDebug(composition);
  // The comment gives the rectangle in the mat's own coordinates, y from 0 to 30, while the path
  // beneath it is already moved to y from 50 to 80.
  EXPECT_NE(
      debug.find("    <!-- Backing Rectangle (minX: 0.0, minY: 0.0, maxX: 80.0, maxY: 30.0) -->\n"
                 "    <path stroke=\"black\" fill=\"lightblue\" d=\"\n"
                 "        M 0.0,50.0 L 80.0,50.0 L 80.0,80.0 L 0.0,80.0 L 0.0,50.0 Z\n"),
      std::string::npos);
  EXPECT_NE(debug.find("        M 3.0,54.0 L 5.0,54.0 M 6.0,56.0 L 7.0,57.0\n    \"/>\n</svg>\n"),
            std::string::npos);
  // 57 is the length of the first mat's backing rectangle as text, so the comparison stops before
  // whatever follows it.
  EXPECT_EQ(svgDebugPathData(composition).substr(0, 57),
            "M 0.0,0.0 L 100.0,0.0 L 100.0,50.0 L 0.0,50.0 L 0.0,0.0 Z");
  EXPECT_NE(svgDebugPathData(composition).find("M 0.0,50.0 L 80.0,50.0"), std::string::npos);
  EXPECT_TRUE(svg_test::isWellFormedXML(document));
  EXPECT_TRUE(svg_test::isWellFormedXML(debug));

  // In the other order the second mat is moved by 30; the view box stays.
  const SimpleComposition reversed({composition.mats()[1], composition.mats()[0]});
  EXPECT_NE(svg(reversed).find("viewBox=\"0.0 0.0 100.0 80.0\""), std::string::npos);
  EXPECT_NE(svg(reversed).find("matrix(1.0 0.0 0.0 1.0 0.0 30.0)"), std::string::npos);
}

TEST(SVGCompositionTest, OneMatIsThatMatsText) {
  const SimpleComposition single({exampleMat()});
  // The composition adds the line feed that a mat's own debug document lacks.
  EXPECT_EQ(svgDebug(single), svgDebug(exampleMat()) + "\n");
  EXPECT_EQ(svgPathData(single), svgPathData(exampleMat()));
  const std::string document = svg(single);
  // The first matrix is the mat's place in the stack, written even though it moves nothing; the
  // other three are margin, border and padding as in the mat's own document.
  for (const char* matrix : {"1.0 0.0 0.0 1.0 0.0 0.0", "1.0 0.0 0.0 1.0 1.0 3.0",
                             "1.0 0.0 0.0 1.0 1.0 1.0", "1.0 0.0 0.0 1.0 2.0 2.0"}) {
    EXPECT_NE(document.find(matrix), std::string::npos) << matrix;
  }
  // The extra outer group pushes the data to 24 spaces, against 20 in the mat's own document,
  // while the coordinates stay the same.
  EXPECT_NE(document.find("\n" + std::string(24, ' ') + "M 6.0,4.0 L 16.0,4.0\n"),
            std::string::npos);
}

TEST(SVGCompositionTest, WidestMatSetsTheWidth) {
  // Both orders are tried so that taking the width of the first or the last mat would fail one of
  // them.
  for (const bool narrowFirst : {true, false}) {
    std::vector<SimpleMat> mats{plainMat(40, 10), plainMat(90, 10)};
    if (!narrowFirst) std::swap(mats[0], mats[1]);
    const SimpleComposition composition(mats);
    EXPECT_NE(svg(composition).find("viewBox=\"0.0 0.0 90.0 20.0\""), std::string::npos);
    EXPECT_NE(svgDebug(composition).find("viewBox=\"0.0 0.0 90.0 20.0\""), std::string::npos);
  }
  // A NaN width is passed over by the document and kept by the debug document when first.
  const SimpleComposition withNaN({plainMat(nan, 10), plainMat(30, 10)});
  // Comparisons with NaN are false, so a maximum begun with NaN stays NaN, while one begun with a
  // number passes it over. The height, 10 + 10 = 20, is not affected.
  EXPECT_NE(svg(withNaN).find("viewBox=\"0.0 0.0 30.0 20.0\""), std::string::npos);
  EXPECT_NE(svgDebug(withNaN).find("viewBox=\"0.0 0.0 nan 20.0\""), std::string::npos);
  // The word nan in a view box is still a valid attribute value for XML, so both documents must
  // pass.
  EXPECT_TRUE(svg_test::isWellFormedXML(svg(withNaN)));
  EXPECT_TRUE(svg_test::isWellFormedXML(svgDebug(withNaN)));
}

}  // namespace
}  // namespace bvx
