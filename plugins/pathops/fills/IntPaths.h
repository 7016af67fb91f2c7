// Integer paths of the vector fills: Clipper's 32-bit points with a third coordinate,
// in path units times 100, and the small operations the fills share on them.
#pragma once

#include <string>

#include "ClipperLibV2.hpp"
#include "util/GeometryValues.h"

namespace pathops::fills {

using IntPoint = ClipperLibV2::IntPoint;
using IntPath = ClipperLibV2::Path;
using IntPaths = ClipperLibV2::Paths;

// Third coordinate of points that come from the outline rather than from a generated
// line, wave, ring or particle.
inline constexpr int kOutlineZ = -1;

// Path units to fill units.
inline constexpr double kFillScale = 100.0;

inline constexpr double kPi = 3.141592653589793;

// The largest coordinate magnitude the 32-bit Clipper build accepts.
inline constexpr int kClipperRange = 0x7FFF;

// trunc(value) as an int32. Values outside the int32 range, or not numbers, have no
// integer form; they throw std::range_error, which the fills report as their failure.
int TruncateToInt(double value);

// Throws std::range_error, as Clipper itself would, when a coordinate lies beyond what
// the 32-bit build accepts.
void RequireClipperRange(const IntPaths& paths);

// The rectangle spanned by the smallest and largest X and Y over all points; the zero
// rectangle when there are no points.
_RECTDOUBLE GetPathsBounds(const IntPaths& paths);

// X' = trunc((a·X + c·Y) + e), Y' = trunc((b·X + d·Y) + f); Z and the order are kept.
IntPaths TransformIntPaths(const IntPaths& paths, const _MATRIXDOUBLE& m);

// Every point's Z set to z.
void SetAllZ(IntPaths& paths, int z);

// Whether the outline has any point at all.
bool HasPoints(const IntPaths& paths);

// The ordering of generated line pieces: by the Z of the first point AND the Z of the
// second (the line's index when both agree), then by the first point's x, then its y.
bool LineOrderBefore(const IntPath& a, const IntPath& b);

// sqrt(dx² + dy²) of the coordinate differences, in double.
double PointDistance(const IntPoint& p, const IntPoint& q);

}  // namespace pathops::fills
