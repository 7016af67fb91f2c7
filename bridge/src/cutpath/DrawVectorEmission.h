// From a point list to machine draw vectors, the blade angles of a vector list, and
// the short path text that echoes a vector list back to the host.
#pragma once

#include <string>

#include "NativeModel.Bridge.pb.h"
#include "cutpath/PathPoint.h"

// Appends the vectors of `points` behind those already in `vectors`: a curve becomes
// four DVT_CURVE_TO vectors (start, both controls, end), a move a DVT_MOVE_TO (followed
// by a zero-length DVT_LINE_TO for the pen and the stylus, which must touch down at
// the start), a line a DVT_LINE_TO; a closing DVT_MOVE_TO lifts the tool where it
// stopped ((0, 0) for an empty list).
void EmitDrawVectors(const PathPointList& points, NativeModel::Bridge::PBDrawVectors& vectors, int tool);

// With `setEntryAngle` and two or more vectors, blade_angle and in_blade_angle become
// the travel angle of the first vector pair. out_blade_angle becomes the travel angle
// of the last step among the first vector and the later DVT_LINE_TO vectors (0 when
// there is no such step).
void SetDrawVectorBladeAngles(NativeModel::Bridge::PBDrawVectors& vectors, bool setEntryAngle);

// " M x y" for every move and " L x y" for every straight vector (line, line in, line
// out), numbers as the general notation with six significant digits writes them;
// curve and marker vectors add nothing.
std::string DrawVectorsToPathText(const NativeModel::Bridge::PBDrawVectors& vectors);
