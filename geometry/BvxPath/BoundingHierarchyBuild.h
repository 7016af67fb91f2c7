// Building and reading a bounding hierarchy, shared by the contour's tree over its curves
// and the path's tree over its contours. Each inner node is cut in two halves of its
// children sorted along the longer side of its box, so members that lie next to each other
// share a subtree and the tree stays balanced. Hierarchy is either tree type: a `content`
// with index() (set on leaves), hierarchies() and laidOutGroup(), and a `bounds` box.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/HierarchyChildren.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx::detail {

template <class Hierarchy>
Rectangle unionBounds(const std::vector<Hierarchy>& members) {
  if (members.empty()) return Rectangle::nan;
  Rectangle box = members.front().bounds;
  for (std::size_t k = 1; k < members.size(); ++k) box = box.unionWith(members[k].bounds);
  return box;
}

// The edges of one leaf's box.
struct LeafEdges {
  double minX;
  double minY;
  double maxX;
  double maxY;
};

// The edges of the leaves' boxes, in one block: the low ones are the sort keys, all four
// give the box around a run of leaves.
struct LeafKeys {
  std::span<const LeafEdges> edges;
  bool allFinite = true;
  // For many leaves with finite edges, the leaves ordered by each low edge once for the
  // whole build: for every run being laid out, byMinX and byMinY at the run's own positions
  // hold its leaves in the order of that edge (ties in any order), `place` holds each leaf's
  // position in the run's order, and `scratch` is room for splitting a list in two. Empty
  // otherwise: each run is then sorted by itself.
  std::span<std::size_t> byMinX;
  std::span<std::size_t> byMinY;
  std::span<std::size_t> place;
  std::span<std::size_t> scratch;

  bool presorted() const { return !byMinX.empty(); }
};

// Sorts order[lo, hi) stably by one edge. Short runs, most of them, are ordered by insertion
// on a copy of their keys, without taking memory; both sorts are stable, so they give the
// same order. With finite keys, `finite`, a longer run already in order, as the half of a
// run sorted by the same edge is, stays as it is without a sort.
inline void sortRange(std::span<std::size_t> order, std::size_t lo, std::size_t hi,
                      std::span<const LeafEdges> edges, double LeafEdges::*key, bool finite) {
  constexpr std::size_t shortRun = 32;
  if (hi - lo > shortRun) {
    const auto begin = order.begin() + static_cast<std::ptrdiff_t>(lo);
    const auto end = order.begin() + static_cast<std::ptrdiff_t>(hi);
    const auto less = [&edges, key](std::size_t a, std::size_t b) {
      return edges[a].*key < edges[b].*key;
    };
    if (!finite) {
      std::stable_sort(begin, end, less);
      return;
    }
    // Without NaN the keys are ordered strictly and weakly, so no neighbours out of order
    // means no pair out of order: a stable sort would move nothing.
    if (std::is_sorted(begin, end, less)) return;
    // Keys tied by their place in the run are all distinct: any sort puts them in the one
    // order the stable sort gives, and one over the keys themselves reads no leaf's edges.
    struct Keyed {
      double key;
      std::size_t place;
    };
    std::vector<Keyed> keyed(hi - lo);
    for (std::size_t k = 0; k < keyed.size(); ++k) keyed[k] = {edges[order[lo + k]].*key, k};
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
      return a.key < b.key || (!(b.key < a.key) && a.place < b.place);
    });
    std::vector<std::size_t> sorted(keyed.size());
    for (std::size_t k = 0; k < keyed.size(); ++k) sorted[k] = order[lo + keyed[k].place];
    std::copy(sorted.begin(), sorted.end(), begin);
    return;
  }
  double keys[shortRun];
  const std::size_t count = hi - lo;
  std::size_t* items = order.data() + lo;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t item = items[i];
    const double itemKey = edges[item].*key;
    std::size_t j = i;
    while (j > 0 && itemKey < keys[j - 1]) {
      keys[j] = keys[j - 1];
      items[j] = items[j - 1];
      --j;
    }
    keys[j] = itemKey;
    items[j] = item;
  }
}

// Puts order[lo, hi) in the stable order of one edge from the run's list of its leaves by
// that edge: only leaves with equal edges are put in the order the run has, so the run comes
// out as the stable sort would leave it, without a sort. The list then holds the run's new
// order, and `place` each leaf's position in it.
inline void orderRangeFromList(std::span<std::size_t> order, std::size_t lo, std::size_t hi,
                               const LeafKeys& keys, double LeafEdges::*key,
                               std::span<std::size_t> list) {
  // The list is in order of the edge, and the edges are finite: an edge not less than the
  // one before it is equal to it. Each edge is read once, the first of a stretch of equal
  // ones where the stretch before it ends.
  double value = keys.edges[list[lo]].*key;
  for (std::size_t k = lo; k < hi;) {
    std::size_t end = k + 1;
    double next = value;
    while (end < hi && !(value < (next = keys.edges[list[end]].*key))) ++end;
    for (std::size_t i = k + 1; i < end; ++i) {
      const std::size_t item = list[i];
      std::size_t j = i;
      while (j > k && keys.place[list[j - 1]] > keys.place[item]) {
        list[j] = list[j - 1];
        --j;
      }
      list[j] = item;
    }
    k = end;
    value = next;
  }
  for (std::size_t k = lo; k < hi; ++k) {
    order[k] = list[k];
    keys.place[list[k]] = k;
  }
}

// Splits the run's list by the other edge, list[lo, hi), into the lists of its halves: the
// leaves placed before `middle` first, each half keeping the list's order.
inline void splitList(std::span<std::size_t> list, std::size_t lo, std::size_t middle,
                      std::size_t hi, const LeafKeys& keys) {
  std::size_t front = lo;
  std::size_t back = 0;
  for (std::size_t k = lo; k < hi; ++k) {
    const std::size_t leaf = list[k];
    if (keys.place[leaf] < middle) {
      list[front++] = leaf;
    } else {
      keys.scratch[back++] = leaf;
    }
  }
  std::copy(keys.scratch.begin(), keys.scratch.begin() + static_cast<std::ptrdiff_t>(back),
            list.begin() + static_cast<std::ptrdiff_t>(front));
}

// The box from the least to the greatest edges of the finite leaves order[from, to). It can
// differ in the last bit from their union folded box by box (a box keeps its width, rounded
// at every fold), so every build that shapes a tree asks this one function.
inline Rectangle finiteBoundsOf(std::span<const LeafEdges> edges,
                                std::span<const std::size_t> order, std::size_t from,
                                std::size_t to) {
  const LeafEdges& first = edges[order[from]];
  double minX = first.minX;
  double minY = first.minY;
  double maxX = first.maxX;
  double maxY = first.maxY;
  for (std::size_t k = from + 1; k < to; ++k) {
    const LeafEdges& leaf = edges[order[k]];
    minX = leaf.minX < minX ? leaf.minX : minX;
    minY = leaf.minY < minY ? leaf.minY : minY;
    maxX = maxX <= leaf.maxX ? leaf.maxX : maxX;
    maxY = maxY <= leaf.maxY ? leaf.maxY : maxY;
  }
  return Rectangle(minX, minY, maxX - minX, maxY - minY);
}

// The inner node over two children, which go to the end of the tree's block.
template <class Hierarchy>
Hierarchy groupOf(Hierarchy first, Hierarchy second, std::vector<Hierarchy>& block) {
  const Rectangle bounds = first.bounds.unionWith(second.bounds);
  const std::size_t at = block.size();
  block.push_back(std::move(first));
  block.push_back(std::move(second));
  return {Hierarchy::Content::laidOutGroup(HierarchyChildren<Hierarchy>::pairAt(&block[at])),
          bounds};
}

// What a layout makes of its leaves: the tree's nodes, each inner node's box the union of
// its two children's boxes, first with second.
template <class Hierarchy>
struct TreeLayout {
  using Node = Hierarchy;
  std::vector<Hierarchy>& leaves;
  std::vector<Hierarchy>& block;
  const Rectangle& boxOf(std::size_t k) const { return leaves[k].bounds; }
  Hierarchy leaf(std::size_t k) { return std::move(leaves[k]); }
  Hierarchy group(Hierarchy first, Hierarchy second) {
    return groupOf(std::move(first), std::move(second), block);
  }
};

// The same layout making only the boxes: the top one is the box of the tree's top node,
// folded in the same order, without the nodes.
struct BoundsLayout {
  using Node = Rectangle;
  std::span<const Rectangle> boxes;
  const Rectangle& boxOf(std::size_t k) const { return boxes[k]; }
  Rectangle leaf(std::size_t k) const { return boxes[k]; }
  Rectangle group(const Rectangle& first, const Rectangle& second) const {
    return first.unionWith(second);
  }
};

// Whether the union of the leaves order[from, to)'s boxes, folded in order, is wider than it
// is high; the longer side of a group is all its layout asks of that box. Presorted keys
// must hold the run's lists, as buildRange leaves them for the halves of a run.
template <class Layout>
bool isWide(const Layout& layout, const LeafKeys& keys, std::span<const std::size_t> order,
            std::size_t from, std::size_t to) {
  if (to - from == 1 || !keys.allFinite) {
    Rectangle box = layout.boxOf(order[from]);
    for (std::size_t k = from + 1; k < to; ++k) box = box.unionWith(layout.boxOf(order[k]));
    return box.width() > box.height();
  }
  if (!keys.presorted()) {
    const Rectangle box = finiteBoundsOf(keys.edges, order, from, to);
    return box.width() > box.height();
  }
  // The run's lists by each low edge start with its least edges. finiteBoundsOf may take
  // another of equal least edges, -0 for 0, which gives the same extent.
  const double minX = keys.edges[keys.byMinX[from]].minX;
  const double minY = keys.edges[keys.byMinY[from]].minY;
  double maxX = keys.edges[order[from]].maxX;
  double maxY = keys.edges[order[from]].maxY;
  for (std::size_t k = from + 1; k < to; ++k) {
    const LeafEdges& leaf = keys.edges[order[k]];
    maxX = maxX <= leaf.maxX ? leaf.maxX : maxX;
    maxY = maxY <= leaf.maxY ? leaf.maxY : maxY;
  }
  const Rectangle box(minX, minY, maxX - minX, maxY - minY);
  return box.width() > box.height();
}

// Lays out the subtree over the leaves order[lo, hi), whose boxes together are `wide` (wider
// than high): the members are sorted along the longer side of their box and cut in two
// halves, each laid out the same way. Sorting is stable, so members with equal keys keep
// their order and the tree of a given contour or path is always the same. Only indices move
// while the tree is laid out; each leaf is taken once. A tree layout puts every node but
// the top one in the block, a pair of children after their subtrees; the block has room for
// all of them from the start, so the children that groups see there never move.
template <class Layout>
typename Layout::Node buildRange(Layout& layout, const LeafKeys& keys, std::span<std::size_t> order,
                                 std::size_t lo, std::size_t hi, bool wide) {
  // Every subtree holds a leaf: the halves of a range of three or more are never empty.
  assert(lo < hi && hi <= order.size());
  if (hi - lo == 1) return layout.leaf(order[lo]);
  double LeafEdges::*const key = wide ? &LeafEdges::minX : &LeafEdges::minY;
  if (hi - lo == 2) {
    // Half of the groups hold two leaves, which go straight into place: the second first
    // only when its key is less, as the stable sort would order them. They are made first
    // then second, as every pair of subtrees is: a layout may place its nodes by that order.
    std::size_t firstLeaf = order[lo];
    std::size_t secondLeaf = order[lo + 1];
    if (keys.edges[secondLeaf].*key < keys.edges[firstLeaf].*key) std::swap(firstLeaf, secondLeaf);
    typename Layout::Node first = layout.leaf(firstLeaf);
    typename Layout::Node second = layout.leaf(secondLeaf);
    return layout.group(std::move(first), std::move(second));
  }
  const std::size_t middle = lo + (hi - lo) / 2;
  if (keys.presorted()) {
    orderRangeFromList(order, lo, hi, keys, key, wide ? keys.byMinX : keys.byMinY);
    splitList(wide ? keys.byMinY : keys.byMinX, lo, middle, hi, keys);
  } else {
    sortRange(order, lo, hi, keys.edges, key, keys.allFinite);
  }
  // A lone leaf has no sides to choose between.
  const bool firstWide = middle - lo > 1 && isWide(layout, keys, order, lo, middle);
  const bool secondWide = isWide(layout, keys, order, middle, hi);
  typename Layout::Node first = buildRange(layout, keys, order, lo, middle, firstWide);
  typename Layout::Node second = buildRange(layout, keys, order, middle, hi, secondWide);
  return layout.group(std::move(first), std::move(second));
}

// The edges of the leaves' boxes and the identity order, one entry per leaf; whether every
// box is finite.
template <class Layout>
bool prepareKeys(const Layout& layout, std::size_t count, std::span<LeafEdges> edges,
                 std::span<std::size_t> order) {
  bool allFinite = true;
  for (std::size_t k = 0; k < count; ++k) {
    const Rectangle& box = layout.boxOf(k);
    edges[k] = {box.minX(), box.minY(), box.maxX(), box.maxY()};
    allFinite = allFinite && box.isFinite();
    order[k] = k;
  }
  return allFinite;
}

// The top node of the balanced tree over `count` leaves (at least one), in their order,
// with the edges and the order at hand, one entry per leaf. Every builder lays its tree
// out here, so that trees and boxes made apart have the same shape.
template <class Layout>
typename Layout::Node layOutOver(Layout& layout, std::size_t count, std::span<LeafEdges> edges,
                                 std::span<std::size_t> order) {
  const bool allFinite = prepareKeys(layout, count, edges, order);
  if (count == 1) return layout.leaf(0);
  // Folded as unionWith folds the boxes, from the edges they gave.
  Rectangle all = layout.boxOf(0);
  for (std::size_t k = 1; k < count; ++k) {
    const LeafEdges& leaf = edges[k];
    all = Rectangle::unionOfEdges(all.minX(), all.minY(), all.maxX(), all.maxY(), leaf.minX,
                                  leaf.minY, leaf.maxX, leaf.maxY);
  }
  const bool wide = all.width() > all.height();
  // Sorting every run of a large tree by itself costs a sort at each of its levels; ordering
  // the leaves by each edge once, and splitting those lists as the runs are split, costs one.
  constexpr std::size_t presortedLeaves = 64;
  if (!allFinite || count <= presortedLeaves) {
    return buildRange(layout, LeafKeys{edges, allFinite, {}, {}, {}, {}}, order, 0, count, wide);
  }
  std::vector<std::size_t> lists(4 * count);
  const std::span<std::size_t> all4(lists);
  LeafKeys keys{edges,
                true,
                all4.subspan(0, count),
                all4.subspan(count, count),
                all4.subspan(2 * count, count),
                all4.subspan(3 * count, count)};
  // Ties may come out in any order here: each run puts its own in order.
  std::vector<std::pair<double, std::size_t>> keyed(count);
  for (double LeafEdges::*key : {&LeafEdges::minX, &LeafEdges::minY}) {
    for (std::size_t k = 0; k < count; ++k) keyed[k] = {edges[k].*key, k};
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::span<std::size_t> list = key == &LeafEdges::minX ? keys.byMinX : keys.byMinY;
    for (std::size_t k = 0; k < count; ++k) list[k] = keyed[k].second;
  }
  for (std::size_t k = 0; k < count; ++k) keys.place[k] = k;
  return buildRange(layout, keys, order, 0, count, wide);
}

// Nearly every tree is over this many leaves or fewer: its scratch stays in the builder's
// frame.
inline constexpr std::size_t inlineLeaves = 32;

// Calls layOut(edges, order) with room for the keys of `count` leaves.
template <class LayOut>
auto withLeafKeys(std::size_t count, LayOut&& layOut) {
  if (count <= inlineLeaves) {
    std::array<LeafEdges, inlineLeaves> edges;
    std::array<std::size_t, inlineLeaves> order;
    return layOut(std::span(edges).first(count), std::span(order).first(count));
  }
  std::vector<LeafEdges> edges(count);
  std::vector<std::size_t> order(count);
  return layOut(std::span(edges), std::span(order));
}

// The balanced tree over the leaves, in their order; the leaves must not be empty.
template <class Hierarchy>
Hierarchy hierarchyOver(std::vector<Hierarchy> leaves) {
  return withLeafKeys(
      leaves.size(), [&leaves](std::span<LeafEdges> edges, std::span<std::size_t> order) {
        std::vector<Hierarchy> block;
        TreeLayout<Hierarchy> layout{leaves, block};
        if (leaves.size() == 1) return layOutOver(layout, 1, edges, order);
        // A binary tree over n leaves has 2n - 1 nodes, all but the top one in the block.
        block.reserve(2 * leaves.size() - 2);
        const Hierarchy top = layOutOver(layout, leaves.size(), edges, order);
        // The top node's children are the last pair laid out; it takes the block over.
        const std::size_t topChildren = block.size() - 2;
        return Hierarchy{Hierarchy::Content::laidOutGroup(
                             HierarchyChildren<Hierarchy>(std::move(block), topChildren)),
                         top.bounds};
      });
}

// The box of the top node hierarchyOver would build over leaves with these boxes, in their
// order; the boxes must not be empty.
inline Rectangle hierarchyBoundsOver(std::span<const Rectangle> boxes) {
  return withLeafKeys(boxes.size(),
                      [boxes](std::span<LeafEdges> edges, std::span<std::size_t> order) {
                        BoundsLayout layout{boxes};
                        return layOutOver(layout, boxes.size(), edges, order);
                      });
}

// Calls visit(node, indexPath) for every node below and at this one, in pre-order.
template <class Hierarchy, class Visit>
void visitPreOrder(const Hierarchy& node, std::vector<int>& prefix, Visit& visit) {
  visit(node, prefix);
  const auto children = node.content.hierarchies();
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
    const auto children = node->content.hierarchies();
    if (position < 0 || static_cast<std::size_t>(position) >= children.size()) return std::nullopt;
    node = &children[static_cast<std::size_t>(position)];
  }
  return *node;
}

}  // namespace bvx::detail
