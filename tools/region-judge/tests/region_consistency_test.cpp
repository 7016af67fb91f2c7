// The comparison's answers agree with each other where the mathematics ties them, on
// tangled polygons of a fixed seed and on edges crowding through one point: union and
// intersection add up to the operands' areas, the differences to the symmetric
// difference, an operand judged against itself is exact under its own rule, and a move by
// a power of two changes nothing but the scale.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ExactPredicates.h"
#include "region_judge/PathText.h"
#include "region_judge/RegionComparison.h"

namespace region_judge {
namespace {

Rings TangledRing(std::mt19937& random, int vertices, double size) {
  Ring ring;
  for (int i = 0; i < vertices; ++i) {
    // Coordinates on a grid of 1/64 make collinear edges and shared x values common.
    const double x = static_cast<double>(random() % 65) / 64 * size;
    const double y = static_cast<double>(random() % 65) / 64 * size;
    ring.points.push_back(Point{x, y});
  }
  return Rings{ring};
}

double Expected(const std::vector<RegionOperand>& operands, RegionOperation operation) {
  return CompareRegions(operands, operation, {}).expectedArea;
}

void ExpectConsistent(const RegionOperand& a, const RegionOperand& b, const std::string& label) {
  const std::vector<RegionOperand> both{a, b};
  const double areaA = Expected({a}, RegionOperation::kUnion);
  const double areaB = Expected({b}, RegionOperation::kUnion);
  const double unite = Expected(both, RegionOperation::kUnion);
  const double meet = Expected(both, RegionOperation::kIntersection);
  const double aMinusB = Expected(both, RegionOperation::kFirstMinusSecond);
  const double bMinusA = Expected(both, RegionOperation::kSecondMinusFirst);
  const double exclusive = Expected(both, RegionOperation::kSymmetricDifference);
  const double tolerance = 1e-12 * (areaA + areaB + 1);
  EXPECT_NEAR(unite + meet, areaA + areaB, tolerance) << label;
  EXPECT_NEAR(aMinusB + bMinusA, exclusive, tolerance) << label;
  EXPECT_NEAR(unite - meet, exclusive, tolerance) << label;
  EXPECT_NEAR(aMinusB + meet, areaA, tolerance) << label;
  // An operand is its own union: exact under its rule. An even-odd operand read under
  // non-zero may differ; a non-zero one under even-odd too, but never the other reading.
  const RegionMismatch self = CompareRegions({a}, RegionOperation::kUnion, a.rings);
  EXPECT_EQ(a.rule == FillRule::kEvenOdd ? self.evenOdd.area : self.nonZero.area, 0) << label;
}

TEST(RegionConsistency, HoldsOnTangledPolygons) {
  std::mt19937 random(20240611);
  for (int i = 0; i < 40; ++i) {
    const FillRule ruleA = i % 2 == 0 ? FillRule::kNonZero : FillRule::kEvenOdd;
    const FillRule ruleB = i % 3 == 0 ? FillRule::kNonZero : FillRule::kEvenOdd;
    const RegionOperand a{TangledRing(random, 3 + i % 9, 10), ruleA};
    const RegionOperand b{TangledRing(random, 3 + i % 7, 10), ruleB};
    ExpectConsistent(a, b, "tangled pair #" + std::to_string(i));
  }
}

TEST(RegionConsistency, HoldsWhereEdgesCrowdThroughOnePoint) {
  // Two bowties and a square's diagonals, all through (1, 1), and a star whose crossings
  // share x values with vertices.
  const RegionOperand fan{FlattenShape(ReadPathText("M 0 0 L 2 2 L 2 0 L 0 2 Z M 1 0 L 1 2 L 2 1 L 0 1 Z"), 0),
                          FillRule::kNonZero};
  const RegionOperand cross{FlattenShape(ReadPathText("M 0 1 L 2 1 L 1 2 L 1 0 Z M 0.5 0.5 L 1.5 1.5 L 0.5 1.5 Z"), 0),
                            FillRule::kEvenOdd};
  const RegionOperand star{FlattenShape(ReadPathText("M 1 0 L 1.6 1.8 L 0 0.7 L 2 0.7 L 0.4 1.8 Z"), 0),
                           FillRule::kNonZero};
  ExpectConsistent(fan, cross, "fan and cross");
  ExpectConsistent(cross, star, "cross and star");
  ExpectConsistent(star, fan, "star and fan");
}

TEST(RegionConsistency, AMoveByAPowerOfTwoOnlyScales) {
  std::mt19937 random(77);
  for (int i = 0; i < 10; ++i) {
    RegionOperand a{TangledRing(random, 7, 10), FillRule::kEvenOdd};
    RegionOperand b{TangledRing(random, 6, 10), FillRule::kNonZero};
    const RegionMismatch before = CompareRegions({a, b}, RegionOperation::kSymmetricDifference, a.rings);
    for (RegionOperand* operand : {&a, &b}) {
      for (Point& p : operand->rings[0].points) p = Point{p.x * 0x1p-20 + 0x1p23, p.y * 0x1p-20 - 0x1p23};
    }
    const RegionMismatch after = CompareRegions({a, b}, RegionOperation::kSymmetricDifference, a.rings);
    const double scale = 0x1p-40;
    EXPECT_NEAR(after.expectedArea, before.expectedArea * scale, 1e-12 * before.expectedArea * scale) << i;
    EXPECT_NEAR(after.evenOdd.area, before.evenOdd.area * scale, 1e-12 * before.expectedArea * scale) << i;
    EXPECT_NEAR(after.nonZero.area, before.nonZero.area * scale, 1e-12 * before.expectedArea * scale) << i;
  }
}

TEST(RegionConsistency, SlabWidthsHoldWhereAResultEdgeHugsAnOperandEdge) {
  // A triangle answered as itself, but for its bottom edge, which the answer bends through
  // two points a rounding off it: p1 below it by far less than a long double's rounding of
  // the orientation, p2 above it. The bent edge crosses the bottom edge just right of p1,
  // at a place the estimate bounds only coarsely, perhaps left of p1: the slabs there must
  // take their widths from the exact places, or the sliver between the two edges (of an
  // area far below 1e-20) counts the width of the estimate's error.
  const Point a{0.1234567890123, 0.0987654321}, b{3.3210987654321, 1.2345678901234}, c{0.5, 2.5};
  Point p1{}, p2{};
  bool found = false;
  for (int k = 1; k < 100000 && !found; ++k) {
    const double x = 1 + k * 0x1p-30;
    const long double t = (static_cast<long double>(x) - a.x) / (static_cast<long double>(b.x) - a.x);
    p1 = Point{x, static_cast<double>(a.y + t * (static_cast<long double>(b.y) - a.y))};
    const mpq_class below = -ExactOrientationValue(a, b, p1);
    found = below > 0 && below < 1e-21;
  }
  ASSERT_TRUE(found);
  p2 = Point{p1.x + 1, std::nextafter(a.y + (p1.x + 1 - a.x) * ((b.y - a.y) / (b.x - a.x)), 2.0)};
  ASSERT_GT(Orientation(a, b, p2), 0);
  const RegionOperand triangle{Rings{Ring{{a, b, c}}}, FillRule::kNonZero};
  const RegionMismatch mismatch = CompareRegions({triangle}, RegionOperation::kUnion, Rings{Ring{{a, p1, p2, b, c}}});
  EXPECT_LT(mismatch.nonZero.area, 1e-15);
  EXPECT_LT(mismatch.evenOdd.area, 1e-15);
}

TEST(RegionConsistency, ACrossingOfEdgesAlmostOnOneLineIsMeasuredWhereItLies) {
  // A weld's answer whose long side runs within its nine digits of the operands' two edges
  // on one line, the quadrilateral's edge within a rounding of the large shape's: the
  // estimates place the answer's crossings with them nowhere within the edges' common
  // run. The slabs there must be measured at the crossings' own places, or the slivers
  // between the three edges (far below the answer's allowance) count the width of the run,
  // and the mismatch depends on whether the quadrilateral takes part.
  const Rings quadrilateral = FlattenShape(ReadPathText("M 474612.7633711507 4526.742301458671 L 495473.2576985413 "
                                                        "4526.742301458671 L 492177.3095623987 7822.690437601296 L "
                                                        "471316.8152350081 7822.690437601296 Z"),
                                           1);
  const Rings large = FlattenShape(ReadPathText("M 29501.944894651537 479139.5056726094 L 0 479139.5056726094 L "
                                                "479139.5056726094 0 L 499999.99999999994 0 L 499999.99999999994 "
                                                "8641.45056726094 Z"),
                                   1);
  const Rings answer =
      FlattenShape(ReadPathText("M 0 479139.506 L 471316.815 7822.69044 L 472415.465 6724.04106 L 479139.506 0 L "
                                "500000 0 L 500000 8641.45057 L 29501.9449 479139.506 Z"),
                   1);
  const RegionMismatch alone =
      CompareRegions({RegionOperand{large, FillRule::kEvenOdd}}, RegionOperation::kUnion, answer);
  const RegionMismatch both =
      CompareRegions({RegionOperand{quadrilateral, FillRule::kEvenOdd}, RegionOperand{large, FillRule::kEvenOdd}},
                     RegionOperation::kUnion, answer);
  EXPECT_LT(alone.evenOdd.area, 1000);
  EXPECT_NEAR(both.evenOdd.area, alone.evenOdd.area, 1e-3 * alone.evenOdd.area);
  EXPECT_NEAR(both.nonZero.area, alone.nonZero.area, 1e-3 * alone.nonZero.area);
}

}  // namespace
}  // namespace region_judge
