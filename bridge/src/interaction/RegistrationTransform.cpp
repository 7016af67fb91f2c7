/*
 * Turns the four measured edge lines of a mark into corners, angles, scale and offset, copies them
 * into the host's message and builds the placing matrix from that message. The fit comes from
 * ComputeFiducialOffset, but the corners are taken again through IntersectLines so that lines
 * without a crossing show up as NaN. That NaN is the failure signal: it passes unchanged through
 * the copy, and IsUsableRegistration answers false to it. RegistrationMatrix tests nothing itself,
 * so the usability check belongs before it.
 */
#include "interaction/RegistrationTransform.h"

#include <cmath>
#include <limits>

#include "base/PointsPerInch.h"
#include "interaction/PointMessages.h"

namespace nb = NativeModel::Bridge;
namespace math = brivex::util::math;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

void SetRect(NativeModel::PBRect* out, const _RECTDOUBLE& rect) {
  SetPoint(out->mutable_point(), rect.origin);
  out->mutable_size()->set_width(rect.size.width);
  out->mutable_size()->set_height(rect.size.height);
}

}  // namespace

// Gives NaN in both coordinates when the lines have no crossing, so a caller can tell this from a
// real corner at the origin.
_POINTDOUBLE IntersectLines(const EdgeLine& first, const EdgeLine& second) {
  _POINTDOUBLE crossing;
  if (!math::PointIntersection(first.start, first.end, second.start, second.end, crossing)) return {kNaN, kNaN};
  return crossing;
}

void ComputeRegistrationTransform(double lineWidth, double padding, const _SIZEDOUBLE& outerSize, const EdgeLine& top,
                                  const EdgeLine& left, const EdgeLine& right, const EdgeLine& bottom,
                                  _POINTDOUBLE& topLeft, _POINTDOUBLE& topRight, _POINTDOUBLE& bottomLeft,
                                  _POINTDOUBLE& bottomRight, RegistrationResult& result) {
  // The classic search's fit computes the same quantities; only its corners of
  // parallel lines differ (the origin there), so they are taken again here.
  nb::PBFiducialOffset fitted;
  ComputeFiducialOffset(outerSize, top, left, right, bottom, topLeft, lineWidth, padding, topRight, bottomLeft,
                        bottomRight, fitted);
  // Replaces the corners the fit has just written, so these lines must stay after it.
  topLeft = IntersectLines(top, left);
  topRight = IntersectLines(top, right);
  bottomLeft = IntersectLines(left, bottom);
  bottomRight = IntersectLines(right, bottom);

  // The angles are handed over even when a corner is missing; only scale, offset and sensor
  // rectangle are voided below.
  result.angle = fitted.angle();
  result.verticalAngle = fitted.vertical_angle();
  // One missing corner is enough: if only the top and right lines fail to cross, both scales and
  // both offsets become NaN, although the fit may hold ordinary numbers for them.
  if (!IsFinite(topLeft) || !IsFinite(topRight) || !IsFinite(bottomLeft) || !IsFinite(bottomRight)) {
    result.scaleX = result.scaleY = kNaN;
    result.offsetX = result.offsetY = kNaN;
    result.sensorRect = _RECTDOUBLE(_POINTDOUBLE{kNaN, kNaN}, _SIZEDOUBLE{kNaN, kNaN});
    return;
  }
  result.scaleX = fitted.scale().width();
  result.scaleY = fitted.scale().height();
  result.offsetX = fitted.offset().x();
  result.offsetY = fitted.offset().y();
  const NativeModel::PBRect& seen = fitted.fiducial_reported_by_sensors();
  result.sensorRect = _RECTDOUBLE(_POINTDOUBLE{seen.point().x(), seen.point().y()},
                                  _SIZEDOUBLE{seen.size().width(), seen.size().height()});
}

// Leaves the shims and the backward points of the message alone, as a RegistrationResult is not
// asked for them here.
void CopyRegistrationResult(const RegistrationResult& result, nb::PBFiducialOffset& offset) {
  offset.set_angle(result.angle);
  offset.set_vertical_angle(result.verticalAngle);
  offset.mutable_scale()->set_width(result.scaleX);
  offset.mutable_scale()->set_height(result.scaleY);
  offset.mutable_offset()->set_x(result.offsetX);
  offset.mutable_offset()->set_y(result.offsetY);
  SetRect(offset.mutable_fiducial_reported_by_client(), result.clientRect);
  SetRect(offset.mutable_fiducial_reported_by_sensors(), result.sensorRect);
  // Slot k belongs to edge k + 1 in both tables, matching the result's arrays; a swapped entry
  // would report a point under the wrong edge. Taking the mutable pointers marks all sixteen
  // points as present, even those a broken-off search never reached.
  NativeModel::PBPoint* found[8] = {offset.mutable_sensor_found_point_1(), offset.mutable_sensor_found_point_2(),
                                    offset.mutable_sensor_found_point_3(), offset.mutable_sensor_found_point_4(),
                                    offset.mutable_sensor_found_point_5(), offset.mutable_sensor_found_point_6(),
                                    offset.mutable_sensor_found_point_7(), offset.mutable_sensor_found_point_8()};
  NativeModel::PBPoint* ideal[8] = {offset.mutable_ideal_point_1(), offset.mutable_ideal_point_2(),
                                    offset.mutable_ideal_point_3(), offset.mutable_ideal_point_4(),
                                    offset.mutable_ideal_point_5(), offset.mutable_ideal_point_6(),
                                    offset.mutable_ideal_point_7(), offset.mutable_ideal_point_8()};
  for (int k = 0; k < 8; ++k) {
    SetPoint(found[k], result.foundPoints[k]);
    SetPoint(ideal[k], result.idealPoints[k]);
  }
}

// Beyond being finite, both scales must be above 0: a zero would flatten the image to a line and a
// negative one would mirror it. Angles and offsets may have either sign.
bool IsUsableRegistration(const nb::PBFiducialOffset& offset) {
  const double values[] = {offset.angle(),          offset.vertical_angle(), offset.scale().width(),
                           offset.scale().height(), offset.offset().x(),     offset.offset().y()};
  for (const double value : values) {
    if (!std::isfinite(value)) return false;
  }
  return offset.scale().width() > 0.0 && offset.scale().height() > 0.0;
}

// Scale, rotation and translation do not commute, so the order of the three calls is part of the
// result. The message holds degrees and inches while the matrix works in radians and points: 2
// degrees become about 0.0349.
_MATRIXDOUBLE RegistrationMatrix(const nb::PBFiducialOffset& offset) {
  constexpr double kRadiansPerDegree = 0.017453292519943295;
  _MATRIXDOUBLE matrix;
  matrix.Scale(offset.scale().width(), offset.scale().height());
  matrix.Rotate(offset.angle() * kRadiansPerDegree);
  matrix.Translate(offset.offset().x() * kPointsPerInch, offset.offset().y() * kPointsPerInch);
  return matrix;
}
