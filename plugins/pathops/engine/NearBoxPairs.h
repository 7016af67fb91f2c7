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

// The height of the bands over boxes of these summed heights (each grown by the reach)
// spanning `range` in y.
inline double BandHeight(double heights, size_t count, double range) {
  return std::max(kBandHeightsOfBoxes * heights / static_cast<double>(count),
                  range / static_cast<double>(std::max<size_t>(1, count / kBoxesPerBand)));
}

// Buckets of up to this many items are put in order in place, larger ones by the sort.
inline constexpr size_t kMostOrderedInPlace = 8;

}  // namespace near_box_pairs

// The positions 0..n-1 in the order of their keys, equal keys in the order of their
// positions (as a stable sort gives them): dealt into one bucket per key by value, each
// bucket then put in order. (A comparison sort of a weld's edges cost several times the
// pairing that follows.) False, with nothing ordered, where a key is not a finite number.
bool OrderByKey(const std::pmr::vector<double>& keys, std::pmr::vector<uint32_t>& order);
// The same, for a caller that knows the lowest and highest key already (as BoxSpread
// knows those of the left x).
bool OrderByKey(const std::pmr::vector<double>& keys, double lowest, double highest, std::pmr::vector<uint32_t>& order);

// The boxes' spread, added box by box, and from it a rough count of the work
// ListNearBoxPairs would do over them, as if they lay evenly over their extent: so that a
// layout it would refuse (long boxes across many others, as a dense star's edges) is told
// before the boxes are put in order. (The listing still stops at its budget.)
class BoxSpread {
 public:
  void Add(double leftX, double rightX, double lowY, double highY) {
    ++mCount;
    mLowestX = std::min(mLowestX, leftX), mHighestX = std::max(mHighestX, leftX);
    mLowest = std::min(mLowest, lowY), mHighest = std::max(mHighest, highY);
    mWidths += rightX - leftX, mHeights += highY - lowY;
  }
  // The lowest and highest left x added.
  double LowestLeftX() const { return mLowestX; }
  double HighestLeftX() const { return mHighestX; }
  // (Not a number where a bound is not one: no estimate then.)
  double EstimatedWork(double reach) const {
    if (mCount == 0) return 0;
    const double n = static_cast<double>(mCount);
    const double heights = mHeights + n * reach, range = mHighest + reach - mLowest;
    const double bandHeight = near_box_pairs::BandHeight(heights, mCount, range);
    const double bands = bandHeight > 0 ? std::clamp(std::ceil(range / bandHeight), 1.0, 4096.0) : 1.0;
    const double entries = std::min(n * bands, n + (bandHeight > 0 ? heights / bandHeight : 0));
    const double xRange = mHighestX - mLowestX;
    const double across = xRange > 0 ? std::min(1.0, (mWidths / n + reach) / xRange) : 1.0;
    return entries + entries * (entries / bands) * across;
  }

 private:
  size_t mCount = 0;
  double mLowestX = HUGE_VAL, mHighestX = -HUGE_VAL, mLowest = HUGE_VAL, mHighest = -HUGE_VAL;
  double mWidths = 0, mHeights = 0;
};

// A box as the listing reads it.
struct NearBox {
  double leftX, rightX, lowY, highY;
};

// A pair of boxes by their positions, i < j. (Made without a value, so that room for
// pairs is not filled before they are written.)
struct NearPair {
  NearPair() {}
  NearPair(uint32_t i, uint32_t j) : i(i), j(j) {}
  uint32_t i, j;
};

// Lists in `pairs` every (i, j), i < j, whose boxes lie within `reach` of each other
// (closed: [leftX, rightX] x [lowY, highY] grown by reach meets the other), each pair
// once. `boxes` must be in the order of their leftX; Answers the work done (boxes dealt and pairs looked at), or 0 with
// nothing listed when that would pass `budget` or a bound is not a finite number: then another way must find the pairs.
size_t ListNearBoxPairs(const std::pmr::vector<NearBox>& boxes, double reach, size_t budget,
                        std::pmr::vector<NearPair>& pairs);
