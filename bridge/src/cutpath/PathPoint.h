// The intermediate point list of every path conversion, and the blade's travel angle.
//
// Path coordinates are points (1/72 inch) with the y axis pointing down the mat. A
// travel angle is the direction of motion from one point to the next in degrees,
// -180 to 180, counterclockwise as seen on the mat, 0 along +x, and 0 between equal
// points; a drag knife's blade trails the tool in that direction.
#pragma once

#include <cstdint>
#include <vector>

#include "NativeModel.Bridge.pb.h"

// One entry of a point list. `kind` is numbered as PBDrawVectorType: DVT_LINE_TO (tool
// down to the point), DVT_MOVE_TO (tool up), or DVT_CURVE_TO for each of the three
// consecutive entries of a cubic curve (first control, second control, end).
struct PathPoint {
  int32_t kind = NativeModel::Bridge::DVT_LINE_TO;
  double x = 0.0;
  double y = 0.0;
};

using PathPointList = std::vector<PathPoint>;

inline bool SamePosition(const PathPoint& a, const PathPoint& b) { return a.x == b.x && a.y == b.y; }

// The travel angle from `from` to `to`.
double TravelAngle(double fromX, double fromY, double toX, double toY);
inline double TravelAngle(const PathPoint& from, const PathPoint& to) {
  return TravelAngle(from.x, from.y, to.x, to.y);
}
double TravelAngle(const NativeModel::PBPoint& from, const NativeModel::PBPoint& to);
