// The bounding hierarchy of a path: a binary tree of boxes over its contours whose leaves
// hold each contour's own curve hierarchy, so that queries over many contours compare only
// contours whose boxes overlap.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/ContourHierarchy.h"
#include "BvxPath/HierarchyChildren.h"
#include "BvxPath/HierarchyStack.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

struct Path::Hierarchy {
  // A leaf's contour index and curve hierarchy, or an inner node's children.
  class Content {
   public:
    enum class Case { contour, group };

    static Content contour(int index, Contour::Hierarchy hierarchy) {
      return Content(Case::contour, index, std::move(hierarchy), {});
    }
    static Content group(std::vector<Hierarchy> hierarchies) {
      return Content(Case::group, 0, std::nullopt,
                     detail::HierarchyChildren<Hierarchy>(std::move(hierarchies)));
    }
    // A group whose children the builder has laid out in a tree's block.
    static Content laidOutGroup(detail::HierarchyChildren<Hierarchy> hierarchies) {
      return Content(Case::group, 0, std::nullopt, std::move(hierarchies));
    }

    Case kind() const { return mCase; }
    bool isContour() const { return mCase == Case::contour; }
    // The leaf's contour index; none for a group.
    std::optional<int> index() const {
      return isContour() ? std::optional<int>(mIndex) : std::nullopt;
    }
    // The leaf's curve hierarchy; null for a group.
    const Contour::Hierarchy* contourHierarchy() const {
      return mContourHierarchy ? &*mContourHierarchy : nullptr;
    }
    // The group's children; empty for a leaf.
    std::span<const Hierarchy> hierarchies() const { return mHierarchies.view(); }

    friend bool operator==(const Content&, const Content&) = default;
    // The case number (0 leaf, 1 group), then the index and curve hierarchy or the children.
    void hashInto(Hasher& hasher) const;

   private:
    Content(Case kind, int index, std::optional<Contour::Hierarchy> contourHierarchy,
            detail::HierarchyChildren<Hierarchy> hierarchies)
        : mCase(kind),
          mIndex(index),
          mContourHierarchy(std::move(contourHierarchy)),
          mHierarchies(std::move(hierarchies)) {}

    Case mCase;
    int mIndex;
    std::optional<Contour::Hierarchy> mContourHierarchy;
    detail::HierarchyChildren<Hierarchy> mHierarchies;
  };

  Content content;
  Rectangle bounds;

  // The path of every node from the root, in pre-order; the root's path is empty.
  std::vector<std::vector<int>> indexPaths() const;
  // The contour index of every leaf, keyed by the leaf's index path.
  std::map<std::vector<int>, int> contours() const;
  // The node at an index path, or none when the path leaves the tree.
  std::optional<Hierarchy> operator[](std::span<const int> indexPath) const;

  // Calls visitor(contourIndex, contourHierarchy) for every leaf whose box, and all of
  // whose ancestors' boxes, overlap the rectangle (touching counts). Depth first on an
  // explicit stack, the last child of a group first.
  template <class Visitor>
  void visitContours(const Rectangle& rectangle, Visitor&& visitor) const {
    HierarchyStack<Hierarchy> stack(this);
    while (!stack.empty()) {
      const Hierarchy* node = stack.pop();
      if (!rectangle.overlaps(node->bounds)) continue;
      if (node->content.isContour()) {
        visitor(*node->content.index(), *node->content.contourHierarchy());
      } else {
        for (const Hierarchy& child : node->content.hierarchies()) stack.push(&child);
      }
    }
  }

  friend bool operator==(const Hierarchy&, const Hierarchy&) = default;
  void hashInto(Hasher& hasher) const;
};

}  // namespace bvx

template <>
struct std::hash<bvx::Path::Hierarchy> : bvx::Hash {};
template <>
struct std::hash<bvx::Path::Hierarchy::Content> : bvx::Hash {};
