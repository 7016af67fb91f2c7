// The sweep of outline pieces: the items of one sweep (the pieces in its frame), the
// segment tree over their extents, and at each node the ladders of the pieces that span
// its slab and the searches on them.
#include "BvxPath/PieceSweep.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "BvxPath/BoxIndex.h"
#include "BvxPath/SegmentDistance.h"

namespace bvx {

namespace {

// Comparisons and searches the sweep may spend per piece and level of its tree before it
// gives up: a sweep of separate shapes spends a few, each piece compared with its
// neighbours on the ladders of the nodes above it.
constexpr std::size_t sweepWorkPerPieceLevel = 32;
// Pairs of paths the sweep may hold per piece, repeats included, before it gives up: paths
// lying on one another are near in far more pairs than their pieces, and are compared
// faster by their boxes.
constexpr std::size_t heldPairsPerPiece = 16;
constexpr std::size_t heldPairsAtLeast = std::size_t{1} << 16;
// Runs of uncrossed pieces one slab may hold: pieces that cross within a slab (outlines
// crossing each other or themselves there) start runs of their own, and each run is
// searched with the pieces of every other.
constexpr std::size_t mostLaddersPerSlab = 8;
// Ulps of the largest coordinate every comparison leaves to rounding: centre lines are
// evaluated and compared in plain floating point.
constexpr double sweepRoundingReach = 0x1p-44;

// A piece as one sweep sees it, in the sweep's frame. A flat piece is the band of half
// height `halfHeight` around its centre line, y = anchorY + slope · (x − anchorX), over its
// extent: it holds the disc swept along the segment, whose points lie at most
// radius · (1 + |slope|) above or below the line. A steep piece is its box, low to high.
struct SweepItem {
  double x0;
  double x1;
  double anchorX;
  double anchorY;
  double slope;
  double halfHeight;
  double low;
  double high;
  double magnitude;
  bool isBox;
  std::uint32_t piece;
  // The elementary intervals of the tree the extent covers.
  std::uint32_t first;
  std::uint32_t last;

  double centre(double x) const { return anchorY + slope * (x - anchorX); }
  double bandLow(double x) const { return isBox ? low : centre(x) - halfHeight; }
  double bandHigh(double x) const { return isBox ? high : centre(x) + halfHeight; }
};

// The piece in the frame, or none when it belongs to the other sweep: the sweep along x
// takes every piece, steep ones as boxes; the one along y takes the steep ones alone, as
// the flat pieces they are there.
std::optional<SweepItem> sweepItem(const OutlinePiece& piece, std::uint32_t index, bool alongY) {
  const bool steep = std::fabs(piece.b.y - piece.a.y) > std::fabs(piece.b.x - piece.a.x);
  if (alongY && !steep) return std::nullopt;
  Point a = alongY ? Point(piece.a.y, piece.a.x) : piece.a;
  Point b = alongY ? Point(piece.b.y, piece.b.x) : piece.b;
  if (b.x < a.x) std::swap(a, b);
  const double run = b.x - a.x;
  const double rise = b.y - a.y;
  const bool flat = alongY || !steep;
  const double r = piece.radius;
  SweepItem item{};
  item.x0 = a.x - r;
  item.x1 = b.x + r;
  item.magnitude = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)}) + r;
  item.piece = index;
  if (flat) {
    item.anchorX = a.x;
    item.anchorY = a.y;
    item.slope = run > 0 ? rise / run : 0;
    item.halfHeight = r * (1 + std::fabs(item.slope));
  } else {
    item.isBox = true;
    item.low = std::min(a.y, b.y) - r;
    item.high = std::max(a.y, b.y) + r;
  }
  return item;
}

// The pairs found by both sweeps, and what they spent.
class PairCollector {
 public:
  explicit PairCollector(std::span<const OutlinePiece> pieces) : mPieces(pieces) {
    const std::size_t count = std::max<std::size_t>(pieces.size(), 1);
    const auto levels = static_cast<std::size_t>(std::bit_width(4 * count));
    mWorkBudget = sweepWorkPerPieceLevel * count * levels;
    mMostHeld = std::max(heldPairsAtLeast, heldPairsPerPiece * count);
  }

  bool gaveUp() const { return mGaveUp; }
  void giveUp() { mGaveUp = true; }

  void charge(std::size_t work) {
    mWork += work;
    if (mWork > mWorkBudget) mGaveUp = true;
  }

  // Reports the pieces' paths when the pieces' discs may meet.
  void compare(const SweepItem& p, const SweepItem& q) {
    const OutlinePiece& a = mPieces[p.piece];
    const OutlinePiece& b = mPieces[q.piece];
    if (a.path == b.path) return;
    charge(1);
    const double reach = a.radius + b.radius + sweepRoundingReach * (p.magnitude + q.magnitude);
    if (segmentDistance(a.a, a.b, b.a, b.b) <= reach) hold(a.path, b.path);
  }

  // The pairs held, ascending, each once.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs() {
    compact();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> result;
    result.reserve(mHeld.size());
    for (const std::uint64_t key : mHeld) {
      result.emplace_back(static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key));
    }
    return result;
  }

 private:
  void hold(std::uint32_t i, std::uint32_t j) {
    if (j < i) std::swap(i, j);
    const std::uint64_t key = std::uint64_t{i} << 32 | j;
    // The same two paths are often found by consecutive comparisons.
    if (key == mLastHeld) return;
    mLastHeld = key;
    mHeld.push_back(key);
    // Repeats are dropped whenever the pairs held have doubled since the last time.
    if (mHeld.size() >= mNextCompaction) {
      compact();
      if (mHeld.size() > mMostHeld / 2) mGaveUp = true;
      mNextCompaction = std::max(heldPairsAtLeast, 2 * mHeld.size());
    }
  }

  void compact() {
    std::sort(mHeld.begin(), mHeld.end());
    mHeld.erase(std::unique(mHeld.begin(), mHeld.end()), mHeld.end());
  }

  std::span<const OutlinePiece> mPieces;
  std::vector<std::uint64_t> mHeld;
  std::uint64_t mLastHeld = std::numeric_limits<std::uint64_t>::max();
  std::size_t mWork = 0;
  std::size_t mWorkBudget = 0;
  std::size_t mMostHeld = 0;
  std::size_t mNextCompaction = heldPairsAtLeast;
  bool mGaveUp = false;
};

// Pieces that span a slab, bottom to top, whose centre lines do not cross within it: each
// lies on or above the one before at both ends of the slab. Every rung counts as the band
// of the ladder's largest half height, so that whatever meets a rung's band meets the
// band of every rung between it and the rung it started from.
struct Ladder {
  std::vector<std::uint32_t> rungs;
  double halfHeight = 0;
  double margin = 0;
};

class Sweep {
 public:
  Sweep(std::span<const OutlinePiece> pieces, bool alongY, PairCollector& collector)
      : mCollector(collector) {
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      if (const std::optional<SweepItem> item =
              sweepItem(pieces[k], static_cast<std::uint32_t>(k), alongY)) {
        mItems.push_back(*item);
      }
    }
    for (const SweepItem& item : mItems) {
      mEdges.push_back(item.x0);
      mEdges.push_back(item.x1);
    }
    std::sort(mEdges.begin(), mEdges.end());
    mEdges.erase(std::unique(mEdges.begin(), mEdges.end()), mEdges.end());
    // Elementary interval 2k is the edge k alone, 2k + 1 the open stretch after it.
    const auto elementary = [this](double x) {
      return static_cast<std::uint32_t>(
          2 * (std::lower_bound(mEdges.begin(), mEdges.end(), x) - mEdges.begin()));
    };
    for (SweepItem& item : mItems) {
      item.first = elementary(item.x0);
      item.last = elementary(item.x1);
    }
  }

  void run() {
    if (mItems.empty()) return;
    std::vector<std::uint32_t> all(mItems.size());
    for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<std::uint32_t>(k);
    visitNode(0, static_cast<std::uint32_t>(2 * mEdges.size() - 2), all);
  }

 private:
  // The node of elementary intervals first ... last, with the items whose extents reach
  // into it.
  void visitNode(std::uint32_t first, std::uint32_t last, const std::vector<std::uint32_t>& items) {
    if (mCollector.gaveUp()) return;
    const double slabLow = mEdges[first / 2];
    const double slabHigh = mEdges[(last + 1) / 2];
    std::vector<std::uint32_t> spanningLines;
    std::vector<std::uint32_t> spanningBoxes;
    std::vector<std::uint32_t> partial;
    for (const std::uint32_t k : items) {
      const SweepItem& item = mItems[k];
      if (item.first <= first && item.last >= last) {
        (item.isBox ? spanningBoxes : spanningLines).push_back(k);
      } else {
        partial.push_back(k);
      }
    }
    const std::vector<Ladder> ladders = layLadders(spanningLines, slabLow, slabHigh);
    if (mCollector.gaveUp()) return;
    std::optional<BoxIndex> boxes;
    if (!spanningBoxes.empty()) {
      std::vector<BoxIndex::Box> edges;
      edges.reserve(spanningBoxes.size());
      for (const std::uint32_t k : spanningBoxes) {
        edges.push_back({slabLow, mItems[k].low, slabHigh, mItems[k].high});
      }
      boxes.emplace(edges);
    }

    for (std::size_t l = 0; l < ladders.size(); ++l) {
      searchWithin(ladders[l], slabLow, slabHigh);
      for (std::size_t m = l + 1; m < ladders.size(); ++m) {
        for (const std::uint32_t k : ladders[l].rungs) {
          searchLadder(ladders[m], mItems[k], slabLow, slabHigh);
        }
      }
      if (boxes) {
        for (const std::uint32_t k : ladders[l].rungs) {
          searchBoxes(*boxes, spanningBoxes, mItems[k], slabLow, slabHigh);
        }
      }
    }
    for (const std::uint32_t k : partial) {
      const SweepItem& item = mItems[k];
      const double from = std::max(item.x0, slabLow);
      const double to = std::min(item.x1, slabHigh);
      for (const Ladder& ladder : ladders) searchLadder(ladder, item, from, to);
      if (boxes && !item.isBox) searchBoxes(*boxes, spanningBoxes, item, from, to);
    }
    if (first == last || mCollector.gaveUp()) return;

    const std::uint32_t middle = first + (last - first) / 2;
    std::vector<std::uint32_t> lower;
    std::vector<std::uint32_t> upper;
    for (const std::uint32_t k : partial) {
      if (mItems[k].first <= middle) lower.push_back(k);
      if (mItems[k].last > middle) upper.push_back(k);
    }
    visitNode(first, middle, lower);
    visitNode(middle + 1, last, upper);
  }

  // The fewest ladders that hold the lines: sorted by their height at the slab's low end,
  // each goes on the ladder whose top is the highest at or below it at the high end.
  std::vector<Ladder> layLadders(const std::vector<std::uint32_t>& lines, double slabLow,
                                 double slabHigh) {
    struct Placed {
      double atLow;
      double atHigh;
      std::uint32_t item;
    };
    std::vector<Placed> placed;
    placed.reserve(lines.size());
    for (const std::uint32_t k : lines) {
      placed.push_back({mItems[k].centre(slabLow), mItems[k].centre(slabHigh), k});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& p, const Placed& q) {
      if (p.atLow != q.atLow) return p.atLow < q.atLow;
      if (p.atHigh != q.atHigh) return p.atHigh < q.atHigh;
      return p.item < q.item;
    });
    mCollector.charge(placed.size());

    std::vector<Ladder> ladders;
    // Each ladder's top at the slab's high end, ascending, with the ladder.
    std::vector<std::pair<double, std::size_t>> tops;
    for (const Placed& p : placed) {
      auto above = std::upper_bound(tops.begin(), tops.end(), p.atHigh,
                                    [](double height, const std::pair<double, std::size_t>& top) {
                                      return height < top.first;
                                    });
      if (above == tops.begin()) {
        if (ladders.size() == mostLaddersPerSlab) {
          mCollector.giveUp();
          return {};
        }
        tops.insert(tops.begin(), {p.atHigh, ladders.size()});
        ladders.emplace_back();
        ladders.back().rungs.push_back(p.item);
      } else {
        --above;
        above->first = p.atHigh;
        ladders[above->second].rungs.push_back(p.item);
      }
    }
    const double slabMagnitude = std::max(std::fabs(slabLow), std::fabs(slabHigh));
    for (Ladder& ladder : ladders) {
      double magnitude = slabMagnitude;
      for (const std::uint32_t k : ladder.rungs) {
        ladder.halfHeight = std::max(ladder.halfHeight, mItems[k].halfHeight);
        magnitude = std::max(magnitude, mItems[k].magnitude);
      }
      ladder.margin = sweepRoundingReach * magnitude;
    }
    return ladders;
  }

  // Every pair of rungs whose ladder bands meet, each rung with those above it up to the
  // first whose band stays clear of its own.
  void searchWithin(const Ladder& ladder, double slabLow, double slabHigh) {
    const double gap = 2 * ladder.halfHeight + ladder.margin;
    for (std::size_t k = 0; k < ladder.rungs.size() && !mCollector.gaveUp(); ++k) {
      const SweepItem& lower = mItems[ladder.rungs[k]];
      const double lowAtLow = lower.centre(slabLow);
      const double lowAtHigh = lower.centre(slabHigh);
      for (std::size_t l = k + 1; l < ladder.rungs.size(); ++l) {
        const SweepItem& upper = mItems[ladder.rungs[l]];
        mCollector.charge(1);
        if (upper.centre(slabLow) - lowAtLow > gap && upper.centre(slabHigh) - lowAtHigh > gap) {
          break;
        }
        mCollector.compare(lower, upper);
      }
    }
  }

  // The item, from `from` to `to` within the slab, against the run of rungs whose ladder
  // bands meet its band there: those below it all lie below a rung found clear below it,
  // those above above one found clear above it.
  void searchLadder(const Ladder& ladder, const SweepItem& item, double from, double to) {
    if (mCollector.gaveUp()) return;
    const double margin =
        std::max(ladder.margin, sweepRoundingReach * item.magnitude) + ladder.halfHeight;
    const double lowFrom = item.bandLow(from) - margin;
    const double lowTo = item.bandLow(to) - margin;
    const double highFrom = item.bandHigh(from) + margin;
    const double highTo = item.bandHigh(to) + margin;
    const auto clearBelow = [&](const SweepItem& rung) {
      return rung.centre(from) < lowFrom && rung.centre(to) < lowTo;
    };
    const auto clearAbove = [&](const SweepItem& rung) {
      return rung.centre(from) > highFrom && rung.centre(to) > highTo;
    };
    std::size_t low = 0;
    std::size_t high = ladder.rungs.size();
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      mCollector.charge(1);
      if (clearBelow(mItems[ladder.rungs[middle]])) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    for (std::size_t k = low; k < ladder.rungs.size(); ++k) {
      const SweepItem& rung = mItems[ladder.rungs[k]];
      mCollector.charge(1);
      if (clearAbove(rung)) break;
      mCollector.compare(item, rung);
    }
  }

  // The flat item, from `from` to `to` within the slab, against the spanning boxes its band
  // reaches there: a box spans the whole stretch, so it meets the band exactly when its
  // heights meet those the band sweeps.
  void searchBoxes(const BoxIndex& boxes, const std::vector<std::uint32_t>& boxItems,
                   const SweepItem& item, double from, double to) {
    if (mCollector.gaveUp()) return;
    const double margin = sweepRoundingReach * item.magnitude;
    const BoxIndex::Box query{from, std::min(item.bandLow(from), item.bandLow(to)) - margin, to,
                              std::max(item.bandHigh(from), item.bandHigh(to)) + margin};
    mCollector.charge(1);
    boxes.visitOverlapping(query, [&](int k) {
      mCollector.compare(item, mItems[boxItems[static_cast<std::size_t>(k)]]);
    });
  }

  PairCollector& mCollector;
  std::vector<SweepItem> mItems;
  std::vector<double> mEdges;
};

}  // namespace

std::optional<std::vector<std::pair<std::uint32_t, std::uint32_t>>> nearPiecePairs(
    std::span<const OutlinePiece> pieces) {
  PairCollector collector(pieces);
  for (const bool alongY : {false, true}) {
    Sweep(pieces, alongY, collector).run();
    if (collector.gaveUp()) return std::nullopt;
  }
  return collector.pairs();
}

}  // namespace bvx
