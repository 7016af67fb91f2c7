/*
 * Turns four fitted edge lines of a scanned rectangle into its corners, rotation, scale and inner
 * corner. The intersections come first, because both sides are measured between corners, while the
 * edge directions supply the angle and the step inward. Corners go back through the caller's
 * references and the rest through the message, so nothing is kept between calls.
 */
#include "cutpath/FiducialOffset.h"

#include <algorithm>
#include <cmath>

namespace math = brivex::util::math;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Added to each measured side before the scale is formed.
constexpr double kMeasuredSideAllowance = 0.0625;

// Degrees between a unit direction and an axis; a dot product rounded just past 1
// still gives 0 rather than no angle at all.
double AngleTo(const _POINTDOUBLE& unit, const _POINTDOUBLE& axis) {
  return std::acos(std::clamp(unit.Dot(axis), -1.0, 1.0)) * kDegreesPerRadian;
}

_POINTDOUBLE Direction(const EdgeLine& line) {
  return _POINTDOUBLE{line.end.x - line.start.x, line.end.y - line.start.y}.Normalized();
}

// Of two measured sides, the one nearer the expected length (the second on a tie).
double NearerSide(double first, double second, double expected) {
  return std::abs(first - expected) < std::abs(second - expected) ? first : second;
}

}  // namespace

void ComputeFiducialOffset(const _SIZEDOUBLE& expectedSize, const EdgeLine& line1, const EdgeLine& line2,
                           const EdgeLine& line3, const EdgeLine& line4, _POINTDOUBLE& cornerP, double lineWidth,
                           double margin, _POINTDOUBLE& cornerC, _POINTDOUBLE& cornerD, _POINTDOUBLE& cornerE,
                           NativeModel::Bridge::PBFiducialOffset& offset) {
  math::PointIntersection(line1.start, line1.end, line2.start, line2.end, cornerP);
  math::PointIntersection(line1.start, line1.end, line3.start, line3.end, cornerC);
  math::PointIntersection(line2.start, line2.end, line4.start, line4.end, cornerD);
  math::PointIntersection(line3.start, line3.end, line4.start, line4.end, cornerE);

  const _POINTDOUBLE u1 = Direction(line1);
  const _POINTDOUBLE u2 = Direction(line2);
  const _POINTDOUBLE u3 = Direction(line3);
  const _POINTDOUBLE u4 = Direction(line4);
  const _POINTDOUBLE xAxis{1.0, 0.0};
  const _POINTDOUBLE yAxis{0.0, 1.0};
  // The rotation is read from the longer pair of scanned edges.
  double angle = 0.0;
  if (math::LineLength(line1.start, line1.end) > math::LineLength(line2.start, line2.end)) {
    angle = std::min(AngleTo(u1, xAxis), AngleTo(u4, xAxis));
    if (u1.y < 0.0) angle = -angle;
  } else {
    angle = std::min(AngleTo(u2, yAxis), AngleTo(u3, yAxis));
    if (u2.x > 0.0) angle = -angle;
  }
  offset.set_angle(angle);
  offset.set_vertical_angle(angle + 90.0);

  // With 100 expected and 97 and 101 measured, 101 is kept and the width becomes 101.0625.
  const double width =
      NearerSide(math::LineLength(cornerP, cornerC), math::LineLength(cornerD, cornerE), expectedSize.width) +
      kMeasuredSideAllowance;
  const double height =
      NearerSide(math::LineLength(cornerP, cornerD), math::LineLength(cornerC, cornerE), expectedSize.height) +
      kMeasuredSideAllowance;
  const double border = lineWidth + margin;
  // The border comes off both ends of both sizes: 99 measured against 100 expected with a border
  // of 5 gives 89 / 90. An expected side must differ from twice the border, or the divisor is
  // zero.
  offset.mutable_scale()->set_width((width - 2.0 * border) / (expectedSize.width - 2.0 * border));
  offset.mutable_scale()->set_height((height - 2.0 * border) / (expectedSize.height - 2.0 * border));

  offset.mutable_offset()->set_x(cornerP.x + border * (u1.x + u2.x));
  offset.mutable_offset()->set_y(cornerP.y + border * (u1.y + u2.y));

  auto* seen = offset.mutable_fiducial_reported_by_sensors();
  seen->mutable_point()->set_x(cornerP.x);
  seen->mutable_point()->set_y(cornerP.y);
  seen->mutable_size()->set_width(width);
  seen->mutable_size()->set_height(height);
}
