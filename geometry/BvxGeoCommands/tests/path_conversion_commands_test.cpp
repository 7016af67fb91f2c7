// The command-set and conversion commands through execute(): path data in fewer kinds of
// commands, polylines point by point, and SVG documents of several paths.
#include <gtest/gtest.h>

#include <algorithm>

#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::expectOutputs;
using command_test::linesOf;
using command_test::outputOf;

// The contour document test reads the length 40.0 and the box from 0,0 to 10,10 off this square,
// so those literals change with it.
const std::string squareData = "M0,0 L10,0 L10,10 L0,10 Z";

TEST(PathCommandConversionCommands, WriteTheQuadraticAndCubicCommandSet) {
  // T mirrors the previous control point about the current point: 3,3 about 6,0 gives 9,-3. H and
  // V become lines. A contour that ends where it starts keeps its last line and gets a Z, and a
  // lone point gets one too. Coordinates next to nothing are written as zero: 1e-9 becomes 0.0,
  // while 2e-8 is kept.
  expectOutputs({
      // clang-format off
      {{"path-command-convert-mlqcz", "--", ""}, "\n"},
      {{"path-command-convert-mlqcz", "--", "M5,5"}, "M 5.0,5.0 Z\n"},
      {{"path-command-convert-mlqcz", "--", "M0,0 L10,0 L0,0"}, "M 0.0,0.0 L 10.0,0.0 L 0.0,0.0 Z\n"},
      {{"path-command-convert-mlqcz", "--", "M0,0 Q3,3 6,0 Z"}, "M 0.0,0.0 Q 3.0,3.0 6.0,0.0 L 0.0,0.0 Z\n"},
      {{"path-command-convert-mlqcz", "--", "M0,0 Q3,3 6,0 T12,0"},
       // clang-format on
       "M 0.0,0.0 Q 3.0,3.0 6.0,0.0 Q 9.0,-3.0 12.0,0.0\n"},
      {{"path-command-convert-mlqcz", "--", "M0,0 H1e-9 V-0 H2e-8"},
       "M 0.0,0.0 L 0.0,0.0 L 0.0,0.0 L 2e-08,0.0\n"},
      {{"path-command-convert-mlqcz", "--", "M0,0 C1,2 3,4 5,6 Z"},
       "M 0.0,0.0 C 1.0,2.0 3.0,4.0 5.0,6.0 L 0.0,0.0 Z\n"},
  });
}

TEST(PathCommandConversionCommands, RaiseQuadraticsToCubicsAndFlattenCurvesToLines) {
  // Each cubic control point lies two thirds of the way from an end to the quadratic's: from 0,0
  // towards 3,3 that is 2,2, and from 6,0 it is 4,2. In the mlcz form a final line back to the
  // start is replaced by the Z, but a curve back to the start is kept and gets no Z. The ml form
  // writes one L for all points and no Z.
  expectOutputs({
      {{"path-command-convert-mlcz", "--", "M 0 0 Q 3 3 6 0 L 0 0"},
       "M 0.0,0.0 C 2.0,2.0 4.0,2.0 6.0,0.0 Z\n"},
      {{"path-command-convert-mlcz", "--", "M 0 0 Q 5 5 10 0"},
       "M 0.0,0.0 C 3.333333333333333,3.333333333333333 6.666666666666667,3.333333333333333 "
       "10.0,0.0\n"},
      {{"path-command-convert-mlcz", "--", "M0,0 Q3,3 6,0 Q3,-3 0,0"},
       "M 0.0,0.0 C 2.0,2.0 4.0,2.0 6.0,0.0 C 4.0,-2.0 2.0,-2.0 0.0,0.0\n"},
      // A second contour starting where the first one's close left the pen needs no move.
      {{"path-command-convert-mlcz", "--", "M0,0 L1,0 L1,1 Z M0,0 L-1,0 L-1,-1 Z"},
       "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 Z L -1.0,0.0 L -1.0,-1.0 Z\n"},
      {{"path-command-convert-mlcz", "--", "M5,5"}, "M 5.0,5.0\n"},
      {{"path-command-convert-mlcz", "--", ""}, "\n"},
      {{"path-command-convert-ml", "--", "M5,5"}, "M 5.0,5.0\n"},
      {{"path-command-convert-ml", "--", "M0,0 L10,0 L10,10 L0,0"},
       "M 0.0,0.0 L 10.0,0.0 10.0,10.0 0.0,0.0\n"},
      {{"path-command-convert-ml", "--", "M0,0 L1e9,0"}, "M 0.0,0.0 L 1000000000.0,0.0\n"},
      // A loop whose ends meet has no chord to measure against: one segment of zero length.
      {{"path-command-convert-ml", "--", "M0,0 C5,5 -5,5 0,0"}, "M 0.0,0.0 L 0.0,0.0\n"},
      {{"path-command-convert-ml", "--", ""}, "\n"},
  });
  // How many points the curve becomes is left open here. Only the two ends and the absence of
  // curve and close commands are held fixed.
  const std::string flattened = outputOf({"path-command-convert-ml", "--", "M0,0 Q5,5 10,0"});
  EXPECT_TRUE(flattened.starts_with("M 0.0,0.0 L ")) << flattened;
  EXPECT_TRUE(flattened.ends_with(" 10.0,0.0\n")) << flattened;
  EXPECT_EQ(flattened.find_first_of("QCZ"), std::string::npos);
}

TEST(PathConversionCommands, PrintSinglePathDocumentsFollowedByALineFeed) {
  expectOutputs({
      // clang-format off
      {{"path-convert-svg", "--", "M0,0 L10,0 L10,5 Z"},
       "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0.0,0.0,10.0,5.0\">\n"
       "    <path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n"
       // clang-format on
       "        M 0.0,0.0 L 10.0,0.0 L 10.0,5.0 L 0.0,0.0 Z\n    \"/>\n</svg>\n\n"},
      {{"path-convert-svg", "--", ""},
       "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
       "viewBox=\"0.0,0.0,1.0,1.0\">\n"
       "    <path stroke=\"darkgray\" fill=\"lightgray\" d=\"\n        \n    \"/>\n</svg>\n\n"},
      {{"path-convert-svg-polyline", "--", "M2,1 L2.5,1"},
       "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
       "viewBox=\"2.0,1.0,1.0,1.0\">\n"
       "    <path stroke=\"darkgray\" fill=\"none\" d=\"\n        M 2.0,1.0 L 2.5,1.0\n    "
       "\"/>\n</svg>\n\n"},
      // clang-format off
      {{"path-convert-svg-commands", "--", "M0,0 L10,0 L10,10 Z"},
       "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0.0,0.0,10.0,10.0\">\n"
       "    <path stroke=\"darkblue\" fill=\"none\" d=\"\n        M 0.0,0.0\n    \"/>\n"
       "    <path stroke=\"darkcyan\" fill=\"none\" d=\"\n        M 0.0,0.0 L 10.0,0.0\n    \"/>\n"
       "    <path stroke=\"darkgoldenrod\" fill=\"none\" d=\"\n        M 10.0,0.0 L 10.0,10.0\n    \"/>\n"
       "    <path stroke=\"darkgray\" fill=\"none\" d=\"\n        M 10.0,10.0 L 0.0,0.0\n    \"/>\n"
       // clang-format on
       "</svg>\n\n"},
  });
  EXPECT_EQ(linesOf(outputOf({"path-convert-svg", "--", squareData})).size(),
            7u);  // six and an empty one
  // The second contour is left open, so the document has to report both states. The length 40.0 of
  // the first includes its closing edge.
  const std::string contours =
      outputOf({"path-convert-svg-contours", "--", squareData + " M20,20 L30,20"});
  EXPECT_NE(
      contours.find("    <!-- Contour 0 of 2: Closed (true) Winding (clockwise) Length (40.0) "
                    "Bounds (((0.0,0.0),(10.0,10.0))) -->\n    <path stroke=\"darkblue\""),
      std::string::npos)
      << contours;
  EXPECT_NE(contours.find("<!-- Contour 1 of 2: Closed (false)"), std::string::npos);
  // The quadratic is the second curve, so it takes the second colour, darkcyan, and its comment
  // must stand directly above its own element.
  const std::string curves =
      outputOf({"path-convert-svg-curves", "--", "M0,0 L10,0 Q10,10 0,10 Z"});
  EXPECT_NE(curves.find("Canonical Type (quadratic) -->\n    <path stroke=\"darkcyan\""),
            std::string::npos)
      << curves;
}

TEST(PathConversionCommands, PrintPolylinesPointByPointWithABlankLineAfterEach) {
  // Each contour is followed by a blank line, the last one too, while an empty path prints nothing
  // at all. Numbers are not rounded to zero here: 1e-17 is printed as it is, unlike in the path
  // data of the conversions above.
  expectOutputs({
      {{"path-convert-polylines", "--", ""}, ""},
      {{"path-convert-polylines", "--", "M0,0 L10,0"}, "0.0,0.0\n10.0,0.0\n\n"},
      {{"path-convert-polylines", "--", "M0,0 L10,0 M1e-17,5 L3,4.5"},
       "0.0,0.0\n10.0,0.0\n\n1e-17,5.0\n3.0,4.5\n\n"},
      // At or below 1 the flatness becomes the smallest above it; straight segments stay.
      {{"path-convert-polylines", "--flatness", "0.5", "--", "M0,0 L10,0 L10,10"},
       "0.0,0.0\n10.0,0.0\n10.0,10.0\n\n"},
      // clang-format off
      {{"path-convert-polylines", "--flatness", "nan", "--", "M0,0 L10,0"}, "0.0,0.0\n10.0,0.0\n\n"},
      // A curve that starts where it ends is never halved.
      {{"path-convert-polylines", "--", "M0,0 C5,5 -5,5 0,0"}, "0.0,0.0\n0.0,0.0\n\n"},
      // clang-format on
  });
  // A quadratic arc is halved until each piece's control polygon is within the flatness of
  // its chord.
  const std::vector<std::string> coarse =
      linesOf(outputOf({"path-convert-polylines", "--flatness", "1.1", "--", "M0,0 Q5,5 10,0"}));
  // The default flatness must be finer than 1.1, since this run is expected to give more points
  // than the coarse one.
  const std::vector<std::string> fine =
      linesOf(outputOf({"path-convert-polylines", "--", "M0,0 Q5,5 10,0"}));
  EXPECT_EQ(coarse.front(), "0.0,0.0");
  // The blank line after the polyline is the last entry, so the last point is the one before it.
  EXPECT_EQ(coarse[coarse.size() - 2], "10.0,0.0");
  EXPECT_EQ(coarse.back(), "");
  EXPECT_LT(coarse.size(), fine.size());
}

TEST(PathConversionCommands, CurvesOverTheWholeRangeOfNumbersFlattenToAnEnd) {
  // Halving the start of this curve reaches pieces of numbers near 1e-300 whose midpoints
  // round onto their ends; halved on and on, they ran the call stack out. (A flattening
  // beyond the point budget is refused before it is made; counting to the budget takes
  // seconds in a sanitized build, so the refusal's text is tested on the budget itself.)
  const std::string wide =
      "M 9.4269810952395726e-301,4.3435018150364491e-301 C 1.0278511320822384e-10,"
      "2.1286914162382433e-10 6823135428.8984356,54594411.869298458 -0.18204087333000907,"
      "1.2962723657174984";
  const std::vector<std::string> points = linesOf(outputOf({"path-convert-polylines", "--", wide}));
  // 2102 points and the blank line that follows them. The exact count changes with the halving
  // rule or its stopping condition, so a change there will show here first.
  EXPECT_EQ(points.size(), 2102u + 1u);
  EXPECT_EQ(points[points.size() - 2], "-0.18204087333000907,1.2962723657174984");
  // The leading space makes sure that a whole coordinate pair is matched and not the tail of a
  // longer number.
  const std::string end = " -0.18204087333000907,1.2962723657174984";
  const std::string data = outputOf({"path-command-convert-ml", "--", wide});
  // Path data has one comma to a point, so this count shows that both commands flatten to the same
  // number of points.
  EXPECT_EQ(std::count(data.begin(), data.end(), ','), 2102);
  EXPECT_TRUE(data.ends_with(end + "\n"));
  // In the document the data ends its line, so the end point followed by a line feed proves that
  // the curve was written to its end.
  EXPECT_NE(outputOf({"path-convert-svg-polyline", "--", wide}).find(end + "\n"),
            std::string::npos);
}

TEST(PathConversionCommands, MultiPathDocumentsHandOutColoursInTurn) {
  const std::string a = "M0,0 L10,0 L10,10 Z";
  const std::string b = "M20,0 L25,0 L25,5 Z";
  // One element of the document, with the path's index in the comment above it. Widths are passed
  // as text because the expected spelling, such as "1.0", is part of what is tested.
  const auto entry = [](int index, const std::string& stroke, const std::string& width,
                        const std::string& fill, const std::string& data) {
    return "    <!-- Content Path " + std::to_string(index) + " -->\n    <path stroke=\"" + stroke +
           "\" stroke-width=\"" + width + "\" fill=\"" + fill + "\" d=\"\n        " + data +
           "\n    \"/>\n\n";
  };
  // This stops at the opening quote of the view box, so that each case can add its own. The
  // numbers there are separated by spaces, whereas the single path documents use commas.
  const std::string head =
      "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"";
  const std::string aData = "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,0.0 Z";
  const std::string bData = "M 20.0,0.0 L 25.0,0.0 L 25.0,5.0 L 20.0,0.0 Z";
  // Two colours for three paths start over with red at the third. Empty entries in a list are
  // skipped, so "red,,blue," is two colours, but spaces are kept, as in " red". The view box given
  // replaces the computed one, and a width of 1e-9 is written as 0.0.
  expectOutputs({
      {{"path-multi-convert-svg", "-s", "red,blue", "--", a, b, a},
       head + "0.0 0.0 25.0 10.0\">\n" + entry(0, "red", "1.0", "none", aData) +
           entry(1, "blue", "1.0", "none", bData) + entry(2, "red", "1.0", "none", aData) +
           "</svg>\n\n"},
      {{"path-multi-convert-svg", "--stroke", "red,,blue,", "--fill", " red", "-w", "1e-9",
        "--view-box", "0,0,100,50", "--", a, b},
       head + "0.0 0.0 100.0 50.0\">\n" + entry(0, "red", "0.0", " red", aData) +
           entry(1, "blue", "0.0", " red", bData) + "</svg>\n\n"},
      {{"path-multi-convert-svg", "-w", "2", "--", ""},
       head + "0.0 0.0 1.0 1.0\">\n" + entry(0, "black", "2.0", "none", "") + "</svg>\n\n"},
  });
  // Only the exact word "none" leaves the axes out. "None" is taken as a colour and written into
  // the document.
  const std::string withAxes = outputOf({"path-multi-convert-svg", "-c", "None", "--", a});
  EXPECT_NE(withAxes.find("    <!-- Coordinate Axes -->\n    <path stroke=\"None\" d=\"\n"),
            std::string::npos);
  EXPECT_EQ(outputOf({"path-multi-convert-svg", "-c", "none", "--", a}).find("Coordinate Axes"),
            std::string::npos);
}

TEST(PathConversionCommands, MultiPathDocumentsRefuseColourListsThatNameNoColour) {
  // These lists hold nothing but separators or are empty, so after skipping empty entries no
  // colour is left to hand out. The usage text follows the error, unlike the errors for numbers
  // that are not finite.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"path-multi-convert-svg", "-s", "", "--", squareData},
        std::vector<std::string>{"path-multi-convert-svg", "--stroke", ",,", "--", squareData},
        std::vector<std::string>{"path-multi-convert-svg", "-f", ",", "--", squareData}}) {
    const std::string error = errorOf(words);
    EXPECT_TRUE(error.starts_with("\nError: --stroke names no color\nUsage: ") ||
                error.starts_with("\nError: --fill names no color\nUsage: "))
        << error;
  }
  // A view box needs four numbers; three are refused by the parser.
  EXPECT_TRUE(errorOf({"path-multi-convert-svg", "-v", "0,0,1", "--", squareData})
                  .starts_with("\nError: The value '0,0,1' is invalid for '--view-box <viewBox>'"));
}

}  // namespace
}  // namespace bvx
