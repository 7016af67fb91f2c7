// Median splits along the wider extent of the box centres, a few boxes per leaf.
#include "BoxIndex.h"

#include <algorithm>
#include <cfloat>

namespace {
constexpr uint32_t kLeafSize = 6;
// The query stack holds at most two entries per level; splits stop well before it fills.
constexpr int kMaxDepth = 60;
}  // namespace

void BoxIndex::Build(std::vector<Box> boxes) {
  boxes_ = std::move(boxes);
  nodes_.clear();
  if (boxes_.empty()) return;
  nodes_.reserve(2 * (boxes_.size() / kLeafSize) + 2);
  nodes_.emplace_back();
  BuildNode(0, 0, static_cast<uint32_t>(boxes_.size()), 0);
}

void BoxIndex::BuildNode(uint32_t slot, uint32_t begin, uint32_t end, int depth) {
  Node node{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, begin, end - begin};
  double cMinX = DBL_MAX, cMinY = DBL_MAX, cMaxX = -DBL_MAX, cMaxY = -DBL_MAX;
  // Twice the centres: the order is what matters.
  auto centreX = [](const Box& b) { return b.minX + b.maxX; };
  auto centreY = [](const Box& b) { return b.minY + b.maxY; };
  for (uint32_t i = begin; i < end; ++i) {
    const Box& b = boxes_[i];
    node.minX = std::min(node.minX, b.minX), node.minY = std::min(node.minY, b.minY);
    node.maxX = std::max(node.maxX, b.maxX), node.maxY = std::max(node.maxY, b.maxY);
    cMinX = std::min(cMinX, centreX(b)), cMaxX = std::max(cMaxX, centreX(b));
    cMinY = std::min(cMinY, centreY(b)), cMaxY = std::max(cMaxY, centreY(b));
  }
  if (end - begin <= kLeafSize || depth >= kMaxDepth) {
    nodes_[slot] = node;
    return;
  }
  const bool alongX = cMaxX - cMinX >= cMaxY - cMinY;
  const uint32_t middle = begin + (end - begin) / 2;
  std::nth_element(boxes_.begin() + begin, boxes_.begin() + middle, boxes_.begin() + end,
                   [&](const Box& a, const Box& b) { return alongX ? centreX(a) < centreX(b) : centreY(a) < centreY(b); });
  const uint32_t children = static_cast<uint32_t>(nodes_.size());
  nodes_.emplace_back();
  nodes_.emplace_back();
  node.first = children;
  node.count = 0;
  nodes_[slot] = node;
  BuildNode(children, begin, middle, depth + 1);
  BuildNode(children + 1, middle, end, depth + 1);
}
