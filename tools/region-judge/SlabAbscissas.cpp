// The merge of the slab bounds. Each comparison first asks the estimates, which decide
// whenever they lie further apart than their error bounds; the exact rationals decide
// the rest, so equal crossings (several edges through one point, a crossing on a vertical
// through a vertex) become one value and no slab is empty.
#include "SlabAbscissas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace region_judge {

SlabAbscissas::SlabAbscissas(const std::vector<SweptEdge>& edges, const std::vector<EdgeCrossing>& crossings)
    : mEdges(edges), mCrossings(crossings), mCrossingRanks(crossings.size()), mExactCrossings(crossings.size()) {
  mEnds.reserve(2 * edges.size());
  for (const SweptEdge& e : edges) {
    mEnds.push_back(e.left.x);
    mEnds.push_back(e.right.x);
  }
  std::sort(mEnds.begin(), mEnds.end());
  mEnds.erase(std::unique(mEnds.begin(), mEnds.end()), mEnds.end());
  mEndRanks.resize(mEnds.size());

  std::vector<Value> crossingValues;
  crossingValues.reserve(crossings.size());
  for (size_t c = 0; c < crossings.size(); ++c) {
    crossingValues.push_back(
        Value{crossings[c].x.estimate, crossings[c].x.error, crossings[c].standIn, static_cast<int64_t>(c)});
  }
  std::sort(crossingValues.begin(), crossingValues.end(),
            [this](const Value& a, const Value& b) { return Less(a, b); });

  // Merge the ends (already distinct) and the crossings, each equal run becoming one value,
  // represented by its first (an end where there is one: exact, it decides comparisons
  // without the rationals).
  size_t nextEnd = 0, nextCrossing = 0;
  while (nextEnd < mEnds.size() || nextCrossing < crossingValues.size()) {
    const bool takeEnd = nextCrossing == crossingValues.size() ||
                         (nextEnd < mEnds.size() && !Less(crossingValues[nextCrossing], EndValue(nextEnd)));
    const Value v = takeEnd ? EndValue(nextEnd) : crossingValues[nextCrossing];
    if (mValues.empty() || !Equal(mValues.back(), v)) mValues.push_back(v);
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
