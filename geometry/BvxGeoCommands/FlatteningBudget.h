// A fixed budget of points for the commands that flatten paths into polylines. A flatness
// just above 1 asks the kernel to halve curved pieces until their control polygons are
// within rounding of their chords: tens of millions of points per curve, enough to
// exhaust memory. Counting first, with the kernel's own halving rule and without keeping
// any point, lets such a run fail with a message instead.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "BvxPath/Path.h"

namespace bvx {

// 2^25 points: fourteen times the 2.3 million of a drawing of 9,000 circles at the default
// flatness, about 0.5 GiB of points and 1 GB of text at most; so far beyond any drawing a
// cutting machine draws, and far enough below what would endanger the host. At a fixed
// flatness the points of a curve do not grow with its size, but a short curve with far
// control points (a hairpin) can still give millions.
inline constexpr std::size_t polylinePointBudget = std::size_t{1} << 25;

// The flatness the kernel flattens with when none is given.
inline constexpr double defaultFlatness = 1.0001;

// The number of points Path::polylines(flatness) gives, or absent as soon as the count
// passes `budget`. The flatness must be greater than 1.
std::optional<std::size_t> polylinePointCount(const Path& path, double flatness,
                                              std::size_t budget);

// The remedy for the commands that flatten at the default flatness and take no flatness of
// their own.
inline constexpr std::string_view fixedFlatnessRemedy =
    "convert the path in smaller parts, or use path-convert-polylines with a larger --flatness";

// Throws PreconditionError when flattening the path would pass the budget: "flattening the
// path would give more than <budget> points; " and the remedy, which names what the user
// of the command at hand can do about it.
void requirePolylinesWithinBudget(const Path& path, double flatness, std::string_view remedy,
                                  std::size_t budget = polylinePointBudget);

}  // namespace bvx
