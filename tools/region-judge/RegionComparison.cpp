// The slab walk. Edges enter the list of open edges at the slab where their left end lies
// and leave it at their right end's; the list is kept in bottom-to-top order: between two
// slabs only the edges that start or cross at the common x change places, and those are
// taken out and put back by binary search. Going up a slab, each edge adds its rise to the
// winding number of its set; every gap between two neighbours is one trapezoid.
#include "region_judge/RegionComparison.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "EdgeCrossings.h"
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
// crossing's x.
class SlabOrder {
 public:
  SlabOrder(const std::vector<SweptEdge>& edges, const std::vector<EdgeCrossing>& crossings,
            const SlabAbscissas& abscissas)
      : mEdges(edges) {
    mCrossingRanks.reserve(crossings.size());
    for (size_t c = 0; c < crossings.size(); ++c)
      mCrossingRanks.emplace(CrossingPairKey(crossings[c].first, crossings[c].second), abscissas.RankOfCrossing(c));
  }

  // +1 when edge f lies above edge e in slab j, -1 below, 0 where they coincide.
  int Compare(uint32_t ei, uint32_t fi, uint32_t slab) const {
    const SweptEdge& e = mEdges[ei];
    const SweptEdge& f = mEdges[fi];
    const int fLeft = Orientation(e.left, e.right, f.left);
    const int fRight = Orientation(e.left, e.right, f.right);
    if (fLeft == 0 && fRight == 0) return 0;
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

class MismatchTally {
 public:
  void Add(long double area, bool expected, int resultWinding, const Point& where) {
    if (!(area > 0)) return;
    if (expected) mExpected += area;
    Count(mEvenOdd, area, expected, (resultWinding & 1) != 0, where);
    Count(mNonZero, area, expected, resultWinding != 0, where);
  }
  RegionMismatch Report() const {
    return RegionMismatch{static_cast<double>(mExpected), Reading(mEvenOdd), Reading(mNonZero)};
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

  long double mExpected = 0;
  Sums mEvenOdd;
  Sums mNonZero;
};

// One pass over the slabs, left to right.
class SlabWalk {
 public:
  SlabWalk(const std::vector<RegionOperand>& operands, RegionOperation operation, const std::vector<SweptEdge>& edges,
           const Point& origin)
      : mOperands(operands), mOperation(operation), mEdges(edges), mOrigin(origin) {
    mLines.reserve(edges.size());
    for (const SweptEdge& e : edges) {
      const long double x0 = static_cast<long double>(e.left.x) - origin.x;
      const long double x1 = static_cast<long double>(e.right.x) - origin.x;
      const long double y0 = static_cast<long double>(e.left.y) - origin.y;
      const long double y1 = static_cast<long double>(e.right.y) - origin.y;
      mLines.push_back(EdgeLine{x0, x1, y0, (y1 - y0) / (x1 - x0)});
    }
  }

  RegionMismatch Run() {
    const std::vector<EdgeCrossing> crossings = FindProperCrossings(mEdges);
    const SlabAbscissas abscissas(mEdges, crossings);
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
      std::erase_if(open, [&](uint32_t e) { return endRank[e] <= j || isMoving[e]; });
      for (const uint32_t* e = first; e != last; ++e) {
        if (!isMoving[*e]) continue;  // (an edge crossing several others here goes in once)
        isMoving[*e] = 0;
        InsertInOrder(open, *e, order, j);
      }
      TallySlab(open, abscissas.Estimate(j) - mOrigin.x, abscissas.Estimate(j + 1) - mOrigin.x);
    }
    return mTally.Report();
  }

 private:
  // An edge's line relative to the origin.
  struct EdgeLine {
    long double x0;
    long double x1;
    long double y0;
    long double slope;
  };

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

  // The edge's height above the origin at x (relative to the origin), within its ends.
  long double HeightAt(uint32_t e, long double x) const {
    const EdgeLine& line = mLines[e];
    return line.y0 + line.slope * (std::clamp(x, line.x0, line.x1) - line.x0);
  }

  void TallySlab(const std::vector<uint32_t>& open, long double left, long double right) {
    const long double width = right - left;
    if (!(width > 0) || open.size() < 2) return;
    const size_t resultSet = mOperands.size();
    mWinding.assign(resultSet + 1, 0);
    long double lowLeft = HeightAt(open[0], left), lowRight = HeightAt(open[0], right);
    for (size_t k = 0; k + 1 < open.size(); ++k) {
      const SweptEdge& e = mEdges[open[k]];
      mWinding[static_cast<size_t>(e.set)] += e.rise;
      const long double highLeft = HeightAt(open[k + 1], left);
      const long double highRight = HeightAt(open[k + 1], right);
      const long double area = width * ((highLeft - lowLeft) + (highRight - lowRight)) / 2;
      if (area > 0) {
        uint64_t inside = 0;
        for (size_t i = 0; i < resultSet; ++i) {
          const bool in = mOperands[i].rule == FillRule::kNonZero ? mWinding[i] != 0 : (mWinding[i] & 1) != 0;
          inside |= static_cast<uint64_t>(in) << i;
        }
        const Point middle{static_cast<double>(mOrigin.x + (left + right) / 2),
                           static_cast<double>(mOrigin.y + (lowLeft + lowRight + highLeft + highRight) / 4)};
        mTally.Add(area, ExpectedInsideOf(mOperation, inside, resultSet), mWinding[resultSet], middle);
      }
      lowLeft = highLeft, lowRight = highRight;
    }
  }

  const std::vector<RegionOperand>& mOperands;
  RegionOperation mOperation;
  const std::vector<SweptEdge>& mEdges;
  Point mOrigin;
  std::vector<EdgeLine> mLines;
  MismatchTally mTally;
  // The winding numbers of the trapezoid being tallied.
  std::vector<int> mWinding;
};

Point LowestCorner(const std::vector<SweptEdge>& edges) {
  if (edges.empty()) return Point{};
  Point low = edges.front().left;
  for (const SweptEdge& e : edges) {
    low.x = std::min(low.x, e.left.x);
    low.y = std::min({low.y, e.left.y, e.right.y});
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
  AppendSweptEdges(result, static_cast<int>(operands.size()), edges);
  return SlabWalk(operands, operation, edges, LowestCorner(edges)).Run();
}

}  // namespace region_judge
