// The exact comparison of a boolean result with the region it should cover. The operands
// and the result are polygons (curves flattened beforehand, see Flattening.h); every edge
// of all of them goes into one vertical-slab decomposition: slabs bounded by every x of an
// end and of a crossing, so that inside a slab the edges keep one order from bottom to
// top, and each trapezoid between neighbours has one winding number per operand and one
// for the result. The order and the crossings are decided exactly (see ExactPredicates.h);
// only the areas are summed in long double. The expected area is summed from the
// operands' edges alone: judging another result for the same operands gives it again.
//
// The expected region is op(inside operand 1, inside operand 2, ...), each operand read
// under its own fill rule. The result is read twice, under even-odd and under non-zero:
// a result whose contours overlap, or whose hole runs the wrong way, is right under at
// most one of the two readings.
#pragma once

#include <vector>

#include "region_judge/Flattening.h"

namespace region_judge {

enum class FillRule { kNonZero, kEvenOdd };

enum class RegionOperation {
  kUnion,                // inside any operand
  kIntersection,         // inside every operand
  kFirstMinusSecond,     // inside the first and not the second (two operands)
  kSecondMinusFirst,     // inside the second and not the first (two operands)
  kSymmetricDifference,  // inside an odd number of operands
};

struct RegionOperand {
  Rings rings;
  FillRule rule = FillRule::kNonZero;
};

// A trapezoid where the result is wrong: its area and its middle.
struct WrongPlace {
  double area = 0;
  Point where;
};

struct ReadingMismatch {
  double area = 0;                  // where the result, so read, differs from the expected region
  double actualArea = 0;            // the result's area, so read
  std::vector<WrongPlace> largest;  // the largest wrong trapezoids, largest first
};

struct RegionMismatch {
  double expectedArea = 0;
  ReadingMismatch evenOdd;
  ReadingMismatch nonZero;
};

// Throws std::invalid_argument for a difference of other than two operands, for no
// operand or more than 64.
RegionMismatch CompareRegions(const std::vector<RegionOperand>& operands, RegionOperation operation,
                              const Rings& result);

// Whether a point so covered lies in the expected region: `inside[i]` tells whether it is
// inside operand i.
bool ExpectedInside(RegionOperation operation, const std::vector<bool>& inside);

}  // namespace region_judge
