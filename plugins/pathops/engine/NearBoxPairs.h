// The pairs among many boxes (the edges of a weld) that lie within a reach of each other,
// for the contact search. The boxes, ordered once by their left x, are dealt into bands
// across y; in each band every box is paired with those after it whose left x lies within
// its reach, so that a box meets only the few boxes beside it in both x and y (one order
// by x alone pairs each with every box in its stretch of x, most of them far off in y).
// A pair is listed in one band only: the one holding the higher of its two lower sides,
// which both boxes, grown upwards by the reach, span.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <utility>
#include <vector>

namespace near_box_pairs {

// Bands at least this many boxes' mean heights tall, so that few boxes span two; and no
// more than one for this many boxes, so that the bands' set-up stays a small share.
inline constexpr double kBandHeightsOfBoxes = 4;
inline constexpr size_t kBoxesPerBand = 16;
inline constexpr size_t kMostBands = 4096;

// The band of each y: monotone, so that a value two boxes share falls in a band both span.
class Bands {
 public:
  Bands(double lowest, double highest, size_t count)
      : mLowest(lowest),
        mScale(count > 1 ? static_cast<double>(count) / (highest - lowest) : 0),
        mLast(static_cast<double>(count - 1)),
        mCount(count) {}
  uint32_t Of(double y) const {
    const double at = (y - mLowest) * mScale;
    return static_cast<uint32_t>(at < mLast ? at : mLast);
  }
  size_t Count() const { return mCount; }

 private:
  double mLowest, mScale, mLast;
  size_t mCount;
};

// Buckets of up to this many items are put in order in place, larger ones by the sort.
inline constexpr size_t kMostOrderedInPlace = 8;

}  // namespace near_box_pairs

// The positions 0..n-1 in the order of their keys, equal keys in the order of their
// positions (as a stable sort gives them): dealt into one bucket per key by value, each
// bucket then put in order. (A comparison sort of a weld's edges cost several times the
// pairing that follows.) False, with nothing ordered, where a key is not a finite number.
template <typename Allocator>
bool OrderByKey(const std::vector<double, Allocator>& keys, std::pmr::vector<uint32_t>& order) {
  const size_t n = keys.size();
  order.clear();
  if (n >= UINT32_MAX) return false;
  double notFinite = 0, lowest = HUGE_VAL, highest = -HUGE_VAL;
  for (const double key : keys) {
    notFinite += key - key;
    lowest = std::min(lowest, key), highest = std::max(highest, key);
  }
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

// Lists in `pairs` every (i, j), i < j, whose boxes lie within `reach` of each other
// (closed: [leftX, rightX] x [lowY, highY] grown by reach meets the other), each pair
// once. `boxes` must be in the order of their leftX; each item has leftX, rightX, lowY and
// highY. Answers the work done (boxes dealt and pairs looked at), or 0 with nothing listed
// when that would pass `budget` or a bound is not a finite number: then another way must
// find the pairs.
template <typename Item, typename Allocator>
size_t ListNearBoxPairs(const std::vector<Item, Allocator>& boxes, double reach, size_t budget,
                        std::pmr::vector<std::pair<uint32_t, uint32_t>>& pairs) {
  using near_box_pairs::Bands;
  pairs.clear();
  const size_t n = boxes.size();
  if (n == 0 || n >= UINT32_MAX / 2) return 0;
  // (A value less itself is 0 when finite, else not a number, which the sum keeps.)
  double notFinite = reach - reach, lowest = HUGE_VAL, highest = -HUGE_VAL, heights = 0;
  for (const Item& b : boxes) {
    notFinite += (b.leftX - b.leftX) + (b.rightX - b.rightX) + (b.lowY - b.lowY) + (b.highY - b.highY);
    lowest = std::min(lowest, b.lowY), highest = std::max(highest, b.highY + reach);
    heights += b.highY + reach - b.lowY;
  }
  if (!(notFinite == 0) || !std::isfinite(highest - lowest) || !std::isfinite(heights)) return 0;
  const double range = highest - lowest;
  const double bandHeight =
      std::max(near_box_pairs::kBandHeightsOfBoxes * heights / static_cast<double>(n),
               range / static_cast<double>(std::max<size_t>(1, n / near_box_pairs::kBoxesPerBand)));
  const size_t count =
      bandHeight > 0 ? static_cast<size_t>(std::min<double>(near_box_pairs::kMostBands, std::ceil(range / bandHeight)))
                     : 1;
  const Bands bands(lowest, highest, std::max<size_t>(count, 1));
  // Each box's first and last band, then where each band's boxes begin.
  std::pmr::vector<std::pair<uint32_t, uint32_t>> spanned(n, pairs.get_allocator());
  std::pmr::vector<uint32_t> start(bands.Count() + 1, 0, pairs.get_allocator());
  size_t work = 0;
  for (size_t i = 0; i < n; ++i) {
    spanned[i] = {bands.Of(boxes[i].lowY), bands.Of(boxes[i].highY + reach)};
    for (uint32_t band = spanned[i].first; band <= spanned[i].second; ++band) ++start[band + 1];
    work += spanned[i].second - spanned[i].first + 1;
  }
  if (work > budget) return 0;
  for (size_t band = 0; band < bands.Count(); ++band) start[band + 1] += start[band];
  // Dealt in the boxes' order: each band's list is in the order of leftX.
  std::pmr::vector<uint32_t> members(work, 0, pairs.get_allocator());
  {
    std::pmr::vector<uint32_t> next(start.begin(), start.end() - 1, pairs.get_allocator());
    for (uint32_t i = 0; i < n; ++i)
      for (uint32_t band = spanned[i].first; band <= spanned[i].second; ++band) members[next[band]++] = i;
  }
  pairs.reserve(4 * n);
  const bool oneBand = bands.Count() == 1;
  for (uint32_t band = 0; band < bands.Count(); ++band) {
    const uint32_t end = start[band + 1];
    for (uint32_t k = start[band]; k < end; ++k) {
      const uint32_t i = members[k];
      const Item& a = boxes[i];
      const double reachX = a.rightX + reach, lowY = a.lowY - reach, highY = a.highY + reach;
      uint32_t l = k + 1;
      for (; l < end && boxes[members[l]].leftX <= reachX; ++l) {
        const Item& b = boxes[members[l]];
        if (b.lowY > highY || b.highY < lowY) continue;
        if (!oneBand && bands.Of(std::max(a.lowY, b.lowY)) != band) continue;
        pairs.push_back({i, members[l]});
      }
      work += l - k;
    }
    if (work > budget) {
      pairs.clear();
      return 0;
    }
  }
  return work;
}
