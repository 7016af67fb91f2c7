// The debug collector of the path offset: what the offset trimmed, dropped and joined,
// for drawing. The caller creates it and lends it to one operation at a time; operations
// only append to it. It stands alone so that contours need not know paths.
#pragma once

#include <vector>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/Point.h"

namespace bvx {

struct OffsetDebug {
  std::vector<Curve> small;
  std::vector<Curve> trimmed;
  std::vector<Curve> winding;
  std::vector<Curve> contained;
  // Centres of round joins.
  std::vector<Point> connectionCenters;
  // Both ends of every bridged gap, and every miter apex that lies ahead.
  std::vector<Point> connectionPoints;
};

}  // namespace bvx
