// The merge of the slab bounds. Each comparison first asks the estimates, which decide
// whenever they lie further apart than their error bounds; the exact rationals decide
// the rest, so equal crossings (several edges through one point, a crossing on a vertical
// through a vertex) become one value and no slab is empty.
#include "SlabAbscissas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace region_judge {

SlabAbscissas::SlabAbscissas(const std::vector<SweptEdge>& edges, size_t operandEdges,
                             const std::vector<EdgeCrossing>& crossings)
    : mEdges(edges), mCrossings(crossings), mCrossingRanks(crossings.size()), mExactCrossings(crossings.size()) {
  // Each end's x, with whether an operand's edge ends there (those sort first).
  std::vector<std::pair<double, bool>> ends;
  ends.reserve(2 * edges.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    ends.emplace_back(edges[i].left.x, i >= operandEdges);
    ends.emplace_back(edges[i].right.x, i >= operandEdges);
  }
  std::sort(ends.begin(), ends.end());
  for (const auto& [x, ofResult] : ends) {
    if (!mEnds.empty() && mEnds.back() == x) continue;
    mEnds.push_back(x);
    mEndOfOperand.push_back(!ofResult);
  }
  mEndRanks.resize(mEnds.size());

  std::vector<Value> crossingValues;
  crossingValues.reserve(crossings.size());
  for (size_t c = 0; c < crossings.size(); ++c) {
    // A crossing is the operands' only when its second, larger, edge is.
    crossingValues.push_back(Value{crossings[c].x.estimate, crossings[c].x.error, crossings[c].standIn,
                                   static_cast<int64_t>(c), crossings[c].second >= operandEdges});
  }
  std::sort(crossingValues.begin(), crossingValues.end(),
            [this](const Value& a, const Value& b) { return Less(a, b); });

  // Merge the ends (already distinct) and the crossings, each equal run becoming one value.
  size_t nextEnd = 0, nextCrossing = 0;
  while (nextEnd < mEnds.size() || nextCrossing < crossingValues.size()) {
    const bool takeEnd = nextCrossing == crossingValues.size() ||
                         (nextEnd < mEnds.size() && !Less(crossingValues[nextCrossing], EndValue(nextEnd)));
    const Value v = takeEnd ? EndValue(nextEnd) : crossingValues[nextCrossing];
    if (mValues.empty() || !Equal(mValues.back(), v)) {
      mValues.push_back(v);
    } else if (StandsBefore(v, mValues.back())) {
      mValues.back() = v;
    }
    const uint32_t rank = static_cast<uint32_t>(mValues.size() - 1);
    if (takeEnd) {
      mEndRanks[nextEnd++] = rank;
    } else {
      mCrossingRanks[static_cast<size_t>(crossingValues[nextCrossing++].crossing)] = rank;
    }
  }
}

SlabAbscissas::~SlabAbscissas() = default;

const mpq_class& SlabAbscissas::Exact(const Value& v) const {
  if (v.crossing < 0) {
    mpq_class& scratch = mExactEnds[mNextExactEnd];
    mNextExactEnd ^= 1;
    scratch = static_cast<double>(v.estimate);
    return scratch;
  }
  std::unique_ptr<mpq_class>& cached = mExactCrossings[static_cast<size_t>(v.crossing)];
  if (!cached) {
    const EdgeCrossing& c = mCrossings[static_cast<size_t>(v.crossing)];
    const SweptEdge& a = mEdges[c.first];
    const SweptEdge& b = mEdges[c.second];
    cached = std::make_unique<mpq_class>(ExactCrossingX(a.left, a.right, b.left, b.right));
  }
  return *cached;
}

bool SlabAbscissas::Less(const Value& a, const Value& b) const {
  if (a.crossing < 0 && b.crossing < 0) return a.estimate < b.estimate;
  const long double gap = a.estimate - b.estimate;
  if (std::fabs(gap) > a.error + b.error) return gap < 0;
  return Exact(a) < Exact(b);
}

bool SlabAbscissas::StandsBefore(const Value& a, const Value& b) const {
  if (a.ofResult != b.ofResult) return !a.ofResult;
  if ((a.crossing < 0) != (b.crossing < 0)) return a.crossing < 0;
  if (a.crossing < 0) return false;  // (one end's x stands for one value)
  const EdgeCrossing& p = mCrossings[static_cast<size_t>(a.crossing)];
  const EdgeCrossing& q = mCrossings[static_cast<size_t>(b.crossing)];
  return std::tie(p.first, p.second) < std::tie(q.first, q.second);
}

bool SlabAbscissas::Equal(const Value& a, const Value& b) const {
  if (a.crossing < 0 && b.crossing < 0) return a.estimate == b.estimate;
  if (std::fabs(a.estimate - b.estimate) > a.error + b.error) return false;
  return Exact(a) == Exact(b);
}

uint32_t SlabAbscissas::RankOfEnd(double x) const {
  const auto at = std::lower_bound(mEnds.begin(), mEnds.end(), x);
  if (at == mEnds.end() || *at != x) throw std::logic_error("region judge: an edge end missing from the slabs");
  return mEndRanks[static_cast<size_t>(at - mEnds.begin())];
}

}  // namespace region_judge
