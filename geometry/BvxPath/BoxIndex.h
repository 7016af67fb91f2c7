// A fixed set of axis-aligned boxes, given by their edges, arranged in a tree so that the
// boxes a query box touches, or those that hold it, are found without comparing it with
// every one. The searches
// that must not miss a pair (candidate pairs of contours or paths that an exact test then
// decides) use it: edges are compared as given, touching counts, and nothing is rounded, so
// a box is found exactly when its edges overlap the query's.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bvx {

class BoxIndex {
 public:
  // Closed on every side; the edges may be infinite.
  struct Box {
    double minX;
    double minY;
    double maxX;
    double maxY;

    bool hasNaN() const {
      return std::isnan(minX) || std::isnan(minY) || std::isnan(maxX) || std::isnan(maxY);
    }
    bool overlaps(const Box& other) const {
      return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
    }
    bool contains(const Box& other) const {
      return minX <= other.minX && other.maxX <= maxX && minY <= other.minY && other.maxY <= maxY;
    }
  };

  // Box k of `boxes` is item k. A box with a NaN edge overlaps nothing and is never found.
  explicit BoxIndex(const std::vector<Box>& boxes);

  // Calls visit(k) once for every item k whose box overlaps the query, in no set order.
  template <class Visit>
  void visitOverlapping(const Box& query, Visit&& visit) const;
  // Calls visit(k) once for every item k whose box contains the query, edges included, in
  // no set order. A node whose box does not hold the query holds no such item, so a query
  // few boxes contain walks little of the tree, however many it overlaps.
  template <class Visit>
  void visitContaining(const Box& query, Visit&& visit) const;

 private:
  struct Node {
    Box bounds;
    // Items mOrder[first, last) for a leaf; children `first` and `last` otherwise.
    std::uint32_t first;
    std::uint32_t last;
    bool leaf;
  };

  std::uint32_t build(std::uint32_t from, std::uint32_t to, const std::vector<Box>& boxes);
  template <class Holds, class Visit>
  void visitWhere(const Box& query, Holds&& holds, Visit&& visit) const;

  std::vector<Node> mNodes;
  std::vector<std::uint32_t> mOrder;
  std::vector<Box> mBoxes;
};

// Every item whose box `holds` the query: a node whose bounds do not hold it holds no such
// item, for both relations below.
template <class Holds, class Visit>
void BoxIndex::visitWhere(const Box& query, Holds&& holds, Visit&& visit) const {
  if (mNodes.empty()) return;
  // The tree is balanced: its depth is about the logarithm of the item count.
  std::vector<std::uint32_t> pending{0};
  while (!pending.empty()) {
    const Node& node = mNodes[pending.back()];
    pending.pop_back();
    if (!holds(node.bounds, query)) continue;
    if (!node.leaf) {
      pending.push_back(node.first);
      pending.push_back(node.last);
      continue;
    }
    for (std::uint32_t k = node.first; k < node.last; ++k) {
      const std::uint32_t item = mOrder[k];
      if (holds(mBoxes[item], query)) visit(static_cast<int>(item));
    }
  }
}

template <class Visit>
void BoxIndex::visitOverlapping(const Box& query, Visit&& visit) const {
  visitWhere(
      query, [](const Box& box, const Box& q) { return box.overlaps(q); }, visit);
}

template <class Visit>
void BoxIndex::visitContaining(const Box& query, Visit&& visit) const {
  visitWhere(
      query, [](const Box& box, const Box& q) { return box.contains(q); }, visit);
}

}  // namespace bvx
