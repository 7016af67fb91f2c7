// The boxes in the order of their centres along a Z-order curve, halved level by level;
// a node's box is the union of its children's, so that building costs one sort.
#include "BoxIndex.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {
constexpr uint32_t kLeafSize = 6;
// The query stack holds at most two entries per level; splits stop well before it fills.
constexpr int kMaxDepth = 60;

// Spreads the low 32 bits of v to the even bits of the result.
uint64_t SpreadBits(uint64_t v) {
  v &= 0xffffffffu;
  v = (v | (v << 16)) & 0x0000ffff0000ffffull;
  v = (v | (v << 8)) & 0x00ff00ff00ff00ffull;
  v = (v | (v << 4)) & 0x0f0f0f0f0f0f0f0full;
  v = (v | (v << 2)) & 0x3333333333333333ull;
  v = (v | (v << 1)) & 0x5555555555555555ull;
  return v;
}

// Sorts pairs of a key and a number, given in increasing number, as a comparison sort of
// the pairs would: digit by digit of the key from the lowest, each pass dealing the pairs
// into place by the counts of its digit, so that pairs of equal key keep their order (a
// pass in which every key has the same digit is skipped). Few pairs are sorted by
// comparison, which costs less than the counts.
using KeyedItem = std::pair<uint64_t, uint32_t>;
constexpr int kDigitBits = 11;
constexpr int kDigits = (64 + kDigitBits - 1) / kDigitBits;
constexpr size_t kDigitValues = size_t{1} << kDigitBits;
constexpr size_t kFewestDealt = 1024;

void SortByKey(std::pmr::vector<KeyedItem>& items) {
  if (items.size() < kFewestDealt) {
    std::sort(items.begin(), items.end());
    return;
  }
  auto digit = [](uint64_t key, int d) { return static_cast<size_t>(key >> (d * kDigitBits)) & (kDigitValues - 1); };
  std::pmr::vector<uint32_t> counts(kDigits * kDigitValues, 0, items.get_allocator());
  for (const KeyedItem& item : items)
    for (int d = 0; d < kDigits; ++d) ++counts[d * kDigitValues + digit(item.first, d)];
  std::pmr::vector<KeyedItem> dealt(items.size(), items.get_allocator());
  for (int d = 0; d < kDigits; ++d) {
    uint32_t* count = &counts[d * kDigitValues];
    if (count[digit(items.front().first, d)] == items.size()) continue;
    uint32_t start = 0;
    for (size_t v = 0; v < kDigitValues; ++v) start += std::exchange(count[v], start);
    for (const KeyedItem& item : items) dealt[count[digit(item.first, d)]++] = item;
    items.swap(dealt);
  }
}
// The nodes BuildNode makes over this many boxes. Halving leaves at most two sizes of
// run on a level (n and n + 1 for some n), so the levels are counted rather than walked.
size_t NodeCount(uint32_t boxes) {
  size_t count = 0;
  uint32_t small = boxes;         // the smaller size of the level's runs
  size_t smalls = 1, larges = 0;  // runs of that size and of one more
  for (int depth = 0; smalls + larges > 0; ++depth) {
    count += smalls + larges;
    if (depth >= kMaxDepth) break;
    // A run of s boxes splits into s / 2 and s - s / 2; a run no longer than a leaf ends.
    size_t nextSmalls = 0, nextLarges = 0;
    const uint32_t half = small / 2;
    auto split = [&](uint32_t size, size_t runs) {
      if (runs == 0 || size <= kLeafSize) return;
      for (const uint32_t part : {size / 2, size - size / 2}) (part == half ? nextSmalls : nextLarges) += runs;
    };
    split(small, smalls);
    split(small + 1, larges);
    small = half;
    smalls = nextSmalls, larges = nextLarges;
  }
  return count;
}
}  // namespace

std::pmr::vector<KeyedItem> BoxIndex::Order(const std::vector<Box>& boxes) {
  // Twice the centres, placed on a grid of 2^32 cells a side over their extent.
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
  for (const Box& b : boxes) {
    minX = std::min(minX, b.minX + b.maxX), maxX = std::max(maxX, b.minX + b.maxX);
    minY = std::min(minY, b.minY + b.maxY), maxY = std::max(maxY, b.minY + b.maxY);
  }
  const double cells = 4294967295.0;
  const double scaleX = maxX > minX ? cells / (maxX - minX) : 0, scaleY = maxY > minY ? cells / (maxY - minY) : 0;
  auto cell = [cells](double offset, double scale) {
    const double c = offset * scale;
    return static_cast<uint64_t>(c >= 0 ? (c <= cells ? c : cells) : 0);  // NaN reads as 0
  };
  std::pmr::vector<KeyedItem> order(boxes.size(), &ScratchMemory::OfThread());
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    order[i] = {
        SpreadBits(cell(b.minX + b.maxX - minX, scaleX)) | SpreadBits(cell(b.minY + b.maxY - minY, scaleY)) << 1, i};
  }
  SortByKey(order);
  return order;
}

void BoxIndex::Build(const std::vector<Box>& boxes) {
  mBoxes.clear();
  mNodes.clear();
  if (boxes.empty()) return;
  const std::pmr::vector<KeyedItem> order = Order(boxes);
  mBoxes.reserve(boxes.size());
  for (const KeyedItem& item : order) mBoxes.push_back(boxes[item.second]);
  BuildNodes();
}

void BoxIndex::BuildInGivenOrder(const Box* boxes, size_t count) {
  mBoxes.assign(boxes, boxes + count);
  mNodes.clear();
  if (count > 0) BuildNodes();
}

void BoxIndex::BuildByRuns(const std::vector<Box>& boxes, const std::vector<uint32_t>& runStart) {
  mBoxes.clear();
  mNodes.clear();
  if (boxes.empty()) return;
  std::vector<Box> runs;
  runs.reserve(runStart.size());
  for (uint32_t r = 0; r + 1 < runStart.size(); ++r) {
    const uint32_t first = runStart[r], last = runStart[r + 1];
    if (first == last) continue;
    Box run = boxes[first];
    for (uint32_t i = first + 1; i < last; ++i) {
      const Box& b = boxes[i];
      run.minX = std::min(run.minX, b.minX), run.minY = std::min(run.minY, b.minY);
      run.maxX = std::max(run.maxX, b.maxX), run.maxY = std::max(run.maxY, b.maxY);
    }
    run.id = r;
    runs.push_back(run);
  }
  const std::pmr::vector<KeyedItem> order = Order(runs);
  mBoxes.reserve(boxes.size());
  for (const KeyedItem& item : order) {
    const uint32_t r = runs[item.second].id;
    mBoxes.insert(mBoxes.end(), boxes.begin() + runStart[r], boxes.begin() + runStart[r + 1]);
  }
  BuildNodes();
}

void BoxIndex::BuildNodes() {
  // Made at their number, so that the nodes are written once, in one block.
  mNodes.reserve(NodeCount(static_cast<uint32_t>(mBoxes.size())));
  mNodes.emplace_back();
  BuildNode(0, 0, static_cast<uint32_t>(mBoxes.size()), 0);
}

void BoxIndex::BuildNode(uint32_t slot, uint32_t begin, uint32_t end, int depth) {
  if (end - begin <= kLeafSize || depth >= kMaxDepth) {
    Node node{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, begin, end - begin};
    for (uint32_t i = begin; i < end; ++i) {
      const Box& b = mBoxes[i];
      node.minX = std::min(node.minX, b.minX), node.minY = std::min(node.minY, b.minY);
      node.maxX = std::max(node.maxX, b.maxX), node.maxY = std::max(node.maxY, b.maxY);
    }
    mNodes[slot] = node;
    return;
  }
  const uint32_t middle = begin + (end - begin) / 2;
  const uint32_t children = static_cast<uint32_t>(mNodes.size());
  mNodes.emplace_back();
  mNodes.emplace_back();
  BuildNode(children, begin, middle, depth + 1);
  BuildNode(children + 1, middle, end, depth + 1);
  const Node& a = mNodes[children];
  const Node& b = mNodes[children + 1];
  mNodes[slot] = Node{std::min(a.minX, b.minX),
                      std::min(a.minY, b.minY),
                      std::max(a.maxX, b.maxX),
                      std::max(a.maxY, b.maxY),
                      children,
                      0};
}

void BoxIndex::Nearby::Gather(const BoxIndex& index, double minX, double minY, double maxX, double maxY) {
  mIndex = &index;
  mMinX = minX, mMinY = minY, mMaxX = maxX, mMaxY = maxY;
  mBoxes.clear();
  index.QueryBoxes(minX, minY, maxX, maxY, [&](const Box& b) {
    mBoxes.push_back(b);
    return mBoxes.size() <= kMost;
  });
  mMany = mBoxes.size() > kMost;
}
