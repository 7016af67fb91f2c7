// Orders by place (x, then y), and orientation, for records that stand for vertices. A place is copied
// beside the record that is sorted by it: sorting then reads the records side by side
// instead of following a pointer to a vertex at every comparison, which on large paths
// costs more than the comparison itself.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ExactPredicates.h"
#include "PathEngineRecords.h"

struct Place {
  double x, y;

  static Place Of(const ClipVertex& v) { return {v.x, v.y}; }
  bool operator<(const Place& o) const { return x < o.x || (x == o.x && y < o.y); }
  bool operator==(const Place& o) const { return x == o.x && y == o.y; }
};

inline int Orient2D(const Place& a, const Place& b, const Place& c) { return Orient2D(a.x, a.y, b.x, b.y, c.x, c.y); }

// Counter-clockwise order of directions from a common point, starting at the positive
// x axis; exact.
inline bool AngleBefore(const Place& origin, const Place& a, const Place& b) {
  auto upper = [&](const Place& p) { return p.y > origin.y || (p.y == origin.y && p.x > origin.x); };
  const bool ua = upper(a), ub = upper(b);
  if (ua != ub) return ua;
  return Orient2D(origin, a, b) > 0;
}

// Sorts the items by the place of the vertex each stands for, items at one place in
// their own order (an index or a vertex's address), so that the order is total and does
// not depend on the sorting algorithm.
template <typename Item, typename VertexOf>
void SortByPlace(std::vector<Item>& items, VertexOf&& vertexOf) {
  struct Keyed {
    Place at;
    Item item;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(items.size());
  for (const Item& item : items) keyed.push_back({Place::Of(*vertexOf(item)), item});
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (!(a.at == b.at)) return a.at < b.at;
    return std::less<Item>()(a.item, b.item);
  });
  for (size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].item;
}

// Below this many items a plain sort costs no more than the buckets' set-up.
inline constexpr size_t kFewestForBuckets = 512;
// Buckets of up to this many items are put in order in place, larger ones by the plain
// sort.
inline constexpr size_t kMostSortedInPlace = 8;

// Lists the items `produce` hands out (to the sink it is given; every call hands out
// the same `count` items in the same order) into `sorted`, in the order `before`: an
// order in which no two distinct items are equivalent and whose first key is the x of
// each item's place, so that the result is the one std::sort gives, for such an order
// has one sorted sequence only. The items are dealt straight into their buckets by x (a
// bucket's number never decreases as x grows), then each bucket is sorted by `before`.
// The sweeps sort the ends of every edge of a large weld; there the comparisons (and
// their mispredicted branches) of a plain sort cost several times the dealing, and an
// unsorted copy of the list would cost its memory. Places that are not finite numbers
// have no bucket: then the plain sort decides as always. (The bucket table comes from
// where `sorted` takes its memory.) Where items come `sharing` to a place as a rule (the
// two ends of consecutive edges), there are that many times fewer buckets: a bucket
// per place, not per item, and no empty one to pass over for each item in a pair.
template <typename Item, typename Allocator, typename Produce, typename PlaceOf, typename Before>
void DealTotallyByX(std::vector<Item, Allocator>& sorted, size_t count, Produce&& produce, PlaceOf&& placeOf,
                    Before&& before, size_t sharing = 1) {
  using Numbers = std::vector<uint32_t, typename std::allocator_traits<Allocator>::template rebind_alloc<uint32_t>>;
  const size_t n = count;
  sorted.clear();
  auto plainSort = [&]() {
    sorted.reserve(n);
    produce([&](const Item& item) { sorted.push_back(item); });
    std::sort(sorted.begin(), sorted.end(), before);
  };
  if (n < kFewestForBuckets || n >= UINT32_MAX) return plainSort();
  // (A coordinate less itself is 0 when finite, else not a number, which the sum keeps:
  // one test for the whole list instead of a branch per item.)
  double notFinite = 0;
  double minX = HUGE_VAL, maxX = -HUGE_VAL;
  produce([&](const Item& item) {
    const Place at = placeOf(item);
    notFinite += (at.x - at.x) + (at.y - at.y);
    minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
  });
  if (!(notFinite == 0)) return plainSort();
  const double width = maxX - minX;
  const size_t buckets = std::max<size_t>(n / sharing, 1);
  const double scale = static_cast<double>(buckets) / width;
  if (!std::isfinite(width) || !std::isfinite(scale)) return plainSort();
  // (Subtraction and scaling never reverse two numbers' order, nor does the cut to an
  // integer: a smaller x never gets a larger bucket.)
  auto bucketOf = [&](const Item& item) {
    const double at = (placeOf(item).x - minX) * scale;
    return static_cast<uint32_t>(std::min(at, static_cast<double>(buckets - 1)));
  };
  // First the size of each bucket, then where it starts; dealing moves each start to
  // its bucket's end, which is where the next bucket starts.
  // (Each item's bucket is kept from the counting for the dealing.)
  Numbers start(buckets + 1, 0, sorted.get_allocator());
  Numbers bucketOfItem(n, 0, sorted.get_allocator());
  size_t counted = 0;
  produce([&](const Item& item) {
    const uint32_t bucket = bucketOf(item);
    bucketOfItem[counted++] = bucket;
    ++start[bucket + 1];
  });
  for (size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
  sorted.resize(n);
  size_t dealt = 0;
  produce([&](const Item& item) { sorted[start[bucketOfItem[dealt++]]++] = item; });
  // Most buckets hold one item or none; a few items are put in order in place, where a
  // call of the plain sort would cost more than the sorting.
  for (size_t b = 0; b < buckets; ++b) {
    const uint32_t first = b == 0 ? 0 : start[b - 1];
    const uint32_t count = start[b] - first;
    if (count <= 1) continue;
    const auto begin = sorted.begin() + first, end = sorted.begin() + start[b];
    if (count > kMostSortedInPlace) {
      std::sort(begin, end, before);
      continue;
    }
    for (auto i = begin + 1; i != end; ++i) {
      Item item = *i;
      auto j = i;
      for (; j != begin && before(item, *(j - 1)); --j) *j = *(j - 1);
      *j = item;
    }
  }
}

// Sorts items by `before`, an order of the kind DealTotallyByX asks for, with its result.
template <typename Item, typename Allocator, typename PlaceOf, typename Before>
void SortTotallyByX(std::vector<Item, Allocator>& items, PlaceOf&& placeOf, Before&& before) {
  if (items.size() < kFewestForBuckets) return std::sort(items.begin(), items.end(), before);
  std::vector<Item, Allocator> sorted(items.get_allocator());
  DealTotallyByX(
      sorted, items.size(),
      [&](auto&& sink) {
        for (const Item& item : items) sink(item);
      },
      placeOf, before);
  items.swap(sorted);
}

// Keys, each with an x that is a finite number between minX and maxX, sorted by
// `before` (whose first key is that x, and in which no two keys are equivalent) into a
// new list. Large lists are dealt into buckets by x (a bucket's number never decreases
// as x grows), the few large buckets sorted, and then one pass of insertion puts each
// key in its place: no key passes one of an earlier bucket, so each moves only within
// its own bucket, and where most buckets hold a key or none, a branch per bucket on its
// size (half of them mispredicted) costs more than that pass. (The buckets' sizes are
// looked at again only where one is large.)
template <typename Keyed, typename Allocator, typename Before>
std::vector<Keyed, Allocator> SortKeysByX(const std::vector<Keyed, Allocator>& keys, double minX, double maxX,
                                          Before&& before) {
  const size_t n = keys.size();
  std::vector<Keyed, Allocator> sorted(keys.get_allocator());
  const double width = maxX - minX;
  const double scale = static_cast<double>(n) / width;
  if (n < kFewestForBuckets || n >= UINT32_MAX || !std::isfinite(width) || !std::isfinite(scale)) {
    sorted = keys;
    std::sort(sorted.begin(), sorted.end(), before);
    return sorted;
  }
  using Numbers = std::vector<uint32_t, typename std::allocator_traits<Allocator>::template rebind_alloc<uint32_t>>;
  // (Subtraction and scaling never reverse two numbers' order, nor does the cut to an
  // integer.)
  const double lastBucket = static_cast<double>(n - 1);
  Numbers start(n + 1, 0, keys.get_allocator());
  Numbers bucketOf(n, 0, keys.get_allocator());
  uint32_t largest = 0;  // bucket
  for (size_t i = 0; i < n; ++i) {
    const uint32_t bucket = static_cast<uint32_t>(std::min((keys[i].x - minX) * scale, lastBucket));
    bucketOf[i] = bucket;
    largest = std::max(largest, ++start[bucket + 1]);
  }
  for (size_t b = 0; b < n; ++b) start[b + 1] += start[b];
  // Dealing moves each start to its bucket's end, which is where the next bucket starts.
  sorted.resize(n);
  for (size_t i = 0; i < n; ++i) sorted[start[bucketOf[i]]++] = keys[i];
  if (largest > kMostSortedInPlace)
    for (size_t b = 0, first = 0; b < n; first = start[b], ++b)
      if (start[b] - first > kMostSortedInPlace) std::sort(sorted.begin() + first, sorted.begin() + start[b], before);
  for (size_t i = 1; i < n; ++i) {
    if (!before(sorted[i], sorted[i - 1])) continue;
    const Keyed key = sorted[i];
    size_t j = i;
    for (; j > 0 && before(key, sorted[j - 1]); --j) sorted[j] = sorted[j - 1];
    sorted[j] = key;
  }
  return sorted;
}

// The order std::sort gives items by two places each (`placesAt(i)` answers the pair of
// the item at position i: by the first, then the second), as the positions of the `n`
// items in that order, into `order`; where items with the same two places may differ
// otherwise, which of them comes first is std::sort's choice, and it is kept. What is
// sorted is each item's first x with its position (large lists dealt into buckets by x,
// small ones by the plain sort), the places asked for only where two x are equal:
// records of a few bytes that stay in the cache, so that a caller can make its items
// in their order rather than make them and then move them. With the position last the
// order is total; when no two items share both places, that is the only sorted order.
// Else std::sort runs on the positions, each with the rank of its places among those
// sorted: it compares ranks as it would compare the items, so it takes every step it
// takes on the items, and their choices among equals with them, on records of a few
// bytes. Answers whether any two items share both places. (Fewer than 2^32 items.)
template <typename PlacesAt, typename Allocator>
bool OrderByTwoPlaces(size_t n, PlacesAt&& placesAt, std::vector<uint32_t, Allocator>& order) {
  order.resize(n);
  struct Keyed {
    double x;  // of the first place
    uint32_t position;
  };
  using KeyedAllocator = typename std::allocator_traits<Allocator>::template rebind_alloc<Keyed>;
  std::vector<Keyed, KeyedAllocator> keys(n, Keyed{0, 0}, order.get_allocator());
  // (A coordinate less itself is 0 when finite, else not a number, which the sum keeps.)
  double notFinite = 0;
  double minX = HUGE_VAL, maxX = -HUGE_VAL;
  for (size_t i = 0; i < n; ++i) {
    const Place first = placesAt(i).first;
    notFinite += (first.x - first.x) + (first.y - first.y);
    minX = std::min(minX, first.x), maxX = std::max(maxX, first.x);
    keys[i] = {first.x, static_cast<uint32_t>(i)};
  }
  auto placesBefore = [&](uint32_t a, uint32_t b) {
    const auto [aFirst, aSecond] = placesAt(a);
    const auto [bFirst, bSecond] = placesAt(b);
    if (!(aFirst == bFirst)) return aFirst < bFirst;
    return aSecond < bSecond;
  };
  if (!(notFinite == 0)) {
    // Places that are not numbers order nothing: the plain sort decides as always.
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), placesBefore);
    for (size_t i = 1; i < n; ++i)
      if (!placesBefore(order[i - 1], order[i])) return true;
    return false;
  }
  // At equal x (-0 and 0 are equal too) the places decide, then the positions.
  auto before = [&](const Keyed& a, const Keyed& b) {
    if (a.x != b.x) return a.x < b.x;
    const auto [aFirst, aSecond] = placesAt(a.position);
    const auto [bFirst, bSecond] = placesAt(b.position);
    if (aFirst.y != bFirst.y) return aFirst.y < bFirst.y;
    if (!(aSecond == bSecond)) return aSecond < bSecond;
    return a.position < b.position;
  };
  const std::vector<Keyed, KeyedAllocator> sortedKeys = SortKeysByX(keys, minX, maxX, before);
  auto same = [&](const Keyed& a, const Keyed& b) {
    if (a.x != b.x) return false;
    const auto [aFirst, aSecond] = placesAt(a.position);
    const auto [bFirst, bSecond] = placesAt(b.position);
    return aFirst.y == bFirst.y && aSecond == bSecond;
  };
  // Items that share both places lie side by side in the sorted list.
  bool repeated = false;
  for (size_t k = 0; k < n; ++k) {
    order[k] = sortedKeys[k].position;
    if (k > 0 && same(sortedKeys[k - 1], sortedKeys[k])) {
      repeated = true;
      break;
    }
  }
  if (!repeated) return false;
  struct Ranked {
    uint32_t rank, position;
  };
  using RankedAllocator = typename std::allocator_traits<Allocator>::template rebind_alloc<Ranked>;
  std::vector<Ranked, RankedAllocator> ranked(n, Ranked{0, 0}, order.get_allocator());
  uint32_t rank = 0;
  for (size_t k = 0; k < n; ++k) {
    if (k > 0 && !same(sortedKeys[k - 1], sortedKeys[k])) ++rank;
    ranked[sortedKeys[k].position] = {rank, sortedKeys[k].position};
  }
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
  for (size_t i = 0; i < n; ++i) order[i] = ranked[i].position;
  return true;
}
