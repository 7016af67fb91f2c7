// The merge of the slab bounds. Each comparison first asks the estimates, which decide
// whenever they lie further apart than their error bounds; the exact rationals decide
// the rest, so equal crossings (several edges through one point, a crossing on a vertical
// through a vertex) become one value and no slab is empty.
#include "SlabAbscissas.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace region_judge {

SlabAbscissas::SlabAbscissas(const std::vector<SweptEdge>& edges, const std::vector<EdgeCrossing>& crossings)
    : mEdges(edges), mCrossings(crossings), mCrossingRanks(crossings.size()), mExactCrossings(crossings.size()) {
  std::vector<double> ends;
  ends.reserve(2 * edges.size());
  for (const SweptEdge& e : edges) ends.push_back(e.left.x), ends.push_back(e.right.x);
  std::sort(ends.begin(), ends.end());
  ends.erase(std::unique(ends.begin(), ends.end()), ends.end());

  std::vector<Value> all;
  all.reserve(ends.size() + crossings.size());
  for (const double x : ends) all.push_back(Value{x, 0, -1});
  for (size_t c = 0; c < crossings.size(); ++c)
    all.push_back(Value{crossings[c].x.estimate, crossings[c].x.error, static_cast<int64_t>(c)});
  std::sort(all.begin(), all.end(), [this](const Value& a, const Value& b) { return Less(a, b); });

  for (const Value& v : all) {
    if (mValues.empty() || !Equal(mValues.back(), v)) {
      mValues.push_back(v);
    } else if (mValues.back().crossing >= 0 && v.crossing < 0) {
      // An end's x is exact: let it stand for the merged value.
      const int64_t c = mValues.back().crossing;
      mValues.back() = v;
      mCrossingRanks[static_cast<size_t>(c)] = static_cast<uint32_t>(mValues.size() - 1);
    }
    if (v.crossing >= 0) mCrossingRanks[static_cast<size_t>(v.crossing)] = static_cast<uint32_t>(mValues.size() - 1);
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
  const Value end{x, 0, -1};
  const auto at = std::lower_bound(mValues.begin(), mValues.end(), end,
                                   [this](const Value& a, const Value& b) { return Less(a, b); });
  if (at == mValues.end() || !Equal(*at, end))
    throw std::logic_error("region judge: an edge end missing from the slabs");
  return static_cast<uint32_t>(at - mValues.begin());
}

}  // namespace region_judge
