// The contour commands through execute(). The unit square below runs (0,0), (1,0),
// (1,1), (0,1) and back: four straight curves, clockwise on a screen whose y axis points
// down.
#include <gtest/gtest.h>

#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::expectOutputs;
using command_test::linesOf;
using command_test::outputOf;

// The closing Z adds the fourth curve, from (0,1) back to (0,0). Each side covers a quarter of the
// contour's parameter range, and the numbers expected below follow from that.
const std::string square = "M0,0 L1,0 L1,1 L0,1 Z";
const std::string squareData = "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 L 0.0,1.0 L 0.0,0.0 Z";

TEST(ContourCommands, CountExtractAndEvaluate) {
  // A parameter times four gives the side and the place on it: 0.375 becomes 1.5, halfway down the
  // second side at (1,0.5). Below zero the first side is extended, so -0.25 gives (-1,0). A lone
  // point such as "M3,4" has no curves but still has a value, and bounds of size zero.
  expectOutputs({
      {{"contour-curve-count", "--", square}, "4\n"},
      {{"contour-curve-count", "--", "M3,4"}, "0\n"},
      {{"contour-curve", "--", "0", "M0,0 L1,0"}, "M 0.0,0.0 L 1.0,0.0\n"},
      {{"contour-curve", "--", "2", square}, "M 1.0,1.0 L 0.0,1.0\n"},
      {{"contour-curves", "--", "M0,0 L1,0 Q2,0 2,1 C2,2 1,2 0,2"},
       "M 0.0,0.0 L 1.0,0.0\nM 1.0,0.0 Q 2.0,0.0 2.0,1.0\nM 2.0,1.0 C 2.0,2.0 1.0,2.0 0.0,2.0\n"},
      {{"contour-curves", "--", "M3,4"}, ""},
      {{"contour-value", "--", "0.375", square}, "1.0,0.5\n"},
      {{"contour-value", "--", "0.7", "M3,4"}, "3.0,4.0\n"},
      {{"contour-value", "--", "-0.25", square}, "-1.0,0.0\n"},
      {{"contour-bounds", "--", "M3,4"}, "3.0,4.0,0.0,0.0\n"},
      {{"contour-bounds", "--", "M2,3 L0,1"}, "0.0,1.0,2.0,2.0\n"},
  });
  // The valid indices are 0 to 3. The tries are one past the end, one before the start and the
  // largest signed 64-bit number, and they get the same error.
  for (const std::string index : {"4", "-1", "9223372036854775807"}) {
    EXPECT_EQ(errorOf({"contour-curve", "--", index, square}), "\nError: indexOutOfRange");
  }
  EXPECT_EQ(errorOf({"contour-curve", "--", "0", "M3,4"}), "\nError: indexOutOfRange");
}

TEST(ContourCommands, Measure) {
  // Lengths are signed: from 1 to 0 gives -4, and an empty range prints "-0.0". From 0.125 to 0.5
  // there is half a side and a whole one, 1.5. contour-point-along takes the distance first and
  // then the start, so 1.5 from 0 ends at 1.5 / 4 = 0.375. The area of an open contour equals that
  // of the closed one.
  expectOutputs({
      {{"contour-length", "--", square}, "4.0\n"},
      {{"contour-length", "-s", "1", "-e", "0", "--", square}, "-4.0\n"},
      {{"contour-length", "-s", "0.5", "-e", "0.5", "--", square}, "-0.0\n"},
      {{"contour-length", "-s", "0.125", "-e", "0.5", "--", square}, "1.5\n"},
      {{"contour-length", "--", "M3,4"}, "0.0\n"},
      {{"contour-point-along", "--", "1e-9", "0.3", square}, "0.3\n"},
      {{"contour-point-along", "--", "1.5", "0", square}, "0.375\n"},
      {{"contour-area", "--", square}, "1.0\n"},
      {{"contour-area", "--", "M0,0 L1,0 L1,1 L0,1"}, "1.0\n"},
      {{"contour-winding", "--", square}, "clockwise\n"},
      {{"contour-winding", "--", "M0,0 L0,1 L1,1 L1,0 Z"}, "counterClockwise\n"},
      {{"contour-winding", "--", "M3,4"}, "counterClockwise\n"},
      {{"contour-tangent", "--", "0.125", square}, "M 0.5,0.0 L 4.5,0.0\n"},
      {{"contour-normal", "--", "0.125", square}, "M 0.5,0.0 L 0.5,4.0\n"},
      {{"contour-tangent", "--", "0.5", "M3,4"}, "M 3.0,4.0 L 3.0,4.0\n"},
      {{"contour-curvature", "--", "0.1", square}, "0.0\n"},
      {{"contour-nearest-parameter", "--", "0.5,-1", square}, "0.125\n"},
      {{"contour-distance", "--", "0.5,-1", square}, "1.0\n"},
      {{"contour-distance", "--", "6,8", "M3,4"}, "5.0\n"},
  });
}

TEST(ContourCommands, EditAndIntersect) {
  // The two halves of a split share one line unless -s or --separate puts them on lines of their
  // own. An "x" given as the other contour of contour-intersections yields no points, not an
  // error.
  expectOutputs({
      {{"contour-reverse", "--", square}, "M 0.0,0.0 L 0.0,1.0 L 1.0,1.0 L 1.0,0.0 L 0.0,0.0 Z\n"},
      {{"contour-split", "--", "0.5", square},
       "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 M 1.0,1.0 L 0.0,1.0 L 0.0,0.0\n"},
      {{"contour-split", "-s", "--", "0.5", square},
       "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0\nM 1.0,1.0 L 0.0,1.0 L 0.0,0.0\n"},
      {{"contour-split", "--separate", "--", "0.5", square},
       "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0\nM 1.0,1.0 L 0.0,1.0 L 0.0,0.0\n"},
      // The curve at 0.1 lies in its first half: it merges with the one before, across
      // the seam.
      {{"contour-combine-curves", "--", "0.1", square},
       "M 0.0,1.0 L 1.0,0.0 L 1.0,1.0 L 0.0,1.0 Z\n"},
      {{"contour-combine-curves", "--", "0.5", "M3,4"}, "M 3.0,4.0 Z\n"},
      {{"contour-intersections", "--", "x", square}, ""},
      {{"contour-intersections", "--", "M5,5 L6,6", square}, ""},
  });
  // Only the first contour of each text takes part, and the points lie on the first.
  const std::vector<std::string> points =
      linesOf(outputOf({"contour-intersections", "--", "M0.5,-1 L0.5,2 M0,0.5 L1,0.5", square}));
  // The line x = 0.5 crosses the top and the bottom side, which makes two points. The second
  // contour of the first text, at y = 0.5, would add more if it took part. The count is asserted
  // before the loop, which would pass on an empty list.
  ASSERT_EQ(points.size(), 2u);
  for (const std::string& line : points) {
    // Reads the printed line back as a point, so the check below can allow for rounding.
    const Point point = *ArgumentResultConvertable<Point>::fromArgument(line);
    EXPECT_EQ(point.x, 0.5);
    // Measures the distance to the nearer of y = 0 and y = 1, so the order of the two points does
    // not matter.
    EXPECT_NEAR(std::min(std::abs(point.y), std::abs(point.y - 1)), 0, 1e-12);
  }
}

TEST(ContourCommands, MultiSplitReadsTheNumbersItCanAndSkipsTheRest) {
  const std::string once = "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 M 1.0,1.0 L 0.0,1.0 L 0.0,0.0\n";
  // The result of a cut at 0.25 alone. It is expected where a space stands beside 0.75, because
  // such a piece of the list is not read as a number and is skipped.
  const std::string atQuarter = "M 0.0,0.0 L 1.0,0.0 M 1.0,0.0 L 1.0,1.0 L 0.0,1.0 L 0.0,0.0\n";
  // Without a usable cut the contour comes back in one piece, still closed. The ends 0 and 1, nan
  // and values outside the range do not cut.
  const std::string whole = "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 L 0.0,1.0 L 0.0,0.0 Z\n";
  // The cuts work in the order of the contour, not of the list: "0.75,0.25" gives the same three
  // pieces from start to end. A lone point comes back as it is, while contour-split refuses it.
  expectOutputs({
      {{"contour-multi-split", "--", "0.5,x", square}, once},
      {{"contour-multi-split", "--", ",0.5,", square}, once},
      // A repeated value cuts a piece without curves.
      {{"contour-multi-split", "--", "0.5,0.5", square},
       "M 0.0,0.0 L 1.0,0.0 L 1.0,1.0 M 1.0,1.0 Z M 1.0,1.0 L 0.0,1.0 L 0.0,0.0\n"},
      {{"contour-multi-split", "--", "0.25, 0.75", square}, atQuarter},
      {{"contour-multi-split", "--", "0.25,0.75 ", square}, atQuarter},
      {{"contour-multi-split", "--", "x", square}, whole},
      {{"contour-multi-split", "--", "", square}, whole},
      {{"contour-multi-split", "--", "0,1,nan,-1", square}, whole},
      {{"contour-multi-split", "-s", "--", "0.75,0.25", square},
       "M 0.0,0.0 L 1.0,0.0\nM 1.0,0.0 L 1.0,1.0 L 0.0,1.0\nM 0.0,1.0 L 0.0,0.0\n"},
      {{"contour-multi-split", "--", "0.5", "M3,4"}, "M 3.0,4.0 Z\n"},
  });
}

TEST(ContourCommands, RefuseWhatHasNoContourAndRunsWithoutMeaning) {
  // The expected texts are only beginnings. Where a bare "Error: " stands, the run must fail but
  // its message is left open. A text with two contours is refused as a <contour>, unlike in
  // contour-intersections, which uses the first.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"contour-area", "--", ""}, "\nError: The value '' is invalid for '<contour>'"},
      {{"contour-area", "--", " "}, "\nError: The value ' ' is invalid for '<contour>'"},
      {{"contour-area", "--", "M0,0 L1,0 M2,2 L3,3"},
       "\nError: The value 'M0,0 L1,0 M2,2 L3,3' is invalid for '<contour>'"},
      {{"contour-curve", "--", "1.5", square}, "\nError: The value '1.5' is invalid for '<index>'"},
      {{"contour-split", "--", "0.5", "M3,4"}, "\nError: a contour without curves cannot be split"},
      {{"contour-value", "--", "nan", square}, "\nError: "},
      {{"contour-tangent", "--", "inf", square}, "\nError: "},
      {{"contour-combine-curves", "--", "1e300", square}, "\nError: "},
      {{"contour-length", "-e", "nan", "--", square}, "\nError: te must be a number, got nan"},
      {{"contour-point-along", "--", "-inf", "0", square},
       "\nError: distance must be a finite number, got -inf"},
  };
  for (const auto& [words, error] : cases) {
    EXPECT_TRUE(errorOf(words).starts_with(error)) << errorOf(words);
  }
}

}  // namespace
}  // namespace bvx
