// The measured geometry of a registration mark (a fiducial: a rectangle of known size,
// drawn with a known line width inside a known clear margin) from straight lines fitted
// to its four scanned edges: its corners, rotation, scale against the expected size,
// inner corner and the rectangle the sensors saw.
#pragma once

#include "NativeModel.Bridge.pb.h"
#include "util/GeometryValues.h"

// An edge line through two scanned points, start to end.
struct EdgeLine {
  _POINTDOUBLE start;
  _POINTDOUBLE end;
};

// Lines 1 and 4 are opposite edges, lines 2 and 3 the other two; P = 1 x 2, C = 1 x 3,
// D = 2 x 4, E = 3 x 4 (parallel lines give the corner (0, 0)). The expected size is
// the mark's outer size: the fiducial size plus twice the line width and twice the
// margin. Writes angle, vertical_angle, scale, offset (the inner corner) and
// fiducial_reported_by_sensors into `offset`.
void ComputeFiducialOffset(const _SIZEDOUBLE& expectedSize, const EdgeLine& line1, const EdgeLine& line2,
                           const EdgeLine& line3, const EdgeLine& line4, _POINTDOUBLE& cornerP, double lineWidth,
                           double margin, _POINTDOUBLE& cornerC, _POINTDOUBLE& cornerD, _POINTDOUBLE& cornerE,
                           NativeModel::Bridge::PBFiducialOffset& offset);
