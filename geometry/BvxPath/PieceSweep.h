// The pairs of paths whose outlines come near each other, found by sweeping their pieces
// (OutlinePieces.h) instead of comparing every pair whose boxes meet: thousands of long
// parallel strips have boxes that all meet, yet each strip has only its neighbours near.
//
// The sweep runs along x over a segment tree of the pieces' x extents, widened by their
// radii. At each node of the tree, the pieces that span the node's slab are laid out
// bottom to top as ladders, runs of pieces whose centre lines do not cross within the
// slab; the pieces that end inside the slab are placed on each ladder by a binary search
// and compared with the run of pieces near them only. Within a ladder the pieces near a
// piece follow it without a gap: a piece between two others separates them inside the
// slab, so whatever reaches from one to the other passes it. A flat piece (rising at most
// as much as it runs) is a band of fixed height around its centre line; a steep piece
// is its box there, compared with flat pieces only, and swept again, with the axes
// exchanged, as a flat piece among the steep ones.
//
// Two pieces of different paths are reported when their discs (segment and radius) may
// meet; nothing that meets is missed. Crowded input, where pieces lie near many others or
// cross many others within a slab, is given up once the work passes a budget: the caller
// then compares the pairs whose boxes meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/OutlinePieces.h"

namespace bvx {

// The pairs (i, j), i < j, of paths with a piece of i and a piece of j near each other,
// ascending; none when the sweep gave up.
std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> nearPiecePairs(
    std::span<const OutlinePiece> pieces);

}  // namespace bvx
