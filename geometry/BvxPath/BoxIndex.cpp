// Building the box tree: each node's items are cut in two halves by their lower edge along
// the longer side of the node's box, so boxes that lie next to each other share a subtree.
// A node's box is the least and greatest of its items' edges, taken exactly.
#include "BvxPath/BoxIndex.h"

#include <algorithm>
#include <limits>

#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

// Few enough that a leaf's boxes are compared faster than one more level is walked.
constexpr std::uint32_t leafItems = 8;

}  // namespace

BoxIndex::BoxIndex(const std::vector<Box>& boxes) : mBoxes(boxes) {
  if (boxes.size() >= std::numeric_limits<std::uint32_t>::max() / 2) {
    throw PreconditionError("too many boxes for a box index");
  }
  mOrder.reserve(boxes.size());
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    if (!boxes[k].hasNaN()) mOrder.push_back(static_cast<std::uint32_t>(k));
  }
  if (mOrder.empty()) return;
  mNodes.reserve(2 * (mOrder.size() / leafItems + 1));
  build(0, static_cast<std::uint32_t>(mOrder.size()), mBoxes);
}

std::uint32_t BoxIndex::build(std::uint32_t from, std::uint32_t to, const std::vector<Box>& boxes) {
  Box bounds = boxes[mOrder[from]];
  for (std::uint32_t k = from + 1; k < to; ++k) {
    const Box& box = boxes[mOrder[k]];
    bounds.minX = std::min(bounds.minX, box.minX);
    bounds.minY = std::min(bounds.minY, box.minY);
    bounds.maxX = std::max(bounds.maxX, box.maxX);
    bounds.maxY = std::max(bounds.maxY, box.maxY);
  }
  const auto at = static_cast<std::uint32_t>(mNodes.size());
  mNodes.push_back({bounds, from, to, true});
  if (to - from <= leafItems) return at;

  // An infinite side is the longer one; two infinite sides compare as equal, and x is taken.
  const bool alongX = !(bounds.maxY - bounds.minY > bounds.maxX - bounds.minX);
  const double Box::*key = alongX ? &Box::minX : &Box::minY;
  const std::uint32_t middle = from + (to - from) / 2;
  std::nth_element(
      mOrder.begin() + from, mOrder.begin() + middle, mOrder.begin() + to,
      [&boxes, key](std::uint32_t a, std::uint32_t b) { return boxes[a].*key < boxes[b].*key; });
  const std::uint32_t low = build(from, middle, boxes);
  const std::uint32_t high = build(middle, to, boxes);
  mNodes[at].first = low;
  mNodes[at].last = high;
  mNodes[at].leaf = false;
  return at;
}

}  // namespace bvx
