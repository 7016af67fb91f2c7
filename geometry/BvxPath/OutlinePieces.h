// The outlines of paths cut into straight pieces for a sweep. Each piece is a segment and a
// radius: the disc of that radius swept along the segment holds the piece's part of the
// outline and everything within its path's reach of it. A line is its own piece; a curve
// is halved until its control points lie near their chord, and each half is the middle
// line of the rectangle along its chord that holds its control points (and so the curve,
// which lies in their hull), its radius adding half the rectangle's thickness. A contour
// of no curves is a piece of its start alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "BvxPath/Path.h"
#include "BvxPrimitive/Point.h"

namespace bvx {

struct OutlinePiece {
  Point a;
  Point b;
  double radius;
  std::uint32_t path;
};

struct OutlinePieces {
  // The pieces of each path in turn.
  std::vector<OutlinePiece> pieces;
  // Paths with a point or reach that is not finite, or so large that a sweep reaching
  // beyond it is not, ascending: no sweep can place them, and they have no pieces.
  std::vector<std::size_t> unplaced;
};

// reaches[k] is how far beyond path k's outline its meetings may lie.
OutlinePieces outlinePieces(std::span<const Path> paths, std::span<const double> reaches);

}  // namespace bvx
