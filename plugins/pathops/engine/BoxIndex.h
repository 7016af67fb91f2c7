// A static bounding-volume hierarchy over axis-aligned boxes: built once, then asked for
// every box that meets a query box. The engine asks it for the edges near a point, the
// edges a horizontal ray may cross and the segments within snapping distance, so that
// those questions cost the size of their answer rather than the size of the path.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

class BoxIndex {
 public:
  struct Box {
    double minX, minY, maxX, maxY;
    uint32_t id;
  };

  // Taking the boxes over, they are put in the index's order where they lie; from a list
  // the caller keeps, they are read in that order into the index's own.
  void Build(std::vector<Box>&& boxes);
  void Build(const std::vector<Box>& boxes);
  bool Empty() const { return boxes_.empty(); }
  // Whether any box meets [minX, maxX] x [minY, maxY] (closed).
  bool Meets(double minX, double minY, double maxX, double maxY) const {
    bool meets = false;
    Query(minX, minY, maxX, maxY, [&](uint32_t) { return !(meets = true); });
    return meets;
  }

  // Calls visit(id) for every box that meets [minX, maxX] x [minY, maxY] (closed), until
  // visit answers false when it answers at all.
  template <typename Visit>
  void Query(double minX, double minY, double maxX, double maxY, Visit&& visit) const {
    if (nodes_.empty()) return;
    uint32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& node = nodes_[stack[--top]];
      if (node.minX > maxX || node.maxX < minX || node.minY > maxY || node.maxY < minY) continue;
      if (node.count > 0) {
        for (uint32_t i = node.first; i < node.first + node.count; ++i) {
          const Box& b = boxes_[i];
          if (!(b.minX <= maxX && b.maxX >= minX && b.minY <= maxY && b.maxY >= minY)) continue;
          if constexpr (std::is_same_v<decltype(visit(b.id)), bool>) {
            if (!visit(b.id)) return;
          } else {
            visit(b.id);
          }
        }
      } else {
        stack[top++] = node.first;
        stack[top++] = node.first + 1;
      }
    }
  }

 private:
  struct Node {
    double minX, minY, maxX, maxY;
    uint32_t first;  // leaf: first box; inner node: first of its two children
    uint32_t count;  // boxes of a leaf; 0 for an inner node
  };
  using KeyedItem = std::pair<uint64_t, uint32_t>;
  // The boxes by the position of their centres along the curve the index follows.
  static std::vector<KeyedItem> Order(const std::vector<Box>& boxes);
  void BuildNodes();
  void BuildNode(uint32_t slot, uint32_t begin, uint32_t end, int depth);

  std::vector<Box> boxes_;
  std::vector<Node> nodes_;
};
