// The text of one cubic piece and the engine's number format.
#pragma once

#include <string>

#include "PathEngineRecords.h"

// Appends the general form of value with the given significant digits (printf's %g).
void AppendPathNumber(std::string& out, double value, int significantDigits);

// Appends " C " and the control points and end point of the piece of the cubic P0..P3
// between t0 and t1; the piece's end point is handed back.
std::string& WriteCurveSegment(std::string& out, double t0, double t1, const double p0[2], const double p1[2],
                               const double p2[2], const double p3[2], double& endX, double& endY);
