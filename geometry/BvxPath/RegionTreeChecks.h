// What the region tree promises after it is built and after it is normalised, checked in
// the builds that check (EngineChecks.h).
//
// - While it is built over leaf indices (RegionBuilding.cpp): every boundary is placed once,
//   reached from the top level, and a region and the level it lies in name each other (its
//   parent and slot, that level's list at that slot).
// - Built: every region's stored bounds and winding are its boundary's own, measured.
// - Normalised: outer boundaries run counter-clockwise and holes clockwise, depth by depth
//   (the tree's windings alternate from the top).
// The sibling and containment relations the full consistency check reads
// (RegionCollection::invariant) cost a containment test per pair and are left to the tests.
#pragma once

#include "BvxPath/EngineChecks.h"

#ifdef BRIVEX_ENGINE_CHECKS

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/RegionCollection.h"

namespace bvx::region_checks {

// `nodes` are the builder's (each with its parent, slot and children), `top` its top level,
// `topLevel` the parent the top level's regions name.
template <class Node>
void checkNestingLinks(std::span<const std::size_t> top, std::span<const Node> nodes,
                       std::size_t topLevel, const char* phase) {
  std::vector<std::uint8_t> reached(nodes.size(), 0);
  std::size_t reachedCount = 0;
  // Levels still to look through: their owner and their list.
  std::vector<std::pair<std::size_t, std::span<const std::size_t>>> pending{{topLevel, top}};
  while (!pending.empty()) {
    const auto [owner, level] = pending.back();
    pending.pop_back();
    for (std::size_t slot = 0; slot < level.size(); ++slot) {
      const std::size_t leaf = level[slot];
      BVX_INVARIANT(leaf < nodes.size() && !reached[leaf], phase, "every boundary is placed once");
      reached[leaf] = 1;
      ++reachedCount;
      BVX_INVARIANT(nodes[leaf].parent == owner && nodes[leaf].slot == slot, phase,
                    "a region and the level it lies in name each other");
      pending.emplace_back(leaf, std::span<const std::size_t>(nodes[leaf].children));
    }
  }
  BVX_INVARIANT(reachedCount == nodes.size(), phase,
                "every boundary is placed once, reached from the top level");
}

// Defined in RegionInvariant.cpp.
void checkMeasuredRegions(std::span<const Region> regions, const char* phase);
void checkNormalizedWindings(const RegionCollection& tree, const char* phase);

}  // namespace bvx::region_checks

#endif
