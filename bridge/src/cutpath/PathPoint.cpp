// Travel angles through the util library's line angle, so every module measures the
// blade the same way.
#include "cutpath/PathPoint.h"

#include "util/GeometryValues.h"

double TravelAngle(double fromX, double fromY, double toX, double toY) {
  // LineAngle measures the direction from its second point to its first.
  return brivex::util::math::LineAngle({toX, toY}, {fromX, fromY}, true);
}

double TravelAngle(const NativeModel::PBPoint& from, const NativeModel::PBPoint& to) {
  return TravelAngle(from.x(), from.y(), to.x(), to.y());
}
