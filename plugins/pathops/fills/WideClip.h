// Clipping of open paths whose coordinates may leave the 32-bit Clipper build's range,
// on the 64-bit build. Only the pattern fill needs it: its shifted copies of an
// outline reach 864 path units to the right of it, far beyond 327.67.
#pragma once

#include "IntPaths.h"

namespace pathops::fills {

// Open subject paths cut to the closed region (intersection, even-odd rule, no
// third-coordinate callback); the open pieces in the order the result tree gives
// them. The pieces lie inside the region, so they fit the 32-bit points again.
IntPaths ClipOpenPathsWide(const IntPaths& region, const IntPaths& subjects);

}  // namespace pathops::fills
