// The path structure, intersection and classification commands through execute().
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BvxPath/Path.h"
#include "BvxSVGPath/SVGPathData.h"
#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::expectOutputs;
using command_test::linesOf;
using command_test::outputOf;

// The text ends in " Z", and the test of violating contours cuts off exactly those two characters
// to open a square. Keep that ending if the format changes.
std::string squareAt(double x, double y, double side) {
  const auto n = [](double v) { return argumentText(v); };
  return "M" + n(x) + "," + n(y) + " L" + n(x + side) + "," + n(y) + " L" + n(x + side) + "," +
         n(y + side) + " L" + n(x) + "," + n(y + side) + " Z";
}

// The lines come in alphabetical order of their names, and nothing after the colon means no
// contour violates the classification. Tests below index into this order: 2 is intersectionFree, 4
// openContourFree, 6 singleContourBounded.
const std::vector<std::string> emptyViolations = {
    "boundary:",        "boundaryReachable:", "intersectionFree:",    "negativeStencil:",
    "openContourFree:", "positiveStencil:",   "singleContourBounded:"};

TEST(PathCommands, TakePathsApartAndBoundThem) {
  // An open line, a closed triangle and an open quadratic, so each kind of contour end is covered.
  const std::string three = "M0,0 L1,0 M2,2 L3,3 L2,3 Z M5,5 Q6,6 7,5";
  // Bounds print the least corner and then the size: "M3,4 L1,1" gives 1,1 and 2 by 3. They follow
  // the curve and not its control points: the quadratic rises from y = 5 towards a control point
  // at 6 but peaks at 5.5. A closed contour is printed with its closing line written out before
  // the Z.
  expectOutputs({
      {{"path-contour-count", "--", ""}, "0\n"},
      {{"path-contour-count", "--", "  "}, "0\n"},
      {{"path-contour-count", "--", three}, "3\n"},
      {{"path-contour", "--", "0", "M0,0 L1,0"}, "M 0.0,0.0 L 1.0,0.0\n"},
      {{"path-contour", "--", "1", three}, "M 2.0,2.0 L 3.0,3.0 L 2.0,3.0 L 2.0,2.0 Z\n"},
      {{"path-contours", "--", ""}, ""},
      {{"path-contours", "--", three},
       "M 0.0,0.0 L 1.0,0.0\nM 2.0,2.0 L 3.0,3.0 L 2.0,3.0 L 2.0,2.0 Z\nM 5.0,5.0 Q 6.0,6.0 "
       "7.0,5.0\n"},
      {{"path-bounds", "--", ""}, "0.0,0.0,0.0,0.0\n"},
      {{"path-bounds", "--", "M3,4 L1,1"}, "1.0,1.0,2.0,3.0\n"},
      {{"path-bounds", "--", three}, "0.0,0.0,7.0,5.5\n"},
  });
  // The three contours have indices 0 to 2, so these are the nearest values outside at either end.
  // The -1 gets as far as the range check because it follows "--".
  for (const std::string index : {"3", "-1"}) {
    EXPECT_EQ(errorOf({"path-contour", "--", index, three}), "\nError: indexOutOfRange");
  }
  // An empty path has no contour 0 either.
  EXPECT_EQ(errorOf({"path-contour", "--", "0", ""}), "\nError: indexOutOfRange");
  // Text that is no path data is refused by the parser, so the message names the argument.
  EXPECT_TRUE(errorOf({"path-bounds", "--", "not path data"})
                  .starts_with("\nError: The value 'not path data' is invalid for '<path>'"));
}

TEST(PathCommands, FindCrossingsOfTwoPathsAndOfOnePath) {
  // Crossings between two contours of one path count as crossings with itself. Edges that merely
  // share a corner do not, as the plain square shows. In the last path the first and third edges
  // are the diagonals of a square, which cross at 1,1.
  expectOutputs({
      {{"path-intersects", "--", squareAt(0, 0, 1), squareAt(100, 100, 1)}, "0\n"},
      {{"path-intersections", "--", squareAt(0, 0, 1), squareAt(100, 100, 1)}, ""},
      {{"path-intersects", "--", "M0,0 L2,2", "M0,2 L2,0"}, "1\n"},
      {{"path-intersections", "--", "M0,0 L2,2", "M0,2 L2,0"}, "1.0,1.0\n"},
      {{"path-intersects", "--", "", squareAt(0, 0, 1)}, "0\n"},
      {{"path-intersects-self", "--", squareAt(0, 0, 1)}, "0\n"},
      {{"path-intersections-self", "--", squareAt(0, 0, 1)}, ""},
      {{"path-intersects-self", "--", "M0,0 L2,2 M0,2 L2,0"}, "1\n"},
      {{"path-intersections-self", "--", "M0,0 L2,2 M0,2 L2,0"}, "1.0,1.0\n"},
      {{"path-intersections-self", "--", "M0,0 L2,2 L2,0 L0,2 Z"}, "1.0,1.0\n"},
  });
}

// Two paths of one cubic, the second's first control point moved: their tolerance is 1e-5
// of 100, and within it the two cubics are one curve, which meets nothing of itself, also
// beyond half of it; moved further, they meet at least at their shared ends.
TEST(PathCommands, CurvesWithinTheToleranceOfEachOtherDoNotMeet) {
  // The curve is 100 wide, so a tolerance of 1e-5 of that is 0.001. The offsets below lie on
  // either side of it.
  const std::string arch = "M 0 0 C 0 100 100 100 100 0";
  // The offset is taken as text so that its digits reach the command exactly as written here.
  const auto movedBy = [](const char* dx) {
    return std::string("M 0 0 C ") + dx + " 100 100 100 100 0";
  };
  // Each offset is below 0.001, two of them above half of it. The same pair is asked about as two
  // paths, as two contours of one path and as two contours, and the answers must agree.
  for (const char* dx : {"0.0004", "0.0006", "0.0009"}) {
    SCOPED_TRACE(dx);
    EXPECT_EQ(outputOf({"path-intersects", "--", arch, movedBy(dx)}), "0\n");
    EXPECT_EQ(outputOf({"path-intersections", "--", arch, movedBy(dx)}), "");
    EXPECT_EQ(outputOf({"path-intersects-self", "--", arch + " " + movedBy(dx)}), "0\n");
    EXPECT_EQ(outputOf({"contour-intersections", "--", arch, movedBy(dx)}), "");
  }
  // At 0.002 the tolerance is exceeded and the curves count as different, so their common ends at
  // 0,0 and 100,0 are meetings.
  EXPECT_EQ(outputOf({"path-intersects", "--", arch, movedBy("0.002")}), "1\n");
  // The test asks only for some point, without fixing how many are listed.
  EXPECT_NE(outputOf({"path-intersections", "--", arch, movedBy("0.002")}), "");
  // The curve query's own tolerance is 0.0001 of 100.
  EXPECT_EQ(outputOf({"curve-intersections", "--", arch, movedBy("0.006")}), "");
  // Here the tolerance is 0.01, so 0.0099 is just within it and 0.02 beyond. An offset of 0.006
  // would already be too much for the path commands above.
  EXPECT_EQ(outputOf({"curve-intersections", "--", arch, movedBy("0.0099")}), "");
  EXPECT_NE(outputOf({"curve-intersections", "--", arch, movedBy("0.02")}), "");
}

// Random quadrilaterals and curves at several scales: the yes/no commands answer "1" exactly
// when the listing commands print a line.
TEST(PathCommands, TheYesNoAnswersAgreeWithTheListings) {
  // The fixed seed repeats the same draws on each run. The standard leaves the distribution's
  // algorithm to the library, so another library may give other paths; the test therefore compares
  // answers with each other and holds no literal points.
  std::mt19937 random(31);
  std::uniform_real_distribution<double> unit(0, 1);
  const auto randomPath = [&](double scale, double offset) {
    std::string text;
    const auto point = [&] {
      return argumentText(offset + scale * unit(random)) + "," +
             argumentText(offset + scale * unit(random));
    };
    // Two closed contours, each with a line, a quadratic and a cubic, so that crossings between
    // different kinds of segments can occur.
    for (int contour = 0; contour < 2; ++contour) {
      text += "M" + point() + " L" + point() + " Q" + point() + " " + point() + " C" + point() +
              " " + point() + " " + point() + " Z ";
    }
    return text;
  };
  // Counts the positive answers, so that agreement on nothing but empty answers cannot pass.
  int crossings = 0;
  for (const double scale : {0.01, 1.0, 1e7}) {
    // With scale 0.01 at offset 5e6, neighbouring doubles are about 1e-9 apart, which is coarse
    // for so small a shape. This is where two separate computations would most easily disagree.
    for (const double offset : {0.0, 5e6}) {
      for (int round = 0; round < 6; ++round) {
        const std::string a = randomPath(scale, offset);
        // The second path is moved by less than one scale on both axes, so the areas the two are
        // drawn from still overlap and crossings stay likely.
        const std::string b = randomPath(scale, offset + scale * unit(random));
        const bool intersects = outputOf({"path-intersects", "--", a, b}) == "1\n";
        const bool listed = !outputOf({"path-intersections", "--", a, b}).empty();
        EXPECT_EQ(intersects, listed) << a << " / " << b;
        const bool selfIntersects = outputOf({"path-intersects-self", "--", a}) == "1\n";
        const bool selfListed = !outputOf({"path-intersections-self", "--", a}).empty();
        EXPECT_EQ(selfIntersects, selfListed) << a;
        // Each bool adds 0 or 1, so the 36 rounds can add at most 72.
        crossings += intersects + selfIntersects;
      }
    }
  }
  EXPECT_GT(crossings, 0);
}

TEST(PathCommands, ClassifyAnEmptyPathAsEveryClassification) {
  // With no contour to violate anything, all seven names are printed. The set makes sure that they
  // are seven different ones.
  const std::vector<std::string> names = linesOf(outputOf({"path-classify", "--", ""}));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 7u);
  EXPECT_EQ(linesOf(outputOf({"path-classification-violating-contours", "--", ""})),
            emptyViolations);
}

TEST(PathCommands, ListViolatingContoursInTextOrder) {
  // Twelve small squares in a row; contours 2 and 10 are left open.
  std::string path;
  // Squares of side 1 placed 3 apart leave gaps of 2, so none of them touch or nest.
  for (int k = 0; k < 12; ++k) {
    std::string contour = squareAt(3 * k, 0, 1);
    // Without the Z the text ends at the fourth corner and the last edge is missing, which makes
    // the contour open.
    if (k == 2 || k == 10) contour.resize(contour.size() - 2);  // drop " Z"
    path += contour + " ";
  }
  const std::vector<std::string> lines =
      linesOf(outputOf({"path-classification-violating-contours", "--", path}));
  // Twelve contour lines come first, then the seven violation lines. The indexing below relies on
  // this.
  ASSERT_EQ(lines.size(), 12u + 7u);
  for (int k = 0; k < 12; ++k) {
    // The listing must print a contour exactly as path-contour does; the line feed is added back
    // because the split lines do not carry it.
    EXPECT_EQ(lines[static_cast<std::size_t>(k)] + "\n",
              outputOf({"path-contour", "--", std::to_string(k), path}));
  }
  const std::vector<std::string> violations(lines.begin() + 12, lines.end());
  // Indices are sorted as text, so "10" comes before "2".
  EXPECT_EQ(violations[4], "openContourFree:10,2");
  // No square encloses the others, so each of the twelve violates this one, the open ones
  // included.
  EXPECT_EQ(violations[6], "singleContourBounded:0,1,10,11,2,3,4,5,6,7,8,9");
  EXPECT_EQ(linesOf(outputOf({"path-classification-violating-contours", "--omit", "--", path})),
            violations);

  // A name is printed by path-classify exactly when its violation line ends with the colon.
  const std::vector<std::string> satisfied = linesOf(outputOf({"path-classify", "--", path}));
  // The two commands must tell the same story: a name with contours after its colon may not be
  // printed as satisfied, and one without them must be.
  for (const std::string& line : violations) {
    const std::string name = line.substr(0, line.find(':'));
    const bool printed = std::find(satisfied.begin(), satisfied.end(), name) != satisfied.end();
    EXPECT_EQ(printed, line.back() == ':') << line;
  }
}

TEST(PathCommands, ClassifyNestingAndCrossings) {
  // Three nested squares with depths 0, 1 and 2. Both inner ones violate boundary, while only the
  // innermost, two levels down, violates boundaryReachable. One contour encloses the rest, so
  // singleContourBounded holds.
  const std::string ring = squareAt(0, 0, 10) + " " + squareAt(2, 2, 6) + " " + squareAt(3, 3, 1);
  EXPECT_EQ(linesOf(outputOf({"path-classification-violating-contours", "--omit", "--", ring})),
            (std::vector<std::string>{
                "boundary:1,2", "boundaryReachable:2", "intersectionFree:", "negativeStencil:1,2",
                "openContourFree:", "positiveStencil:2", "singleContourBounded:"}));
  // This command prints the names in an order of its own, not in the alphabetical order of the
  // violation lines.
  EXPECT_EQ(outputOf({"path-classify", "--", ring}),
            "openContourFree\nintersectionFree\nsingleContourBounded\n");
  // The squares cover 0 to 2 and 1 to 3, so their edges cross and both contours are named.
  const std::string crossing = squareAt(0, 0, 2) + " " + squareAt(1, 1, 2);
  EXPECT_EQ(
      linesOf(outputOf({"path-classification-violating-contours", "--omit", "--", crossing}))[2],
      "intersectionFree:0,1");
}

// Circles of radius 4 on a grid of the given pitch, `columns` to a row, as path data.
std::vector<std::string> circleGrid(int columns, int rows, double pitch) {
  // The grid is filled row by row, so the circle at a given row and column has index row * columns
  // + column. The tests below compute with this.
  std::vector<std::string> circles;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      circles.push_back(svgPathData(Path::circle(Point(pitch * column, pitch * row), 4)));
    }
  }
  return circles;
}

// The space after each piece keeps one circle's last command apart from the next one's move.
std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) text += piece + " ";
  return text;
}

TEST(PathCommands, ClassifyHundredsOfContoursAsTestingEveryPairWould) {
  // 400 circles apart, one more across the first two, one inside circle 210.
  std::vector<std::string> circles = circleGrid(20, 20, 10);
  // This text has to be made before the two extra circles are added below, since it is the case
  // without crossings.
  const std::string apart = joined(circles);
  // Index 400 spans x from 1 to 9, so it cuts circle 0, which ends at 4, and circle 1, which
  // begins at 6. The row below is over 11 away from centre to centre, beyond the 8 at which two
  // such circles touch.
  circles.push_back(svgPathData(Path::circle(Point(5, 0), 4)));
  // Index 401 shares its centre with the circle at row 10, column 10, which is 10 * 20 + 10 = 210,
  // and its radius 2 fits inside that circle's 4.
  circles.push_back(svgPathData(Path::circle(Point(100, 100), 2)));
  const std::string crowded = joined(circles);
  EXPECT_EQ(outputOf({"path-intersects-self", "--", apart}), "0\n");
  EXPECT_EQ(outputOf({"path-intersects-self", "--", crowded}), "1\n");
  // Indices are listed in text order; every contour but the one inside is outermost.
  std::string roots;
  std::vector<std::string> names;
  // The loop stops at 400 because 401 is the enclosed circle and so no root.
  for (int k = 0; k <= 400; ++k) names.push_back(std::to_string(k));
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) roots += (roots.empty() ? "" : ",") + name;
  // Only 401 is enclosed, so it alone violates boundary. The three circles that cross violate
  // intersectionFree, and together with 401 they violate negativeStencil.
  EXPECT_EQ(linesOf(outputOf({"path-classification-violating-contours", "--omit", "--", crowded})),
            (std::vector<std::string>{
                "boundary:401", "boundaryReachable:", "intersectionFree:0,1,400",
                "negativeStencil:0,1,400,401", "openContourFree:", "positiveStencil:" + roots,
                "singleContourBounded:" + roots}));
  // Without the two extra circles, the names not printed are positiveStencil and
  // singleContourBounded, the two that fail when there are several outermost contours.
  EXPECT_EQ(outputOf({"path-classify", "--", apart}),
            "openContourFree\nintersectionFree\nboundary\nboundaryReachable\nnegativeStencil\n");
}

TEST(PathCommands, OverlappingPairsOfHundredsOfPathsComeInOrder) {
  // 15 by 20 circles at pitch 6: each overlaps the circles beside, above and below it, not
  // those on its diagonals. Empty paths, first, last and between, overlap nothing.
  const int columns = 15;
  const int rows = 20;
  // Circles beside or below each other are 6 apart, less than the two radii of 4 together, so they
  // overlap. On a diagonal the distance is about 8.49, more than 8, so they do not.
  const std::vector<std::string> circles = circleGrid(columns, rows, 6);
  // The empty path after "--" takes index 0, so the first circle has index 1.
  std::vector<std::string> words{"path-overlapping-pairs", "--", ""};
  std::vector<int> indexOf;
  for (const std::string& circle : circles) {
    // The words before the paths are two, so the size less two is the index the next path will
    // get.
    indexOf.push_back(static_cast<int>(words.size()) - 2);
    words.push_back(circle);
    // An empty path after each 50 circles shifts the later indices: circle 49 has index 50, the
    // empty path 51 and circle 50 index 52.
    if (indexOf.size() % 50 == 0) words.emplace_back();
  }
  words.emplace_back();
  std::string expected;
  // For each circle the right neighbour is written before the one below, because its index is
  // smaller and pairs are listed in ascending order. The 20 rows give 14 pairs each and the 15
  // columns 19 each, 565 lines in all.
  for (int k = 0; k < columns * rows; ++k) {
    const int i = indexOf[static_cast<std::size_t>(k)];
    // The last circle of a row has no right neighbour; the next index would be the start of the
    // following row.
    if (k % columns + 1 < columns) {
      expected +=
          std::to_string(i) + "," + std::to_string(indexOf[static_cast<std::size_t>(k + 1)]) + "\n";
    }
    if (k + columns < columns * rows) {
      expected += std::to_string(i) + "," +
                  std::to_string(indexOf[static_cast<std::size_t>(k + columns)]) + "\n";
    }
  }
  EXPECT_EQ(outputOf(words), expected);
}

}  // namespace
}  // namespace bvx
