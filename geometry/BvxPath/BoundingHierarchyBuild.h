// Building and reading a bounding hierarchy, shared by the contour's tree over its curves
// and the path's tree over its contours. Each inner node is cut in two halves of its
// children sorted along the longer side of its box, so members that lie next to each other
// share a subtree and the tree stays balanced. Hierarchy is either tree type: a `content`
// with index() (set on leaves), hierarchies() and group(), and a `bounds` box.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPrimitive/Rectangle.h"

namespace bvx::detail {

template <class Hierarchy>
Rectangle unionBounds(const std::vector<Hierarchy>& members) {
  std::optional<Rectangle> box;
  for (const Hierarchy& member : members) {
    box = box ? box->unionWith(member.bounds) : member.bounds;
  }
  return box.value_or(Rectangle::nan);
}

// Sorting is stable, so members with equal keys keep their order and the tree of a given
// contour or path is always the same.
template <class Hierarchy>
Hierarchy splitNode(Hierarchy node) {
  if (node.content.index()) return node;
  std::vector<Hierarchy> children = node.content.hierarchies();
  if (children.empty()) return node;
  if (children.size() == 1) return std::move(children.front());

  const bool wide = node.bounds.width() > node.bounds.height();
  std::stable_sort(
      children.begin(), children.end(), [wide](const Hierarchy& a, const Hierarchy& b) {
        return wide ? a.bounds.minX() < b.bounds.minX() : a.bounds.minY() < b.bounds.minY();
      });
  const auto middle = children.begin() + static_cast<std::ptrdiff_t>(children.size() / 2);
  std::vector<Hierarchy> firstHalf(std::make_move_iterator(children.begin()),
                                   std::make_move_iterator(middle));
  std::vector<Hierarchy> secondHalf(std::make_move_iterator(middle),
                                    std::make_move_iterator(children.end()));
  const Rectangle firstBounds = unionBounds(firstHalf);
  const Rectangle secondBounds = unionBounds(secondHalf);
  std::vector<Hierarchy> halves;
  halves.push_back(splitNode<Hierarchy>(
      {Hierarchy::Content::group(std::move(firstHalf)), firstBounds}));
  halves.push_back(splitNode<Hierarchy>(
      {Hierarchy::Content::group(std::move(secondHalf)), secondBounds}));
  const Rectangle bounds = unionBounds(halves);
  return {Hierarchy::Content::group(std::move(halves)), bounds};
}

// The balanced tree over the leaves, in their order; the leaves must not be empty.
template <class Hierarchy>
Hierarchy hierarchyOver(std::vector<Hierarchy> leaves) {
  const Rectangle rootBounds = unionBounds(leaves);
  return splitNode<Hierarchy>({Hierarchy::Content::group(std::move(leaves)), rootBounds});
}

// Calls visit(node, indexPath) for every node below and at this one, in pre-order.
template <class Hierarchy, class Visit>
void visitPreOrder(const Hierarchy& node, std::vector<int>& prefix, Visit& visit) {
  visit(node, prefix);
  const std::vector<Hierarchy>& children = node.content.hierarchies();
  for (std::size_t i = 0; i < children.size(); ++i) {
    prefix.push_back(static_cast<int>(i));
    visitPreOrder(children[i], prefix, visit);
    prefix.pop_back();
  }
}

// The path of every node from the root, in pre-order.
template <class Hierarchy>
std::vector<std::vector<int>> indexPathsOf(const Hierarchy& root) {
  std::vector<std::vector<int>> paths;
  std::vector<int> prefix;
  auto record = [&paths](const Hierarchy&, const std::vector<int>& path) { paths.push_back(path); };
  visitPreOrder(root, prefix, record);
  return paths;
}

// Every leaf's index, keyed by the leaf's index path.
template <class Hierarchy>
std::map<std::vector<int>, int> leafIndicesOf(const Hierarchy& root) {
  std::map<std::vector<int>, int> leaves;
  std::vector<int> prefix;
  auto record = [&leaves](const Hierarchy& node, const std::vector<int>& path) {
    if (const std::optional<int> index = node.content.index()) leaves.emplace(path, *index);
  };
  visitPreOrder(root, prefix, record);
  return leaves;
}

// A leaf has no children, so a path that goes on below one leaves the tree.
template <class Hierarchy>
std::optional<Hierarchy> nodeAt(const Hierarchy& root, std::span<const int> indexPath) {
  const Hierarchy* node = &root;
  for (const int position : indexPath) {
    const std::vector<Hierarchy>& children = node->content.hierarchies();
    if (position < 0 || static_cast<std::size_t>(position) >= children.size()) return std::nullopt;
    node = &children[static_cast<std::size_t>(position)];
  }
  return *node;
}

}  // namespace bvx::detail
