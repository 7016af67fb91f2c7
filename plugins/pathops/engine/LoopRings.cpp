#include "LoopRings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory_resource>
#include <optional>

#include "BracketPairs.h"
#include "ExactPredicates.h"
#include "SharedPlaces.h"

namespace {

// Half-edges of this many or fewer are put in angular order by insertion, without the
// buffer a library stable sort takes; nearly every meeting point has two passes.
constexpr size_t kFewHalfEdges = 32;

// Past this many probes of the places' table per position on average, the places are
// grouped by SharedPlaces instead.
constexpr size_t kProbesPerPosition = 8;

// Whether the two passes through the origin cross there, as sorting their four ends
// around it and reading the ends' positions tells, without the sort: each position
// needed is one comparison. Equal directions keep the order the sort keeps (the first
// pass's arriving and leaving ends, then the second's). Where an end stands at the
// origin the comparisons are not an order, and the sort is left to answer (no answer
// here). (The places orient exactly: each comparison gives the same answer whichever
// way round it is asked.)
std::optional<bool> TwoPassesCross(const Place& origin, const Pass* passes) {
  const Place* const ends[4] = {passes[0].from, passes[0].to, passes[1].from, passes[1].to};
  for (const Place* end : ends)
    if (*end == origin) return std::nullopt;
  auto upper = [&](const Place& p) { return p.y > origin.y || (p.y == origin.y && p.x > origin.x); };
  auto precedes = [&](int i, int j) {
    const Place &a = *ends[i], &b = *ends[j];
    const bool ua = upper(a), ub = upper(b);
    if (ua != ub) return ua;
    const int turn = Orient2D(origin, a, b);
    return turn != 0 ? turn > 0 : i < j;
  };
  // Strictly between the first pass's arriving end (0) and its leaving end (1),
  // counter-clockwise.
  const bool wraps = precedes(1, 0);
  auto between = [&](int k) { return wraps ? precedes(0, k) || precedes(k, 1) : precedes(0, k) && precedes(k, 1); };
  return between(2) != between(3);
}

// RingPlacesOf's pass: each position joins the ring of the first position at its place,
// as its last member. Answers false, the rings half made, past kProbesPerPosition probes
// of the table per position on average.
bool LinkRingPlaces(const std::vector<RingEntry>& ring, RingPlaces& places, std::pmr::memory_resource* memory,
                    const RingPasses* passes) {
  const size_t n = ring.size();
  // (Positions are 32-bit in the table: four billion would outgrow any memory long before.)
  if (n >= PlaceSlots::kEmpty) return false;
  PlaceSlots firstAt(memory);
  firstAt.Reset(n, kProbesPerPosition);
  std::pmr::vector<uint32_t> lastAt(n, 0, memory);  // per first position: the last at its place so far
  for (uint32_t i = 0; i < n; ++i) {
    const Place& at = ring[i].at;
    uint32_t* const slot = firstAt.SlotFor(at.x, at.y, [&](uint32_t first) { return ring[first].at == at; });
    if (slot == nullptr) return false;
    const uint32_t first = *slot;
    if (first == PlaceSlots::kEmpty) {
      *slot = lastAt[i] = i;
      places.placeOf[i] = i;
      continue;
    }
    places.placeOf[i] = first;
    if (passes != nullptr && lastAt[first] == first) {
      auto passAt = [&](size_t k) { return Pass{&ring[passes->previous[k]].at, &ring[passes->next[k]].at}; };
      const Pass two[2] = {passAt(first), passAt(i)};
      const std::optional<bool> crossing = TwoPassesCross(ring[first].at, two);
      places.twoPassesCross[first] = crossing ? static_cast<int8_t>(*crossing) : int8_t{-1};
    }
    places.samePlaceNext[lastAt[first]] = i;
    places.samePlaceNext[i] = first;
    lastAt[first] = i;
  }
  return true;
}

}  // namespace

RingPlaces RingPlacesOf(const std::vector<RingEntry>& ring, std::pmr::memory_resource* memory,
                        const RingPasses* passes) {
  const size_t n = ring.size();
  RingPlaces places;
  places.placeOf.resize(n);
  places.samePlaceNext.assign(n, RingPlaces::kAlone);
  if (passes != nullptr) places.twoPassesCross.assign(n, -1);
  // The positions are linked to their places' first and last positions as they are met,
  // through a hash of the places: one pass, where grouping them first and linking the
  // groups afterwards takes three. (Where places collide in the hash too often, they
  // are grouped as SharedPlaces groups them, which falls back on sorting.)
  if (LinkRingPlaces(ring, places, memory, passes)) return places;
  places.samePlaceNext.assign(n, RingPlaces::kAlone);
  places.twoPassesCross.clear();
  SharedPlaces(memory).ForEach(
      ring, [](const RingEntry& e) { return &e.at; },
      [&](const std::vector<size_t>& passing) {
        for (size_t p = 0; p < passing.size(); ++p) {
          places.placeOf[passing[p]] = passing.front();
          places.samePlaceNext[passing[p]] = passing[p + 1 < passing.size() ? p + 1 : 0];
        }
      });
  for (size_t i = 0; i < n; ++i)
    if (!places.Shared(i)) places.placeOf[i] = i;
  return places;
}

bool RingsOrientExactly(const std::vector<RingEntry>& ring) {
  // (One pass without branches, not a number counted out: nearly every ring does.) The
  // bits of a magnitude, read as an integer, are in the order of the magnitudes, with
  // infinity and not-a-number above every finite one: the bounds are two integer
  // comparisons, and zero (less one) wraps round to lie above the lower bound.
  constexpr uint64_t kMagnitudeBits = ~uint64_t{0} >> 1;
  constexpr uint64_t kLargest = std::bit_cast<uint64_t>(kLargestExactlyOriented);
  constexpr uint64_t kSmallest = std::bit_cast<uint64_t>(kSmallestExactlyOriented);
  bool outside = false;
  for (const RingEntry& entry : ring) {
    for (const double v : {entry.at.x, entry.at.y}) {
      const uint64_t magnitude = std::bit_cast<uint64_t>(v) & kMagnitudeBits;
      outside |= magnitude > kLargest;
      outside |= magnitude - 1 < kSmallest - 1;
    }
  }
  return !outside;
}

void JoinPasses(const Place& origin, const std::vector<Pass>& passes, JoinScratch& scratch, bool orientExactly) {
  std::vector<size_t>& leavingFor = scratch.leavingFor;
  auto joinTwo = [&](bool crossing) { JoinTwoPasses(crossing, scratch); };
  // (Nearly every meeting point has two passes.)
  if (passes.size() == 2 && orientExactly) {
    if (const std::optional<bool> crossing = TwoPassesCross(origin, passes.data())) return joinTwo(*crossing);
  }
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
  if (passes.size() == 2) {
    size_t ends[4];
    for (size_t k = 0; k < n; ++k) ends[2 * around[k].pass + (around[k].leaving ? 1 : 0)] = k;
    return joinTwo(between(ends[0], ends[1], ends[2]) != between(ends[0], ends[1], ends[3]));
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
