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

}  // namespace
}  // namespace region_judge
