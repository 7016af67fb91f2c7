// The slab walk. Edges enter the list of open edges at the slab where their left end lies
// and leave it at their right end's; the list is kept in bottom-to-top order: between two
// slabs only the edges that start or cross at the common x change places, and those are
// taken out and put back by binary search. Going up a slab, each edge adds its rise to the
// winding number of its set; every gap between two neighbours is one trapezoid, where the
// result is weighed against the expected region. The expected region's own area is summed
// over the gaps between operand edges instead (GapRuns.h), so that the result's edges,
// which split the slabs further, leave it as it is.
#include "region_judge/RegionComparison.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "EdgeCrossings.h"
#include "EdgeHeights.h"
#include "GapRuns.h"
#include "SlabAbscissas.h"

namespace region_judge {

namespace {

constexpr size_t kWrongPlacesKept = 3;

// Operand insides travel as the bits of one word.
constexpr size_t kMostOperands = 64;

bool ExpectedInsideOf(RegionOperation operation, uint64_t inside, size_t operands) {
  const int count = std::popcount(inside);
  switch (operation) {
    case RegionOperation::kUnion: return count > 0;
    case RegionOperation::kIntersection: return static_cast<size_t>(count) == operands;
    case RegionOperation::kFirstMinusSecond: return (inside & 3) == 1;
    case RegionOperation::kSecondMinusFirst: return (inside & 3) == 2;
    case RegionOperation::kSymmetricDifference: return count % 2 == 1;
  }
  return false;
}

uint64_t CrossingPairKey(uint32_t a, uint32_t b) {
  return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// The order of two open edges inside a slab, from exact orientations: an edge that lies
// weakly on one side of the other's line (touching it at an end at most) lies strictly
// on that side inside every slab both span; two edges that cross properly swap at their
// crossing's x. Edges that coincide go in the order of their indices, so that the
// operands' edges keep one order among themselves whatever result edges lie with them.
class SlabOrder {
 public:
  SlabOrder(const std::vector<SweptEdge>& edges, const std::vector<EdgeCrossing>& crossings,
            const SlabAbscissas& abscissas)
      : mEdges(edges) {
    mCrossingRanks.reserve(crossings.size());
    for (size_t c = 0; c < crossings.size(); ++c)
      mCrossingRanks.emplace(CrossingPairKey(crossings[c].first, crossings[c].second), abscissas.RankOfCrossing(c));
  }

  // +1 when edge f lies above edge e in slab j, -1 below.
  int Compare(uint32_t ei, uint32_t fi, uint32_t slab) const {
    const SweptEdge& e = mEdges[ei];
    const SweptEdge& f = mEdges[fi];
    const int fLeft = Orientation(e.left, e.right, f.left);
    const int fRight = Orientation(e.left, e.right, f.right);
    if (fLeft == 0 && fRight == 0) return fi > ei ? 1 : -1;
    if (fLeft >= 0 && fRight >= 0) return 1;
    if (fLeft <= 0 && fRight <= 0) return -1;
    const int eLeft = Orientation(f.left, f.right, e.left);
    const int eRight = Orientation(f.left, f.right, e.right);
    if (eLeft >= 0 && eRight >= 0) return -1;
    if (eLeft <= 0 && eRight <= 0) return 1;
    const auto found = mCrossingRanks.find(CrossingPairKey(ei, fi));
    if (found == mCrossingRanks.end()) throw std::logic_error("region judge: a crossing the search did not find");
    // Right of the crossing f lies on the side of its right end, left of it on its left end's.
    return slab >= found->second ? fRight : fLeft;
  }

 private:
  const std::vector<SweptEdge>& mEdges;
  std::unordered_map<uint64_t, uint32_t> mCrossingRanks;
};

// The result's area and where it differs from the expected region, under each reading.
class MismatchTally {
 public:
  void Add(long double area, bool expected, int resultWinding, const Point& where) {
    Count(mEvenOdd, area, expected, (resultWinding & 1) != 0, where);
    Count(mNonZero, area, expected, resultWinding != 0, where);
  }
  RegionMismatch Report(long double expectedArea) const {
    return RegionMismatch{static_cast<double>(expectedArea), Reading(mEvenOdd), Reading(mNonZero)};
  }

 private:
  struct Sums {
    long double wrong = 0;
    long double actual = 0;
    std::vector<WrongPlace> largest;
  };
  static void Count(Sums& sums, long double area, bool expected, bool actual, const Point& where) {
    if (actual) sums.actual += area;
    if (actual == expected) return;
    sums.wrong += area;
    if (!(area > 0)) return;
    const WrongPlace place{static_cast<double>(area), where};
    const auto at = std::find_if(sums.largest.begin(), sums.largest.end(),
                                 [&](const WrongPlace& p) { return p.area < place.area; });
    if (at == sums.largest.end() && sums.largest.size() >= kWrongPlacesKept) return;
    sums.largest.insert(at, place);
    if (sums.largest.size() > kWrongPlacesKept) sums.largest.pop_back();
  }
  static ReadingMismatch Reading(const Sums& sums) {
    return ReadingMismatch{static_cast<double>(sums.wrong), static_cast<double>(sums.actual), sums.largest};
  }

  Sums mEvenOdd;
  Sums mNonZero;
};

// One pass over the slabs, left to right. The operands' edges come first in `edges`.
class SlabWalk {
 public:
  SlabWalk(const std::vector<RegionOperand>& operands, RegionOperation operation, const std::vector<SweptEdge>& edges,
           size_t operandEdges, const Point& origin)
      : mOperands(operands),
        mOperation(operation),
        mEdges(edges),
        mHeights(edges, origin),
        mGaps(edges, operandEdges),
        mOperandEdges(operandEdges) {}

  RegionMismatch Run() {
    const std::vector<EdgeCrossing> crossings = FindProperCrossings(mEdges);
    const SlabAbscissas abscissas(mEdges, mOperandEdges, crossings);
    const SlabOrder order(mEdges, crossings, abscissas);
    std::vector<uint32_t> endRank(mEdges.size());
    for (uint32_t i = 0; i < mEdges.size(); ++i) endRank[i] = abscissas.RankOfEnd(mEdges[i].right.x);
    const MovingEdges moving = MovingEdgesAt(abscissas, crossings);
    std::vector<uint8_t> isMoving(mEdges.size(), 0);
    std::vector<uint32_t> open;
    for (uint32_t j = 0; j + 1 < abscissas.Count(); ++j) {
      const uint32_t* first = moving.edges.data() + moving.starts[j];
      const uint32_t* last = moving.edges.data() + moving.starts[j + 1];
      for (const uint32_t* e = first; e != last; ++e) isMoving[*e] = 1;
      std::erase_if(open, [&](uint32_t e) {
        if (endRank[e] > j) return isMoving[e] != 0;
        EndEdge(e);
        return true;
      });
      for (const uint32_t* e = first; e != last; ++e) {
        if (!isMoving[*e]) continue;  // (an edge crossing several others here goes in once)
        isMoving[*e] = 0;
        InsertInOrder(open, *e, order, j);
      }
      TallySlab(open, mHeights.X(abscissas.StandIn(j)), mHeights.X(abscissas.StandIn(j + 1)));
    }
    for (const uint32_t e : open) EndEdge(e);
    return mTally.Report(mGaps.Area());
  }

 private:
  // At each x, the edges that take a new place in the order: those that start there and
  // those that cross another there (every other open edge keeps its neighbours' order);
  // the edges of x j are edges[starts[j]] up to edges[starts[j + 1]].
  struct MovingEdges {
    std::vector<uint32_t> starts;
    std::vector<uint32_t> edges;
  };

  MovingEdges MovingEdgesAt(const SlabAbscissas& abscissas, const std::vector<EdgeCrossing>& crossings) const {
    std::vector<uint32_t> rankOf(mEdges.size() + 2 * crossings.size());
    std::vector<uint32_t> edgeOf(rankOf.size());
    for (uint32_t i = 0; i < mEdges.size(); ++i) rankOf[i] = abscissas.RankOfEnd(mEdges[i].left.x), edgeOf[i] = i;
    for (size_t c = 0; c < crossings.size(); ++c) {
      const size_t k = mEdges.size() + 2 * c;
      rankOf[k] = rankOf[k + 1] = abscissas.RankOfCrossing(c);
      edgeOf[k] = crossings[c].first, edgeOf[k + 1] = crossings[c].second;
    }
    MovingEdges moving{std::vector<uint32_t>(abscissas.Count() + 1, 0), std::vector<uint32_t>(rankOf.size())};
    for (const uint32_t rank : rankOf) ++moving.starts[rank + 1];
    for (size_t j = 1; j < moving.starts.size(); ++j) moving.starts[j] += moving.starts[j - 1];
    std::vector<uint32_t> next(moving.starts.begin(), moving.starts.end() - 1);
    for (size_t k = 0; k < rankOf.size(); ++k) moving.edges[next[rankOf[k]]++] = edgeOf[k];
    return moving;
  }

  // Binary search among the open edges, which are in order: after every edge that does
  // not lie above it.
  static void InsertInOrder(std::vector<uint32_t>& open, uint32_t e, const SlabOrder& order, uint32_t slab) {
    const auto at =
        std::partition_point(open.begin(), open.end(), [&](uint32_t f) { return order.Compare(e, f, slab) <= 0; });
    open.insert(at, e);
  }

  void EndEdge(uint32_t e) {
    if (e < mOperandEdges) mGaps.End(e, mHeights.X(mEdges[e].right.x), mHeights);
  }

  bool InsideOperand(size_t i) const {
    return mOperands[i].rule == FillRule::kNonZero ? mWinding[i] != 0 : (mWinding[i] & 1) != 0;
  }

  void TallySlab(const std::vector<uint32_t>& open, long double left, long double right) {
    if (open.empty()) return;
    const size_t resultSet = mOperands.size();
    mWinding.assign(resultSet + 1, 0);
    uint64_t inside = 0;
    bool expected = false;
    // The operand edge met last going up, whose gap to the next one is still open.
    uint32_t below = GapRuns::kNone;
    Trapezoid gap{left, right, mHeights.At(open[0], left), mHeights.At(open[0], right), 0, 0};
    for (size_t k = 0; k < open.size(); ++k) {
      const uint32_t e = open[k];
      const size_t set = static_cast<size_t>(mEdges[e].set);
      mWinding[set] += mEdges[e].rise;
      // The result's edges change neither the operands' insides nor the expected gaps.
      if (set != resultSet) {
        if (below != GapRuns::kNone) mGaps.Follow(below, e, expected, left, mHeights);
        inside = (inside & ~(uint64_t{1} << set)) | (static_cast<uint64_t>(InsideOperand(set)) << set);
        expected = ExpectedInsideOf(mOperation, inside, resultSet);
        below = e;
      }
      if (k + 1 == open.size()) break;
      gap.highLeft = mHeights.At(open[k + 1], left), gap.highRight = mHeights.At(open[k + 1], right);
      TallyGap(gap, e, open[k + 1], expected);
      gap.lowLeft = gap.highLeft, gap.lowRight = gap.highRight;
    }
    if (below != GapRuns::kNone) mGaps.Follow(below, GapRuns::kNone, false, left, mHeights);
  }

  struct Trapezoid {
    long double left, right;
    long double lowLeft, lowRight;
    long double highLeft, highRight;
  };

  // The trapezoid between neighbours e (below) and f (above).
  void TallyGap(const Trapezoid& gap, uint32_t e, uint32_t f, bool expected) {
    // Signed: at a stand-in a little short of a crossing, the edges crossing there still lie
    // the wrong way round, by their gap over less than a unit in the last place.
    const long double area =
        (gap.right - gap.left) * ((gap.highLeft - gap.lowLeft) + (gap.highRight - gap.lowRight)) / 2;
    if (area == 0) return;
    const int resultWinding = mWinding[mOperands.size()];
    const bool wrong = ((resultWinding & 1) != 0) != expected || (resultWinding != 0) != expected;
    // Edges on one line bound no area, whatever their computed heights say.
    if (wrong && OnOneLine(mEdges[e], mEdges[f])) return;
    const Point& origin = mHeights.Origin();
    const Point middle{static_cast<double>(origin.x + (gap.left + gap.right) / 2),
                       static_cast<double>(origin.y + (gap.lowLeft + gap.lowRight + gap.highLeft + gap.highRight) / 4)};
    mTally.Add(area, expected, resultWinding, middle);
  }

  const std::vector<RegionOperand>& mOperands;
  RegionOperation mOperation;
  const std::vector<SweptEdge>& mEdges;
  EdgeHeights mHeights;
  GapRuns mGaps;
  size_t mOperandEdges;
  MismatchTally mTally;
  // The winding numbers of the trapezoid being tallied.
  std::vector<int> mWinding;
};

// The lowest corner of the edges from `first` to `last`, or of those up to `end` when
// there are none.
Point LowestCorner(std::vector<SweptEdge>::const_iterator first, std::vector<SweptEdge>::const_iterator last,
                   std::vector<SweptEdge>::const_iterator end) {
  if (first == last) last = end;
  if (first == last) return Point{};
  Point low = first->left;
  for (auto e = first; e != last; ++e) {
    low.x = std::min(low.x, e->left.x);
    low.y = std::min({low.y, e->left.y, e->right.y});
  }
  return low;
}

}  // namespace

bool ExpectedInside(RegionOperation operation, const std::vector<bool>& inside) {
  if (inside.size() > kMostOperands) throw std::invalid_argument("region judge: more than 64 operands");
  uint64_t mask = 0;
  for (size_t i = 0; i < inside.size(); ++i) mask |= static_cast<uint64_t>(inside[i]) << i;
  return ExpectedInsideOf(operation, mask, inside.size());
}

RegionMismatch CompareRegions(const std::vector<RegionOperand>& operands, RegionOperation operation,
                              const Rings& result) {
  if (operands.empty()) throw std::invalid_argument("region judge: no operand");
  const bool difference =
      operation == RegionOperation::kFirstMinusSecond || operation == RegionOperation::kSecondMinusFirst;
  if (difference && operands.size() != 2) throw std::invalid_argument("region judge: a difference takes two operands");
  if (operands.size() > kMostOperands) throw std::invalid_argument("region judge: more than 64 operands");
  std::vector<SweptEdge> edges;
  for (size_t i = 0; i < operands.size(); ++i) AppendSweptEdges(operands[i].rings, static_cast<int>(i), edges);
  const size_t operandEdges = edges.size();
  AppendSweptEdges(result, static_cast<int>(operands.size()), edges);
  // The operands' corner, so that the expected area depends on them alone.
  const Point origin = LowestCorner(edges.begin(), edges.begin() + static_cast<ptrdiff_t>(operandEdges),
                                    edges.begin() + static_cast<ptrdiff_t>(edges.size()));
  return SlabWalk(operands, operation, edges, operandEdges, origin).Run();
}

}  // namespace region_judge
