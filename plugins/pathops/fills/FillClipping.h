// The fill region (the outline shrunk so that the tool stays inside it) and the
// clipping of generated open paths against it, shared by the line, wave and particle
// fills.
#pragma once

#include "IntPaths.h"

namespace pathops::fills {

// Miter limit and arc tolerance of every offsetting the fills do.
inline constexpr double kMiterLimit = 2.0;
inline constexpr double kArcTolerance = 0.25;

// The tool stays inside the outline by three quarters of its scaled width plus the
// requested offset.
inline constexpr double kInsetToolWidths = 0.75;

// The outline offset by delta (negative shrinks) with miter joins, every Z set to -1.
IntPaths InsetRegion(const IntPaths& outline, double delta);

// Generated open paths cut to the closed region: intersection, even-odd rule, with
// FillZCallback handing the generated paths' indices on to the cut points.
void ClipToRegion(const IntPaths& region, const IntPaths& generated, ClipperLibV2::PolyTree& result);

// The point where two edges cross takes the index of the edge that does not belong to
// the outline (Z -1 at both ends); when both do, it is an outline point.
void FillZCallback(IntPoint& e1bot, IntPoint& e1top, IntPoint& e2bot, IntPoint& e2top, IntPoint& pt);

}  // namespace pathops::fills
