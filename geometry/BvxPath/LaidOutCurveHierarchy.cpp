// Laying out a contour's bounding hierarchy straight from its curves: the tree is shaped by
// the same builder as Contour::boundingHierarchy(), its nodes written where a walk of the
// tree meets them as the builder makes them.
#include "BvxPath/LaidOutCurveHierarchy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <utility>

#include "BvxPath/BoundingHierarchyBuild.h"

namespace bvx {

namespace {

LaidOutCurveHierarchy::Node laidOutNode(const Rectangle& bounds, int curve) {
  return {bounds.minX(),     bounds.minY(), bounds.maxX(), bounds.maxY(), curve, curve, 0,
          bounds.isFinite(), bounds};
}

// The builder makes a group after both its subtrees, first then second. Read backwards,
// that order is the walk order: a node, its last child's subtree, then its first child's.
// So each node is written straight to its place, counted back from the end of the array,
// and a group's subtree ends where its first child's does.
struct WalkOrderLayout {
  using Node = std::size_t;
  std::span<const Rectangle> boxes;
  LaidOutCurveHierarchy::Node* out;
  // Where the next node goes, just before the last one made.
  std::size_t free;
  // The edges of the leaves' boxes, as the builder prepared them for sorting.
  std::span<const detail::LeafEdges> edges;
  bool allFinite;

  const Rectangle& boxOf(std::size_t k) const { return boxes[k]; }
  Node leaf(std::size_t k) {
    const std::size_t at = --free;
    const Rectangle& box = boxes[k];
    const detail::LeafEdges& edge = edges[k];
    out[at] = {edge.minX,           edge.minY, edge.maxX,      edge.maxY, static_cast<int>(k),
               static_cast<int>(k), at + 1,    box.isFinite(), box};
    allFinite = allFinite && out[at].finite;
    return at;
  }
  Node group(Node first, Node second) {
    const std::size_t at = --free;
    // Each node's edges are those its box gives, so they are folded as its box would be.
    const LaidOutCurveHierarchy::Node& a = out[first];
    const LaidOutCurveHierarchy::Node& b = out[second];
    out[at] = laidOutNode(
        Rectangle::unionOfEdges(a.minX, a.minY, a.maxX, a.maxY, b.minX, b.minY, b.maxX, b.maxY),
        -1);
    out[at].lastCurve = std::max(out[first].lastCurve, out[second].lastCurve);
    out[at].next = out[first].next;
    allFinite = allFinite && out[at].finite;
    return at;
  }
};

}  // namespace

LaidOutPair LaidOutPair::over(const Rectangle& first, const Rectangle& second) {
  LaidOutPair pair;
  const std::array<Rectangle, 2> boxes{first, second};
  std::array<detail::LeafEdges, 2> edges;
  std::array<std::size_t, 2> order;
  WalkOrderLayout layout{boxes, pair.nodes.data(), pair.nodes.size(), edges, true};
  detail::layOutOver(layout, boxes.size(), edges, order);
  return pair;
}

std::vector<Rectangle> curveBoundsOf(const Contour& contour) {
  const std::vector<Contour::Component>& components = contour.components;
  std::vector<Rectangle> boxes(components.size());
  // Each curve made from its component and the end before it, as Contour::curve makes it.
  const Point* from = &contour.start;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Contour::Component& component = components[i];
    boxes[i] = Curve(*from, component.c0, component.c1, component.p).bounds();
    from = &component.p;
  }
  return boxes;
}

bool boxesPlainlyFinite(std::span<const Rectangle> boxes) {
  // A group's box runs from its leaves' least to their greatest edges: with every edge
  // finite and within 2^1000 of 0, its extents and far edges are finite too. A box's edges
  // lie within its origin's magnitude and its extent's together. x - x is 0 for every
  // finite x and NaN for any other: the sum stays 0 exactly when every field is finite, told
  // without a branch per box.
  double nonFinite = 0;
  double largest = 0;
  for (const Rectangle& box : boxes) {
    const double x = std::fabs(box.origin.x) + std::fabs(box.size.width);
    const double y = std::fabs(box.origin.y) + std::fabs(box.size.height);
    nonFinite += (x - x) + (y - y);
    // A NaN is counted above: a plain maximum will do.
    const double larger = x < y ? y : x;
    largest = largest < larger ? larger : largest;
  }
  return nonFinite == 0 && largest <= 0x1p1000;
}

LaidOutCurveHierarchy LaidOutCurveHierarchy::of(const Contour& contour) {
  if (contour.components.empty()) {
    // The tree of a contour without curves is one group without children.
    LaidOutCurveHierarchy laidOut;
    laidOut.mNodes.push_back(laidOutNode(contour.bounds(), -1));
    laidOut.mNodes.back().next = 1;
    laidOut.mAllFinite = laidOut.mNodes.back().finite;
    return laidOut;
  }
  LaidOutCurveHierarchy laidOut;
  laidOut.mCurveBounds = curveBoundsOf(contour);
  laidOut.prepare(boxesPlainlyFinite(laidOut.mCurveBounds));
  return laidOut;
}

LaidOutCurveHierarchy LaidOutCurveHierarchy::over(std::vector<Rectangle> boxes) {
  const bool plainlyFinite = boxesPlainlyFinite(boxes);
  return over(std::move(boxes), plainlyFinite);
}

LaidOutCurveHierarchy LaidOutCurveHierarchy::over(std::vector<Rectangle> boxes,
                                                  bool plainlyFinite) {
  LaidOutCurveHierarchy laidOut;
  laidOut.mCurveBounds = std::move(boxes);
  laidOut.prepare(plainlyFinite);
  return laidOut;
}

void LaidOutCurveHierarchy::prepare(bool plainlyFinite) {
  if (plainlyFinite) {
    mAllFinite = true;
    return;
  }
  layOut();
}

void LaidOutCurveHierarchy::layOut() const {
  const std::size_t count = mCurveBounds.size();
  // A binary tree over n leaves has 2n - 1 nodes; each is written before it is read.
  mNodes.resize(2 * count - 1);
  detail::withLeafKeys(
      count, [this, count](std::span<detail::LeafEdges> edges, std::span<std::size_t> order) {
        WalkOrderLayout layout{mCurveBounds, mNodes.data(), mNodes.size(), edges, true};
        detail::layOutOver(layout, count, edges, order);
        mAllFinite = layout.allFinite;
      });
}

}  // namespace bvx
