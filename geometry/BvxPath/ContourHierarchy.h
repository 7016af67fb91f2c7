// The bounding hierarchy of a contour: a binary tree of boxes over its curves, so that
// intersection searches descend only where a query box overlaps. Leaves hold a curve
// index and the curve's exact bounds; inner nodes the box around their children.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/HierarchyChildren.h"
#include "BvxPath/HierarchyStack.h"
#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

struct Contour::Hierarchy {
  // A leaf's curve index, or an inner node's children.
  class Content {
   public:
    enum class Case { curve, group };

    static Content curve(int index) { return Content(Case::curve, index, {}); }
    static Content group(std::vector<Hierarchy> hierarchies) {
      return Content(Case::group, 0, detail::HierarchyChildren<Hierarchy>(std::move(hierarchies)));
    }
    // A group whose children the builder has laid out in a tree's block.
    static Content laidOutGroup(detail::HierarchyChildren<Hierarchy> hierarchies) {
      return Content(Case::group, 0, std::move(hierarchies));
    }

    Case kind() const { return mCase; }
    bool isCurve() const { return mCase == Case::curve; }
    // The leaf's curve index; none for a group.
    std::optional<int> index() const {
      return isCurve() ? std::optional<int>(mIndex) : std::nullopt;
    }
    // The group's children; empty for a leaf.
    std::span<const Hierarchy> hierarchies() const { return mHierarchies.view(); }

    friend bool operator==(const Content& a, const Content& b);
    // The case number (0 leaf, 1 group), then the index or the children.
    void hashInto(Hasher& hasher) const;

   private:
    Content(Case kind, int index, detail::HierarchyChildren<Hierarchy> hierarchies)
        : mCase(kind), mIndex(index), mHierarchies(std::move(hierarchies)) {}

    Case mCase;
    int mIndex;
    detail::HierarchyChildren<Hierarchy> mHierarchies;
  };

  Content content;
  Rectangle bounds;

  // The path of every node from the root, in pre-order; the root's path is empty.
  std::vector<std::vector<int>> indexPaths() const;
  // The curve index of every leaf, keyed by the leaf's index path.
  std::map<std::vector<int>, int> curves() const;
  // The node at an index path, or none when the path leaves the tree.
  std::optional<Hierarchy> operator[](std::span<const int> indexPath) const;

  // Calls visitor(curveIndex) for every leaf whose box, and all of whose ancestors'
  // boxes, overlap the rectangle (touching counts). Depth first on an explicit stack,
  // the last child of a group first.
  template <class Visitor>
  void visitCurves(const Rectangle& rectangle, Visitor&& visitor) const {
    HierarchyStack<Hierarchy> stack(this);
    while (!stack.empty()) {
      const Hierarchy* node = stack.pop();
      if (!rectangle.overlaps(node->bounds)) continue;
      if (node->content.isCurve()) {
        visitor(*node->content.index());
      } else {
        for (const Hierarchy& child : node->content.hierarchies()) stack.push(&child);
      }
    }
  }

  friend bool operator==(const Hierarchy& a, const Hierarchy& b) {
    return a.content == b.content && a.bounds == b.bounds;
  }
  void hashInto(Hasher& hasher) const;
};

inline bool operator==(const Contour::Hierarchy::Content& a, const Contour::Hierarchy::Content& b) {
  if (a.mCase != b.mCase) return false;
  return a.isCurve() ? a.mIndex == b.mIndex : a.mHierarchies == b.mHierarchies;
}

}  // namespace bvx

template <>
struct std::hash<bvx::Contour::Hierarchy> : bvx::Hash {};
template <>
struct std::hash<bvx::Contour::Hierarchy::Content> : bvx::Hash {};
