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

size_t ListNearBoxPairs(const std::pmr::vector<NearBox>& boxes, double reach, size_t budget,
                        std::pmr::vector<std::pair<uint32_t, uint32_t>>& pairs) {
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
      const NearBox& a = boxes[i];
      const double reachX = a.rightX + reach, lowY = a.lowY - reach, highY = a.highY + reach;
      uint32_t l = k + 1;
      for (; l < end && boxes[members[l]].leftX <= reachX; ++l) {
        const NearBox& b = boxes[members[l]];
        if (b.lowY > highY || b.highY < lowY) continue;
        // (The band of the higher lower side is the higher of the two boxes' first bands.)
        if (!oneBand && std::max(spanned[i].first, spanned[members[l]].first) != band) continue;
        pairs.push_back({i, members[l]});
      }
      work += l - k;
      // (Asked box by box: long boxes in one band pair with all the others.)
      if (work > budget) {
        pairs.clear();
        return 0;
      }
    }
  }
  return work;
}
