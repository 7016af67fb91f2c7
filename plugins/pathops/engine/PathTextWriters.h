// The text of one cubic piece and the engine's number format.
#pragma once

#include <cstddef>
#include <string>

#include "PathEngineRecords.h"

// Appends the general form of value with the given significant digits (printf's %g).
void AppendPathNumber(std::string& out, double value, int significantDigits);

// Appends " C " and the control points and end point of the piece of the cubic P0..P3
// between t0 and t1 with `digits` significant digits; the piece's end point is handed back.
std::string& WriteCurveSegment(std::string& out, double t0, double t1, const double p0[2], const double p1[2],
                               const double p2[2], const double p3[2], double& endX, double& endY, int digits = 9);

// Significant digits for a boolean result contour: `fewest`, or more when the contour
// lies so far from the origin for its size that they would not resolve a millionth of
// its extent (at most 17, which round-trips every double). A text takes the most any of
// its contours needs. `length` is set to the contour's number of vertices (ContourLength's
// count), counted in the same walk.
int ContourDigits(const ClipVertex* first, int fewest, size_t& length);
