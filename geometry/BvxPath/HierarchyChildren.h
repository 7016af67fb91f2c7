// The children of a bounding hierarchy's inner node. A built tree keeps every node but its
// root in one block that the root owns, and each inner node sees its two children side by
// side in that block: building a tree takes one allocation instead of one per inner node, and a
// walk reads neighbouring memory. A group made from separate children, or a node copied out
// of a tree, owns a block of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace bvx::detail {

template <class Hierarchy>
class HierarchyChildren {
 public:
  HierarchyChildren() = default;
  // Owns the children.
  explicit HierarchyChildren(std::vector<Hierarchy> children) : mBlock(std::move(children)) {}
  // Owns the block and has its two children at block[first] and block[first + 1].
  HierarchyChildren(std::vector<Hierarchy> block, std::size_t first)
      : mBlock(std::move(block)), mPair(mBlock.data() + first) {}
  // Two children that live next to each other in a block another node owns; that block
  // must not move while they are seen.
  static HierarchyChildren pairAt(const Hierarchy* first) {
    HierarchyChildren seen;
    seen.mPair = first;
    return seen;
  }

  // A copy owns its children, wherever the original's lived.
  HierarchyChildren(const HierarchyChildren& other)
      : mBlock(other.view().begin(), other.view().end()) {}
  // Moving a vector keeps its elements where they are, so a pair seen in it stays valid.
  HierarchyChildren(HierarchyChildren&& other) noexcept
      : mBlock(std::move(other.mBlock)), mPair(std::exchange(other.mPair, nullptr)) {}
  HierarchyChildren& operator=(const HierarchyChildren& other) {
    if (this != &other) *this = HierarchyChildren(other);
    return *this;
  }
  HierarchyChildren& operator=(HierarchyChildren&& other) noexcept {
    mBlock = std::move(other.mBlock);
    mPair = std::exchange(other.mPair, nullptr);
    return *this;
  }
  ~HierarchyChildren() = default;

  std::span<const Hierarchy> view() const {
    return mPair != nullptr ? std::span<const Hierarchy>(mPair, 2)
                            : std::span<const Hierarchy>(mBlock);
  }

  friend bool operator==(const HierarchyChildren& a, const HierarchyChildren& b) {
    return std::ranges::equal(a.view(), b.view());
  }

 private:
  std::vector<Hierarchy> mBlock;
  // The two children of a laid-out node, or null when the children are the whole block.
  // Nodes stay small this way, and the block of a tree over a few curves fits the
  // allocator's fastest size classes.
  const Hierarchy* mPair = nullptr;
};

}  // namespace bvx::detail
