#include "LoopRings.h"

#include <algorithm>

#include "BracketPairs.h"
#include "ExactPredicates.h"
#include "SharedPlaces.h"

namespace {

// Half-edges of this many or fewer are put in angular order by insertion, without the
// buffer a library stable sort takes; nearly every meeting point has two passes.
constexpr size_t kFewHalfEdges = 32;

}  // namespace

RingPlaces RingPlacesOf(const std::vector<RingEntry>& ring, std::pmr::memory_resource* memory) {
  const size_t n = ring.size();
  RingPlaces places;
  places.placeOf.resize(n);
  for (size_t i = 0; i < n; ++i) places.placeOf[i] = i;
  places.samePlaceNext.assign(n, RingPlaces::kAlone);
  SharedPlaces(memory).ForEach(ring, [](const RingEntry& e) { return &e.at; }, [&](const std::vector<size_t>& passing) {
    for (size_t p = 0; p < passing.size(); ++p) {
      places.placeOf[passing[p]] = passing.front();
      places.samePlaceNext[passing[p]] = passing[p + 1 < passing.size() ? p + 1 : 0];
    }
  });
  return places;
}

bool AngleBefore(const Place& origin, const Place& a, const Place& b) {
  auto upper = [&](const Place& p) {
    return p.y > origin.y || (p.y == origin.y && p.x > origin.x);
  };
  const bool ua = upper(a), ub = upper(b);
  if (ua != ub) return ua;
  return Orient2D(origin, a, b) > 0;
}

void JoinPasses(const Place& origin, const std::vector<Pass>& passes, JoinScratch& scratch) {
  std::vector<HalfEdge>& around = scratch.around;
  around.clear();
  for (size_t i = 0; i < passes.size(); ++i) {
    around.push_back({passes[i].from, false, i});
    around.push_back({passes[i].to, true, i});
  }
  auto before = [&](const HalfEdge& a, const HalfEdge& b) { return AngleBefore(origin, *a.towards, *b.towards); };
  if (around.size() <= kFewHalfEdges) {
    // Insertion keeps equal directions in their order, as a stable sort does.
    for (size_t k = 1; k < around.size(); ++k) {
      const HalfEdge h = around[k];
      size_t j = k;
      for (; j > 0 && before(h, around[j - 1]); --j) around[j] = around[j - 1];
      around[j] = h;
    }
  } else {
    std::stable_sort(around.begin(), around.end(), before);
  }
  const size_t n = around.size();
  auto between = [&](size_t from, size_t to, size_t k) {
    return from < to ? (k > from && k < to) : (k > from || k < to);
  };
  std::vector<size_t>& leavingFor = scratch.leavingFor;
  if (passes.size() == 2) {
    // Two passes either keep their own pairing or, where it crosses, exchange their
    // leaving edges (the only pairing left that does not cross).
    size_t ends[4];
    for (size_t k = 0; k < n; ++k) ends[2 * around[k].pass + (around[k].leaving ? 1 : 0)] = k;
    const bool crossing = between(ends[0], ends[1], ends[2]) != between(ends[0], ends[1], ends[3]);
    leavingFor.assign({crossing ? size_t{1} : size_t{0}, crossing ? size_t{0} : size_t{1}});
    return;
  }
  std::vector<size_t>& at = scratch.at;
  at.resize(n);
  for (size_t k = 0; k < n; ++k) at[2 * around[k].pass + (around[k].leaving ? 1 : 0)] = k;
  // The contour's own pairing stands when no two of its pairs interleave.
  bool interleaved = false;
  for (size_t i = 0; i < passes.size() && !interleaved; ++i) {
    for (size_t j = i + 1; j < passes.size() && !interleaved; ++j) {
      interleaved = between(at[2 * i], at[2 * i + 1], at[2 * j]) != between(at[2 * i], at[2 * i + 1], at[2 * j + 1]);
    }
  }
  leavingFor.assign(passes.size(), 0);
  if (!interleaved) {
    for (size_t i = 0; i < passes.size(); ++i) leavingFor[i] = i;
    return;
  }
  // Otherwise arriving and leaving edges are matched like brackets.
  PairLikeBrackets(
      around.data(), n, [](const HalfEdge& h) { return h.leaving; }, [](const HalfEdge& h) { return h.pass; },
      scratch.open, [&](size_t arriving, size_t leaving) { leavingFor[arriving] = leaving; });
}
