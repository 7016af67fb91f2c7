// Building and reading the bounding hierarchy of a path. Each inner node is cut in two
// halves of its children sorted along the longer side of its box, so contours that lie
// next to each other share a subtree and the tree stays balanced.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "BvxPath/Path.h"

namespace bvx {

namespace {

using Hierarchy = Path::Hierarchy;

Rectangle unionBounds(const std::vector<Hierarchy>& members) {
  std::optional<Rectangle> box;
  for (const Hierarchy& member : members) {
    box = box ? box->unionWith(member.bounds) : member.bounds;
  }
  return box.value_or(Rectangle::nan);
}

// Sorting is stable, so children with equal keys keep their contour order and the tree
// of a path is always the same.
Hierarchy splitNode(Hierarchy node) {
  if (node.content.isContour()) return node;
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
  halves.push_back(splitNode({Hierarchy::Content::group(std::move(firstHalf)), firstBounds}));
  halves.push_back(splitNode({Hierarchy::Content::group(std::move(secondHalf)), secondBounds}));
  const Rectangle bounds = unionBounds(halves);
  return {Hierarchy::Content::group(std::move(halves)), bounds};
}

void collectIndexPaths(const Hierarchy& node, std::vector<int>& prefix,
                       std::vector<std::vector<int>>& paths) {
  paths.push_back(prefix);
  const std::vector<Hierarchy>& children = node.content.hierarchies();
  for (std::size_t i = 0; i < children.size(); ++i) {
    prefix.push_back(static_cast<int>(i));
    collectIndexPaths(children[i], prefix, paths);
    prefix.pop_back();
  }
}

void collectLeaves(const Hierarchy& node, std::vector<int>& prefix,
                   std::map<std::vector<int>, int>& leaves) {
  if (const std::optional<int> index = node.content.index()) {
    leaves.emplace(prefix, *index);
    return;
  }
  const std::vector<Hierarchy>& children = node.content.hierarchies();
  for (std::size_t i = 0; i < children.size(); ++i) {
    prefix.push_back(static_cast<int>(i));
    collectLeaves(children[i], prefix, leaves);
    prefix.pop_back();
  }
}

}  // namespace

Path::Hierarchy Path::boundingHierarchy() const {
  if (contours_.empty()) return {Hierarchy::Content::group({}), bounds_};
  std::vector<Hierarchy> leaves;
  leaves.reserve(contours_.size());
  for (std::size_t i = 0; i < contours_.size(); ++i) {
    Contour::Hierarchy contourHierarchy = contours_[i].boundingHierarchy();
    const Rectangle leafBounds = contourHierarchy.bounds;
    leaves.push_back({Hierarchy::Content::contour(static_cast<int>(i), std::move(contourHierarchy)),
                      leafBounds});
  }
  const Rectangle rootBounds = unionBounds(leaves);
  return splitNode({Hierarchy::Content::group(std::move(leaves)), rootBounds});
}

std::vector<std::vector<int>> Path::Hierarchy::indexPaths() const {
  std::vector<std::vector<int>> paths;
  std::vector<int> prefix;
  collectIndexPaths(*this, prefix, paths);
  return paths;
}

std::map<std::vector<int>, int> Path::Hierarchy::contours() const {
  std::map<std::vector<int>, int> leaves;
  std::vector<int> prefix;
  collectLeaves(*this, prefix, leaves);
  return leaves;
}

std::optional<Path::Hierarchy> Path::Hierarchy::operator[](std::span<const int> indexPath) const {
  const Hierarchy* node = this;
  for (const int position : indexPath) {
    const std::vector<Hierarchy>& children = node->content.hierarchies();
    if (position < 0 || static_cast<std::size_t>(position) >= children.size()) return std::nullopt;
    node = &children[static_cast<std::size_t>(position)];
  }
  return *node;
}

void Path::Hierarchy::Content::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(case_));
  if (isContour()) {
    hasher.combine(static_cast<std::uint64_t>(static_cast<std::int64_t>(index_)));
    contourHierarchy_->hashInto(hasher);
  } else {
    hasher.combine(static_cast<std::uint64_t>(hierarchies_.size()));
    for (const Hierarchy& child : hierarchies_) child.hashInto(hasher);
  }
}

void Path::Hierarchy::hashInto(Hasher& hasher) const {
  content.hashInto(hasher);
  bounds.hashInto(hasher);
}

}  // namespace bvx
