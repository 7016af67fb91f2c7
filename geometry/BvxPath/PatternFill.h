// Pattern fill: covering the inside of a path with cut lines spaced by the kerf (the width
// the cutting tool removes) and kept half a kerf inside the path: any tile path repeated
// over the region, or one of the built-in hatchings and the concentric rings.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "BvxPath/Contour.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

enum class Pattern {
  horizontalLines,
  verticalLines,
  grid,
  forwardSlash,   // parallel to the diagonal from (minX, maxY) to (maxX, minY)
  backwardSlash,  // parallel to the diagonal from (minX, minY) to (maxX, maxY)
  crossHatch,
  concentric,
};

inline constexpr std::array<Pattern, 7> allPatterns{
    Pattern::horizontalLines, Pattern::verticalLines, Pattern::grid,      Pattern::forwardSlash,
    Pattern::backwardSlash,   Pattern::crossHatch,    Pattern::concentric};

// The case names as texts; matching is exact and case-sensitive.
std::string_view rawValue(Pattern pattern);
std::optional<Pattern> patternFromRawValue(std::string_view text);

// The tile repeated over the region's bounds (mirrored in odd columns and rows when
// `mirror`) and clipped to the region shrunk by half the kerf. Empty for a region not
// wider and taller than half the kerf, or a tile without area. Throws PreconditionError
// when the bounds are not finite, or the tiling would hold more than a million curves.
Path fill(const Path& region, const Path& tile, double kerf, bool mirror);

// The built-in pattern for the region at the kerf, made over the region's bounds and
// clipped as one copy, so no line is laid twice. A negative kerf gives no lines; a zero or
// NaN kerf has no spacing and throws PreconditionError, as does a kerf so small against
// the region that the fill would hold more than a million curves.
Path fill(const Path& region, Pattern pattern, double kerf);

// The pattern generators behind the built-in patterns: pairs of open one-line contours at
// axis offsets delta/2, 3·delta/2, ... either side of the centre line or the diagonal;
// and rings, each the previous one offset by -delta, until they stop shrinking.
namespace pattern_fill {
Path generateHorizontalPattern(const Rectangle& bounds, double delta);
Path generateVerticalPattern(const Rectangle& bounds, double delta);
Path generateForwardSlashPattern(const Rectangle& bounds, double delta);
Path generateBackwardSlashPattern(const Rectangle& bounds, double delta);
Path generateConcentricPattern(const Path& path, double delta, Contour::Join join);
}  // namespace pattern_fill

}  // namespace bvx
