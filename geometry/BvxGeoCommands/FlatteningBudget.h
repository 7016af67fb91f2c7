// A fixed budget of points for the commands that flatten paths into polylines. A flatness
// just above 1 asks the kernel to halve curved pieces until their control polygons are
// within rounding of their chords: tens of millions of points per curve, enough to
// exhaust memory. Counting first, with the kernel's own halving rule and without keeping
// any point, lets such a run fail with a message instead.
#pragma once

#include <cstddef>
#include <optional>

#include "BvxPath/Path.h"

namespace bvx {

// About 32 MiB of points, and about 80 MB of "x,y" lines at most; far beyond any drawing a
// cutting machine draws, far below what would endanger the host.
inline constexpr std::size_t polylinePointBudget = std::size_t{1} << 21;

// The flatness the kernel flattens with when none is given.
inline constexpr double defaultFlatness = 1.0001;

// The number of points Path::polylines(flatness) gives, or absent as soon as the count
// passes `budget`. The flatness must be greater than 1.
std::optional<std::size_t> polylinePointCount(const Path& path, double flatness,
                                              std::size_t budget);

// Throws PreconditionError when flattening the path would pass polylinePointBudget.
void requirePolylinesWithinBudget(const Path& path, double flatness = defaultFlatness);

}  // namespace bvx
