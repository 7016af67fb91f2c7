// The region comparison against answers computed by hand: squares in every operation,
// touching corners and shared edges, a figure-eight and a doubly wound loop under both
// rules, a hole turned the wrong way and a result of two overlapping copies (each wrong
// under one reading only), contours that cancel under parity, a crossing nearly parallel,
// the same cases small and far from the origin, and an edge narrower than its distance from
// the origin can resolve.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "region_judge/PathText.h"
#include "region_judge/RegionComparison.h"

namespace region_judge {
namespace {

constexpr FillRule kNz = FillRule::kNonZero;
constexpr FillRule kEo = FillRule::kEvenOdd;

// The result is read under both fill rules, and each mismatch is the area where that reading
// differs from the expected region, whether it has too much or too little. For the hole turned the
// wrong way the region is 16 - 4 = 12: even-odd reads 12, while non-zero fills the hole and is off
// by 4.
struct HandComputedCase {
  const char* name;
  std::vector<std::pair<std::string, FillRule>> operands;
  RegionOperation operation;
  std::string result;
  double expectedArea;
  double evenOddMismatch;
  double nonZeroMismatch;
};

// These two overlap in the unit square from 1 1 to 2 2, which gives 4 + 4 - 1 = 7 for the union, 3
// for each difference and 6 for the symmetric difference.
const char* const kSquare02 = "M 0 0 L 2 0 L 2 2 L 0 2 Z";
const char* const kSquare13 = "M 1 1 L 3 1 L 3 3 L 1 3 Z";
const char* const kSquare04 = "M 0 0 L 4 0 L 4 4 L 0 4 Z";
// The first and third edges cross at 1 1 and leave two triangles of area 1, wound opposite ways.
// Windings of 1 and -1 are both odd and non-zero, so both rules give 2.
const char* const kBowtie = "M 0 0 L 2 2 L 2 0 L 0 2 Z";
// The outline of 0..4 squared, then, without a break, 1..3 squared the same way round:
// winding 2 in the middle square.
const char* const kDoubleLoop = "M 0 0 L 4 0 L 4 4 L 0 4 L 0 0 L 1 1 L 3 1 L 3 3 L 1 3 L 1 1 Z";

std::vector<HandComputedCase> HandComputedCases() {
  using Op = RegionOperation;
  // The second row walks this outline the other way round; its mismatches stay 0 because neither
  // rule depends on the direction of a lone contour.
  const std::string unionOutline = "M 0 0 L 2 0 L 2 1 L 3 1 L 3 3 L 1 3 L 1 2 L 0 2 Z";
  // Both squares given as the answer to their union wind the shared unit square twice, so even-odd
  // drops it and is off by 1. Two identical contours under even-odd count for nothing, leaving the
  // square of area 1 at 5 5. In the sliver the long side y = 1e-9 x reaches 5e-10 at x = 0.5: a
  // triangle of 1.25e-10 plus a rectangle of 2.5e-10 makes 3.75e-10.
  return {
      {"squares: union", {{kSquare02, kNz}, {kSquare13, kNz}}, Op::kUnion, unionOutline, 7, 0, 0},
      {"squares: union, result clockwise",
       {{kSquare02, kNz}, {kSquare13, kNz}},
       Op::kUnion,
       "M 0 0 L 0 2 L 1 2 L 1 3 L 3 3 L 3 1 L 2 1 L 2 0 Z",
       7,
       0,
       0},
      {"squares: intersection",
       {{kSquare02, kNz}, {kSquare13, kNz}},
       Op::kIntersection,
       "M 1 1 L 2 1 L 2 2 L 1 2 Z",
       1,
       0,
       0},
      {"squares: a minus b",
       {{kSquare02, kNz}, {kSquare13, kNz}},
       Op::kFirstMinusSecond,
       "M 0 0 L 2 0 L 2 1 L 1 1 L 1 2 L 0 2 Z",
       3,
       0,
       0},
      {"squares: b minus a",
       {{kSquare02, kNz}, {kSquare13, kNz}},
       Op::kSecondMinusFirst,
       "M 2 1 L 3 1 L 3 3 L 1 3 L 1 2 L 2 2 Z",
       3,
       0,
       0},
      {"squares: xor as two L shapes",
       {{kSquare02, kNz}, {kSquare13, kNz}},
       Op::kSymmetricDifference,
       "M 0 0 L 2 0 L 2 1 L 1 1 L 1 2 L 0 2 Z M 2 1 L 3 1 L 3 3 L 1 3 L 1 2 L 2 2 Z",
       6,
       0,
       0},
      {"squares: union answered empty", {{kSquare02, kNz}, {kSquare13, kNz}}, Op::kUnion, "", 7, 7, 7},
      {"squares: union answered as both copies, overlapping",
       {{kSquare02, kNz}, {kSquare13, kNz}},
       Op::kUnion,
       std::string(kSquare02) + " " + kSquare13,
       7,
       1,
       0},
      {"hole turned the wrong way",
       {{kSquare04, kNz}, {kSquare13, kNz}},
       Op::kFirstMinusSecond,
       std::string(kSquare04) + " " + kSquare13,
       12,
       0,
       4},
      {"hole turned the right way",
       {{kSquare04, kNz}, {kSquare13, kNz}},
       Op::kFirstMinusSecond,
       std::string(kSquare04) + " M 1 1 L 1 3 L 3 3 L 3 1 Z",
       12,
       0,
       0},
      {"figure-eight, non-zero", {{kBowtie, kNz}}, Op::kUnion, "M 0 0 L 1 1 L 0 2 Z M 2 0 L 2 2 L 1 1 Z", 2, 0, 0},
      {"figure-eight, even-odd", {{kBowtie, kEo}}, Op::kUnion, "M 0 0 L 1 1 L 0 2 Z M 2 0 L 2 2 L 1 1 Z", 2, 0, 0},
      {"figure-eight cut by a square through its crossing",
       {{kBowtie, kNz}, {kSquare02, kNz}},
       Op::kIntersection,
       "M 0 0 L 1 1 L 0 2 Z M 2 0 L 2 2 L 1 1 Z",
       2,
       0,
       0},
      {"doubly wound loop, non-zero", {{kDoubleLoop, kNz}}, Op::kUnion, kSquare04, 16, 0, 0},
      {"doubly wound loop, even-odd, answered whole", {{kDoubleLoop, kEo}}, Op::kUnion, kSquare04, 12, 4, 4},
      {"doubly wound loop, even-odd, answered with its hole",
       {{kDoubleLoop, kEo}},
       Op::kUnion,
       std::string(kSquare04) + " M 1 1 L 1 3 L 3 3 L 3 1 Z",
       12,
       0,
       0},
      {"touching corners: union as one pinched outline",
       {{"M 0 0 L 1 0 L 1 1 L 0 1 Z", kNz}, {"M 1 1 L 2 1 L 2 2 L 1 2 Z", kNz}},
       Op::kUnion,
       "M 0 0 L 1 0 L 1 1 L 2 1 L 2 2 L 1 2 L 1 1 L 0 1 Z",
       2,
       0,
       0},
      {"touching corners: intersection empty",
       {{"M 0 0 L 1 0 L 1 1 L 0 1 Z", kNz}, {"M 1 1 L 2 1 L 2 2 L 1 2 Z", kNz}},
       Op::kIntersection,
       "",
       0,
       0,
       0},
      {"shared edge: union",
       {{"M 0 0 L 1 0 L 1 1 L 0 1 Z", kNz}, {"M 1 0 L 2 0 L 2 1 L 1 1 Z", kNz}},
       Op::kUnion,
       "M 0 0 L 2 0 L 2 1 L 0 1 Z",
       2,
       0,
       0},
      {"collinear overlap: intersection",
       {{"M 0 0 L 2 0 L 2 1 L 0 1 Z", kNz}, {"M 1 0 L 3 0 L 3 1 L 1 1 Z", kNz}},
       Op::kIntersection,
       "M 1 0 L 2 0 L 2 1 L 1 1 Z",
       1,
       0,
       0},
      {"identical contours cancel under parity",
       {{"M 0 0 L 1 0 L 1 1 L 0 1 Z M 0 0 L 1 0 L 1 1 L 0 1 Z", kEo}, {"M 5 5 L 6 5 L 6 6 L 5 6 Z", kEo}},
       Op::kUnion,
       "M 5 5 L 6 5 L 6 6 L 5 6 Z",
       1,
       0,
       0},
      {"identical contours answered as if they counted",
       {{"M 0 0 L 1 0 L 1 1 L 0 1 Z M 0 0 L 1 0 L 1 1 L 0 1 Z", kEo}, {"M 5 5 L 6 5 L 6 6 L 5 6 Z", kEo}},
       Op::kUnion,
       "M 0 0 L 1 0 L 1 1 L 0 1 Z M 5 5 L 6 5 L 6 6 L 5 6 Z",
       1,
       1,
       1},
      {"three operands: union",
       {{kSquare02, kNz}, {kSquare13, kNz}, {"M 2 2 L 4 2 L 4 4 L 2 4 Z", kNz}},
       Op::kUnion,
       "M 0 0 L 2 0 L 2 1 L 3 1 L 3 2 L 4 2 L 4 4 L 2 4 L 2 3 L 1 3 L 1 2 L 0 2 Z",
       10,
       0,
       0},
      {"three operands: intersection",
       {{kSquare02, kNz}, {kSquare13, kNz}, {"M 1.5 1.5 L 4 1.5 L 4 4 L 1.5 4 Z", kNz}},
       Op::kIntersection,
       "M 1.5 1.5 L 2 1.5 L 2 2 L 1.5 2 Z",
       0.25,
       0,
       0},
      {"thin sliver crossed nearly parallel",
       {{"M 0 0 L 1 0 L 1 1e-9 Z", kNz}, {"M 0 0 L 1 0 L 1 5e-10 L 0 5e-10 Z", kNz}},
       Op::kIntersection,
       "M 0 0 L 1 0 L 1 5e-10 L 0.5 5e-10 Z",
       3.75e-10,
       0,
       0},
  };
}

// The cases are drawn with straight lines alone, so flattening has no curve to approximate and the
// areas can be held close to rounding.
void ExpectHandComputed(const HandComputedCase& c, const std::string& label) {
  std::vector<RegionOperand> operands;
  for (const auto& [text, rule] : c.operands)
    operands.push_back(RegionOperand{FlattenShape(ReadPathText(text), 0), rule});
  const RegionMismatch m = CompareRegions(operands, c.operation, FlattenShape(ReadPathText(c.result), 0));
  // The allowance follows the expected area: 7e-12 for an area of 7, about 4e-22 for the sliver,
  // where a fixed 1e-9 would let an answer of zero pass. An expected area of 0 leaves 1e-312, in
  // effect exact zero for the mismatches too.
  const double tolerance = 1e-12 * std::max(c.expectedArea, 1e-300);
  EXPECT_NEAR(m.expectedArea, c.expectedArea, tolerance) << label;
  EXPECT_NEAR(m.evenOdd.area, c.evenOddMismatch, tolerance) << label;
  EXPECT_NEAR(m.nonZero.area, c.nonZeroMismatch, tolerance) << label;
}

TEST(RegionComparison, MatchesHandComputedAnswers) {
  for (const HandComputedCase& c : HandComputedCases()) ExpectHandComputed(c, c.name);
}

// Every number x of the text as x * scale + offset.
std::string PlacedText(const std::string& text, double scale, double offset) {
  // Going back to text sends placed cases through the same reader as the others. Equal coordinates
  // of operand and result round to the same double, so the horizontal and vertical edges they
  // share still lie on one line.
  PathShape shape = ReadPathText(text);
  const auto place = [&](Point& p) { p = Point{p.x * scale + offset, p.y * scale + offset}; };
  for (Subpath& subpath : shape) {
    place(subpath.start);
    for (Segment& s : subpath.segments) place(s.c1), place(s.c2), place(s.end);
  }
  return WritePathText(shape);
}

TEST(RegionComparison, MatchesThemSmallAndFarFromTheOrigin) {
  // At 1e7 neighbouring doubles lie about 2e-9 apart, a ten-millionth of a side of 0.02. The skip
  // below also passes over the empty intersection there, as its expected area is 0.
  for (const double offset : {0.0, 1e7}) {
    for (HandComputedCase c : HandComputedCases()) {
      // The sliver is below the resolution of the doubles at 1e7 when a hundredth that size.
      if (offset != 0 && c.expectedArea < 1e-6) continue;
      // Operands and result must be placed alike, or the shift between them would count as
      // mismatch.
      for (auto& operand : c.operands) operand.first = PlacedText(operand.first, 0.01, offset);
      c.result = PlacedText(c.result, 0.01, offset);
      // Moved, the coordinates round: the areas keep about 9 digits, the mismatches none
      // beyond what the squares differ by.
      const double scale2 = 1e-4;
      // Compared here and not through ExpectHandComputed, whose relative 1e-12 leaves no room for
      // coordinates rounded at 1e7.
      std::vector<RegionOperand> operands;
      for (const auto& [text, rule] : c.operands)
        operands.push_back(RegionOperand{FlattenShape(ReadPathText(text), 0), rule});
      const RegionMismatch m = CompareRegions(operands, c.operation, FlattenShape(ReadPathText(c.result), 0));
      const std::string label = std::string(c.name) + " at offset " + std::to_string(offset);
      // An area of 7 becomes 7e-4 and is allowed 7e-10, a millionth of it. The floor of 1e-6
      // serves the sliver and the empty intersection, which get 1e-16.
      const double tolerance = 1e-6 * scale2 * std::max(c.expectedArea, 1e-6);
      EXPECT_NEAR(m.expectedArea, c.expectedArea * scale2, tolerance) << label;
      EXPECT_NEAR(m.evenOdd.area, c.evenOddMismatch * scale2, tolerance) << label;
      EXPECT_NEAR(m.nonZero.area, c.nonZeroMismatch * scale2, tolerance) << label;
    }
  }
}

// A triangle whose nearly vertical edge is 1e-40 wide at 3e25: measured from the
// operands' lowest corner, the edge's ends share one abscissa, and its slope is no number.
TEST(RegionComparison, MeasuresAnEdgeNarrowerThanItsDistanceFromTheOrigin) {
  // The nearly vertical edge is 3e25 long and the third corner lies 1e25 to its left, so the area
  // is half their product, 1.5e50.
  const std::string triangle = "M 0 0 L 1e-40 -3e25 L -1e25 -2e25 Z";
  const std::vector<RegionOperand> operands{{FlattenShape(ReadPathText(triangle), 0), kNz}};
  const RegionMismatch m = CompareRegions(operands, RegionOperation::kUnion, FlattenShape(ReadPathText(triangle), 0));
  EXPECT_NEAR(m.expectedArea, 1.5e50, 1e38);
  EXPECT_NEAR(m.nonZero.actualArea, 1.5e50, 1e38);
  // Exact zero can be asked because operand and result are the same triangle, read from the same
  // text.
  EXPECT_EQ(m.nonZero.area, 0);
  EXPECT_EQ(m.evenOdd.area, 0);
}

TEST(RegionComparison, NamesWhereTheResultIsWrong) {
  std::vector<RegionOperand> operands{{FlattenShape(ReadPathText(kSquare04), 0), kNz},
                                      {FlattenShape(ReadPathText(kSquare13), 0), kNz}};
  // Both squares turn the same way, so the middle one is wound twice: even-odd leaves it open and
  // non-zero fills it.
  const Rings wrongHole = FlattenShape(ReadPathText(std::string(kSquare04) + " " + kSquare13), 0);
  const RegionMismatch m = CompareRegions(operands, RegionOperation::kFirstMinusSecond, wrongHole);
  EXPECT_TRUE(m.evenOdd.largest.empty());
  // An empty list would let the loop below pass without checking a single place.
  ASSERT_FALSE(m.nonZero.largest.empty());
  for (const WrongPlace& place : m.nonZero.largest) {
    EXPECT_GT(place.area, 0);
    EXPECT_TRUE(place.where.x > 1 && place.where.x < 3 && place.where.y > 1 && place.where.y < 3)
        << place.where.x << ", " << place.where.y;
  }
  // Largest first; places of equal area may stand in either order.
  EXPECT_TRUE(std::is_sorted(m.nonZero.largest.begin(), m.nonZero.largest.end(),
                             [](const WrongPlace& a, const WrongPlace& b) { return a.area > b.area; }));
  EXPECT_DOUBLE_EQ(m.nonZero.actualArea, 16);
  EXPECT_DOUBLE_EQ(m.evenOdd.actualArea, 12);
}

TEST(RegionComparison, RefusesADifferenceOfOtherThanTwoOperands) {
  const std::vector<RegionOperand> one{{FlattenShape(ReadPathText(kSquare02), 0), kNz}};
  // An empty result is a legal answer, as the union answered empty shows, so the throw must come
  // from the operands. One operand is enough for a union, as in the figure-eight cases, but not
  // for a difference; with none, even a union is refused.
  EXPECT_THROW(CompareRegions(one, RegionOperation::kFirstMinusSecond, {}), std::invalid_argument);
  EXPECT_THROW(CompareRegions({}, RegionOperation::kUnion, {}), std::invalid_argument);
}

}  // namespace
}  // namespace region_judge
