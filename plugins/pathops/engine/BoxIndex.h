// A static bounding-volume hierarchy over axis-aligned boxes: built once, then asked for
// every box that meets a query box. The engine asks it for the edges near a point, the
// edges a horizontal ray may cross and the segments within snapping distance, so that
// those questions cost the size of their answer rather than the size of the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <type_traits>
#include <utility>
#include <vector>

#include "ScratchMemory.h"

class BoxIndex {
 public:
  struct Box {
    double minX, minY, maxX, maxY;
    uint32_t id;
  };

  // The boxes are read in the index's order into its own lists.
  void Build(const std::vector<Box>& boxes);
  // The boxes kept in the order given, which must already keep near boxes together (the
  // edges of one contour along it): no sort, where the index is made for a few queries.
  void BuildInGivenOrder(const Box* boxes, size_t count);
  // Boxes in runs that each keep near boxes together (consecutive edges of one contour;
  // run r from runStart[r] to runStart[r + 1]): the runs in the index's order of their
  // own boxes, each run's boxes in their order, so that the sort is of one item per run
  // rather than one per box.
  void BuildByRuns(const std::vector<Box>& boxes, const std::vector<uint32_t>& runStart);
  bool Empty() const { return mBoxes.empty(); }
  // Whether any box meets [minX, maxX] x [minY, maxY] (closed).
  bool Meets(double minX, double minY, double maxX, double maxY) const {
    bool meets = false;
    Query(minX, minY, maxX, maxY, [&](uint32_t) { return !(meets = true); });
    return meets;
  }

  // The boxes that meet one region, gathered once to answer whether any meets a box
  // inside it, as for the edges of one contour inside its box: asked of these few rather
  // than of the whole index. (Boxes reaching out of the region, or a region met by many
  // boxes, are asked of the index.)
  class Nearby {
   public:
    void Gather(const BoxIndex& index, double minX, double minY, double maxX, double maxY);
    bool Empty() const { return !mMany && mBoxes.empty(); }
    // Whether any box of the index meets [minX, maxX] x [minY, maxY] (closed). (Inline:
    // asked at every edge.)
    // (The box that met the last edge is asked first: the next edge along a contour mostly
    // meets it too.)
    bool Meets(double minX, double minY, double maxX, double maxY) {
      if (mMany || minX < mMinX || maxX > mMaxX || minY < mMinY || maxY > mMaxY)
        return mIndex->Meets(minX, minY, maxX, maxY);
      auto meets = [&](const Box& b) { return b.minX <= maxX && b.maxX >= minX && b.minY <= maxY && b.maxY >= minY; };
      if (mLastMet < mBoxes.size() && meets(mBoxes[mLastMet])) return true;
      for (size_t i = 0; i < mBoxes.size(); ++i) {
        if (!meets(mBoxes[i])) continue;
        mLastMet = i;
        return true;
      }
      return false;
    }

   private:
    // The most boxes asked one by one (a contour in a crowd meets dozens of regions, and
    // the index's walk costs as much as a few dozen box tests).
    static constexpr size_t kMost = 64;
    const BoxIndex* mIndex = nullptr;
    double mMinX = 0, mMinY = 0, mMaxX = 0, mMaxY = 0;
    bool mMany = false;
    std::vector<Box> mBoxes;
    size_t mLastMet = 0;  // in mBoxes
  };

  // Calls visit(id) for every box that meets [minX, maxX] x [minY, maxY] (closed), until
  // visit answers false when it answers at all.
  template <typename Visit>
  void Query(double minX, double minY, double maxX, double maxY, Visit&& visit) const {
    QueryBoxes(minX, minY, maxX, maxY, [&](const Box& b) { return visit(b.id); });
  }

 private:
  // The same, with each box that meets it handed to visit whole.
  template <typename Visit>
  void QueryBoxes(double minX, double minY, double maxX, double maxY, Visit&& visit) const {
    if (mNodes.empty()) return;
    uint32_t stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& node = mNodes[stack[--top]];
      if (node.minX > maxX || node.maxX < minX || node.minY > maxY || node.maxY < minY) continue;
      if (node.count > 0) {
        for (uint32_t i = node.first; i < node.first + node.count; ++i) {
          const Box& b = mBoxes[i];
          if (!(b.minX <= maxX && b.maxX >= minX && b.minY <= maxY && b.maxY >= minY)) continue;
          if constexpr (std::is_same_v<decltype(visit(b)), bool>) {
            if (!visit(b)) return;
          } else {
            visit(b);
          }
        }
      } else {
        stack[top++] = node.first;
        stack[top++] = node.first + 1;
      }
    }
  }

  struct Node {
    double minX, minY, maxX, maxY;
    uint32_t first;  // leaf: first box; inner node: first of its two children
    uint32_t count;  // boxes of a leaf; 0 for an inner node
  };
  using KeyedItem = std::pair<uint64_t, uint32_t>;
  // The boxes by the position of their centres along the curve the index follows.
  static std::pmr::vector<KeyedItem> Order(const std::vector<Box>& boxes);
  void BuildNodes();
  void BuildNode(uint32_t slot, uint32_t begin, uint32_t end, int depth);

  // In the thread's scratch memory: an index is made over the edges of every path that
  // is nested or swept, and freshly allocated its lists would cost a page fault for
  // every page of them each time.
  std::pmr::vector<Box> mBoxes{&ScratchMemory::OfThread()};
  std::pmr::vector<Node> mNodes{&ScratchMemory::OfThread()};
};
