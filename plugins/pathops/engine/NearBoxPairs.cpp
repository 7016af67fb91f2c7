// The banded pairing of boxes and the order of keys it reads them in (NearBoxPairs.h).
// (Apart from the contact search's own file: templates there made the compiler inline
// less of that file's other steps.)
#include "NearBoxPairs.h"

#include <algorithm>
#include <cmath>

bool OrderByKey(const std::pmr::vector<double>& keys, std::pmr::vector<uint32_t>& order) {
  double lowest = HUGE_VAL, highest = -HUGE_VAL;
  for (const double key : keys) lowest = std::min(lowest, key), highest = std::max(highest, key);
  return OrderByKey(keys, lowest, highest, order);
}

bool OrderByKey(const std::pmr::vector<double>& keys, double lowest, double highest,
                std::pmr::vector<uint32_t>& order) {
  const size_t n = keys.size();
  order.clear();
  if (n >= UINT32_MAX) return false;
  double notFinite = 0;
  for (const double key : keys) notFinite += key - key;
  if (!(notFinite == 0)) return false;
  order.resize(n);
  if (n == 0) return true;
  const double scale = highest > lowest ? static_cast<double>(n) / (highest - lowest) : 0;
  if (!std::isfinite(scale)) return false;
  const double last = static_cast<double>(n - 1);
  // (Subtraction and scaling never reverse two keys' order, nor does the cut to an
  // integer: a larger key never gets a smaller bucket.)
  auto bucketOf = [&](double key) {
    const double at = (key - lowest) * scale;
    return static_cast<uint32_t>(at < last ? at : last);
  };
  std::pmr::vector<uint32_t> start(n + 1, 0, order.get_allocator());
  for (const double key : keys) ++start[bucketOf(key) + 1];
  for (size_t b = 0; b < n; ++b) start[b + 1] += start[b];
  {
    std::pmr::vector<uint32_t> next(start.begin(), start.end() - 1, order.get_allocator());
    for (uint32_t i = 0; i < n; ++i) order[next[bucketOf(keys[i])]++] = i;
  }
  auto before = [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; };
  for (size_t b = 0; b < n; ++b) {
    const auto first = order.begin() + start[b], end = order.begin() + start[b + 1];
    if (end - first <= 1) continue;
    if (end - first > static_cast<std::ptrdiff_t>(near_box_pairs::kMostOrderedInPlace)) {
      std::stable_sort(first, end, before);
      continue;
    }
    for (auto i = first + 1; i != end; ++i) {
      const uint32_t item = *i;
      auto j = i;
      for (; j != first && before(item, *(j - 1)); --j) *j = *(j - 1);
      *j = item;
    }
  }
  return true;
}

namespace {

// Room for `count` items of a trivial type from `resource`, left unwritten (a vector
// would fill it with zeros first, each slot then written again).
template <typename T>
class Unfilled {
 public:
  Unfilled(std::pmr::memory_resource* resource, size_t count)
      : mResource(resource),
        mCount(count),
        mItems(static_cast<T*>(resource->allocate(count * sizeof(T), alignof(T)))) {}
  Unfilled(const Unfilled&) = delete;
  Unfilled& operator=(const Unfilled&) = delete;
  ~Unfilled() { mResource->deallocate(mItems, mCount * sizeof(T), alignof(T)); }
  T& operator[](size_t k) { return mItems[k]; }

 private:
  std::pmr::memory_resource* mResource;
  size_t mCount;
  T* mItems;
};

struct SpannedBands {
  uint32_t first, last;
};

}  // namespace

size_t ListNearBoxPairs(const std::pmr::vector<NearBox>& boxes, double reach, size_t budget,
                        std::pmr::vector<NearPair>& pairs) {
  using near_box_pairs::Bands;
  pairs.clear();
  const size_t n = boxes.size();
  if (n == 0 || n >= UINT32_MAX / 2) return 0;
  // (A value less itself is 0 when finite, else not a number, which the sum keeps.)
  double notFinite = reach - reach, lowest = HUGE_VAL, highest = -HUGE_VAL, heights = 0;
  for (const NearBox& b : boxes) {
    notFinite += (b.leftX - b.leftX) + (b.rightX - b.rightX) + (b.lowY - b.lowY) + (b.highY - b.highY);
    lowest = std::min(lowest, b.lowY), highest = std::max(highest, b.highY + reach);
    heights += b.highY + reach - b.lowY;
  }
  if (!(notFinite == 0) || !std::isfinite(highest - lowest) || !std::isfinite(heights)) return 0;
  const double range = highest - lowest;
  const double bandHeight = near_box_pairs::BandHeight(heights, n, range);
  const size_t count =
      bandHeight > 0 ? static_cast<size_t>(std::min<double>(near_box_pairs::kMostBands, std::ceil(range / bandHeight)))
                     : 1;
  const Bands bands(lowest, highest, std::max<size_t>(count, 1));
  std::pmr::memory_resource* const resource = pairs.get_allocator().resource();
  // Each box's first and last band, then where each band's boxes begin.
  Unfilled<SpannedBands> spanned(resource, n);
  std::pmr::vector<uint32_t> start(bands.Count() + 1, 0, pairs.get_allocator());
  size_t work = 0;
  // (Most boxes span one band or two: the first and the last are counted without a
  // branch on which, the few bands between in a loop that is mostly not entered.)
  for (size_t i = 0; i < n; ++i) {
    const uint32_t first = bands.Of(boxes[i].lowY), last = bands.Of(boxes[i].highY + reach);
    spanned[i] = {first, last};
    ++start[first + 1];
    for (uint32_t band = first + 1; band < last; ++band) ++start[band + 1];
    start[last + 1] += last != first;
    work += last - first + 1;
  }
  if (work > budget) return 0;
  size_t mostInBand = 0;
  for (size_t band = 0; band < bands.Count(); ++band) {
    mostInBand = std::max<size_t>(mostInBand, start[band + 1]);
    start[band + 1] += start[band];
  }
  // Dealt in the boxes' order: each band's list is in the order of leftX.
  // (One slot past the lists takes the write of a box's last band where that is its first.)
  Unfilled<uint32_t> members(resource, work + 1);
  {
    std::pmr::vector<uint32_t> next(start.begin(), start.end() - 1, pairs.get_allocator());
    for (uint32_t i = 0; i < n; ++i) {
      const auto [first, last] = spanned[i];
      members[next[first]++] = i;
      for (uint32_t band = first + 1; band < last; ++band) members[next[band]++] = i;
      const bool more = last != first;
      const uint32_t slots[2] = {static_cast<uint32_t>(work), next[last]};
      members[slots[more]] = i;
      next[last] += more;
    }
  }
  // Each candidate is written and kept by advancing the count or not: whether two boxes
  // in reach meet in y, and in which band, follows no pattern a branch could learn. A box
  // has no more candidates than the boxes after it in its band, so the room is asked for
  // once per box.
  pairs.resize(4 * n + mostInBand);
  NearPair* listed = pairs.data();
  NearPair* room = listed + pairs.size();
  const bool oneBand = bands.Count() == 1;
  for (uint32_t band = 0; band < bands.Count(); ++band) {
    const uint32_t end = start[band + 1];
    for (uint32_t k = start[band]; k < end; ++k) {
      if (static_cast<size_t>(room - listed) < end - k) {
        const size_t kept = listed - pairs.data();
        pairs.resize(std::max(2 * pairs.size(), kept + end - k));
        listed = pairs.data() + kept, room = pairs.data() + pairs.size();
      }
      const uint32_t i = members[k];
      const NearBox& a = boxes[i];
      const double reachX = a.rightX + reach, lowY = a.lowY - reach, highY = a.highY + reach;
      const uint32_t firstBand = spanned[i].first;
      uint32_t l = k + 1;
      for (; l < end && boxes[members[l]].leftX <= reachX; ++l) {
        const uint32_t j = members[l];
        const NearBox& b = boxes[j];
        // (The band of the higher lower side is the higher of the two boxes' first bands.)
        const bool keep =
            (b.lowY <= highY) & (b.highY >= lowY) & (oneBand | (std::max(firstBand, spanned[j].first) == band));
        *listed = {i, j};
        listed += keep;
      }
      work += l - k;
      // (Asked box by box: long boxes in one band pair with all the others.)
      if (work > budget) {
        pairs.clear();
        return 0;
      }
    }
  }
  pairs.resize(listed - pairs.data());
  return work;
}
