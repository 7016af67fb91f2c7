// Laying out a contour's bounding hierarchy straight from its curves: the tree is shaped by
// the same builder as Contour::boundingHierarchy(), over plain nodes in one small array,
// and then written out in the order a walk of the tree meets its nodes.
#include "BvxPath/LaidOutCurveHierarchy.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "BvxPath/BoundingHierarchyBuild.h"

namespace bvx {

namespace {

// A node of the tree while it is shaped: its box, and its curve or its two children.
struct ShapedNode {
  Rectangle bounds;
  int curve;
  std::uint32_t first;
  std::uint32_t second;
};

// The tree's shape over the curves' boxes, each node numbered in `nodes`, which has room
// for all 2n - 1 of them; an inner node's box is its children's union, first with second,
// as in the tree.
struct ShapeLayout {
  using Node = std::uint32_t;
  std::span<const Rectangle> boxes;
  std::span<ShapedNode> nodes;
  std::uint32_t count = 0;

  const Rectangle& boxOf(std::size_t k) const { return boxes[k]; }
  Node leaf(std::size_t k) {
    nodes[count] = {boxes[k], static_cast<int>(k), 0, 0};
    return count++;
  }
  Node group(Node first, Node second) {
    nodes[count] = {nodes[first].bounds.unionWith(nodes[second].bounds), -1, first, second};
    return count++;
  }
};

// Room for up to N values of a type that is copied bit for bit, in the frame and not
// cleared.
template <class T, std::size_t N>
class Room {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  std::span<T> first(std::size_t count) {
    return std::span<T>(std::launder(reinterpret_cast<T*>(bytes_)), count);
  }

 private:
  alignas(T) std::byte bytes_[N * sizeof(T)];
};

LaidOutCurveHierarchy::Node laidOutNode(const Rectangle& bounds, int curve) {
  return {bounds, bounds.minX(), bounds.minY(), bounds.maxX(), bounds.maxY(), bounds.isFinite(),
          curve, 0};
}

// Writes the subtree of `node` in walk order from `at` on: the node, then its last child's
// subtree, then its first child's. Answers the position just past the subtree. The room is
// sized beforehand, so no write checks for space.
std::size_t writeOut(std::span<const ShapedNode> shaped, std::uint32_t node,
                     LaidOutCurveHierarchy::Node* out, std::size_t at) {
  const ShapedNode& shape = shaped[node];
  out[at] = laidOutNode(shape.bounds, shape.curve);
  std::size_t next = at + 1;
  if (shape.curve < 0) {
    next = writeOut(shaped, shape.second, out, next);
    next = writeOut(shaped, shape.first, out, next);
  }
  out[at].next = next;
  return next;
}

}  // namespace

std::vector<Rectangle> curveBoundsOf(const Contour& contour) {
  std::vector<Rectangle> boxes;
  boxes.reserve(contour.components.size());
  for (const Curve& curve : contour.curves()) boxes.push_back(curve.bounds());
  return boxes;
}

LaidOutCurveHierarchy LaidOutCurveHierarchy::of(const Contour& contour) {
  LaidOutCurveHierarchy laidOut;
  const std::size_t count = contour.components.size();
  if (count == 0) {
    // The tree of a contour without curves is one group without children.
    laidOut.nodes_.push_back(laidOutNode(contour.bounds(), -1));
    laidOut.nodes_.back().next = 1;
    return laidOut;
  }
  laidOut.curveBounds_ = curveBoundsOf(contour);
  const std::span<const Rectangle> boxes = laidOut.curveBounds_;
  const auto layOut = [&](std::span<ShapedNode> shaped) {
    ShapeLayout layout{boxes, shaped};
    const std::uint32_t top = detail::withLeafKeys(
        count, [&layout, count](std::span<detail::LeafEdges> edges, std::span<std::size_t> order) {
          return detail::layOutOver(layout, count, edges, order);
        });
    laidOut.nodes_.resize(2 * count - 1);
    writeOut(shaped, top, laidOut.nodes_.data(), 0);
  };
  if (count <= detail::inlineLeaves) {
    // Every node is written before it is read: the room is left as it is, not cleared.
    Room<ShapedNode, 2 * detail::inlineLeaves> shaped;
    layOut(shaped.first(2 * count - 1));
  } else {
    std::vector<ShapedNode> shaped(2 * count - 1);
    layOut(shaped);
  }
  return laidOut;
}

}  // namespace bvx
