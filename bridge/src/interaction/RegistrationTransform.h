// How a printed registration mark lies on the mat, from straight lines through edge
// points measured on its four sides: its corners, rotation, scale against the size the
// host printed it at, and the inner corner where the image begins. Pure geometry in
// inches on the mat, x to the right and y downwards.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "cutpath/FiducialOffset.h"
#include "util/GeometryValues.h"

// What the current search measured, field for field what the host is told in a
// PBFiducialOffset (CopyRegistrationResult). Starts zeroed.
struct RegistrationResult {
  double angle = 0.0;
  double verticalAngle = 0.0;
  double scaleX = 0.0;
  double scaleY = 0.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  _RECTDOUBLE clientRect;
  _RECTDOUBLE sensorRect;
  _POINTDOUBLE foundPoints[8];
  _POINTDOUBLE idealPoints[8];
};

// The crossing of the infinite lines through the two pairs of points; both coordinates
// NaN when the lines are parallel or a pair is one point.
_POINTDOUBLE IntersectLines(const EdgeLine& first, const EdgeLine& second);

// The mark's transform from its top, left, right and bottom lines, with the outer size
// (W, H) it was printed at and its frame line width and padding. A corner that does
// not exist (parallel or degenerate lines) leaves the scale, offset and sensor
// rectangle NaN, so no caller can take them for a measurement.
void ComputeRegistrationTransform(double lineWidth, double padding, const _SIZEDOUBLE& outerSize, const EdgeLine& top,
                                  const EdgeLine& left, const EdgeLine& right, const EdgeLine& bottom,
                                  _POINTDOUBLE& topLeft, _POINTDOUBLE& topRight, _POINTDOUBLE& bottomLeft,
                                  _POINTDOUBLE& bottomRight, RegistrationResult& result);

// Angle, vertical angle, scale, offset, both rectangles, found points 1 to 8 and ideal
// points 1 to 8 into the same-named fields of `offset`.
void CopyRegistrationResult(const RegistrationResult& result, NativeModel::Bridge::PBFiducialOffset& offset);

// Whether a measured transform can place a cut: angle, scale and offset finite and both
// scales above 0.
bool IsUsableRegistration(const NativeModel::Bridge::PBFiducialOffset& offset);

// The transform that places the image's paths (in points) on the mark as measured:
// scaled, then rotated by the angle, then moved to the inner corner (inches × 72).
_MATRIXDOUBLE RegistrationMatrix(const NativeModel::Bridge::PBFiducialOffset& offset);
