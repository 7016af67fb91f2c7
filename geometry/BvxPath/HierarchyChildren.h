// The children of a bounding hierarchy's inner node. A built tree keeps every node but its
// root in one block that the root owns, and each inner node sees its children as a run of
// that block: building a tree takes one allocation instead of one per inner node, and a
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
  explicit HierarchyChildren(std::vector<Hierarchy> children)
      : block_(std::move(children)), children_(block_) {}
  // Owns the block and has its children at block[first, first + count).
  HierarchyChildren(std::vector<Hierarchy> block, std::size_t first, std::size_t count)
      : block_(std::move(block)), children_(std::span<const Hierarchy>(block_).subspan(first, count)) {}
  // Children that live in a block another node owns; that block must not move while they
  // are seen.
  static HierarchyChildren within(std::span<const Hierarchy> children) {
    HierarchyChildren seen;
    seen.children_ = children;
    return seen;
  }

  // A copy owns its children, wherever the original's lived.
  HierarchyChildren(const HierarchyChildren& other)
      : block_(other.children_.begin(), other.children_.end()), children_(block_) {}
  // Moving a vector keeps its elements where they are, so the children seen stay valid.
  HierarchyChildren(HierarchyChildren&& other) noexcept
      : block_(std::move(other.block_)), children_(std::exchange(other.children_, {})) {}
  HierarchyChildren& operator=(const HierarchyChildren& other) {
    if (this != &other) *this = HierarchyChildren(other);
    return *this;
  }
  HierarchyChildren& operator=(HierarchyChildren&& other) noexcept {
    block_ = std::move(other.block_);
    children_ = std::exchange(other.children_, {});
    return *this;
  }
  ~HierarchyChildren() = default;

  std::span<const Hierarchy> view() const { return children_; }

  friend bool operator==(const HierarchyChildren& a, const HierarchyChildren& b) {
    return std::ranges::equal(a.children_, b.children_);
  }

 private:
  std::vector<Hierarchy> block_;
  std::span<const Hierarchy> children_;
};

}  // namespace bvx::detail
