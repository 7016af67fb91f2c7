// Joining two passes through a meeting point without sorting their ends gives the joins
// that sorting them gives, over every choice of the four ends among directions that
// repeat (the same direction at two distances), lie opposite, run along the axes or
// stand at the meeting point itself, near the origin and far from it. Rings with a
// coordinate beyond the exact orientations' range, or not a number, are told. The
// places the rings share are those that comparing every pair of positions finds, with
// -0 and +0 one place and no place that is not a number shared, also where the places
// collide in the hash until it gives up. Whether two passes sharing a place cross, told
// as the place is found, is JoinPasses' answer there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory_resource>
#include <random>
#include <vector>

#include "LoopRings.h"
#include "SharedPlaces.h"

namespace {

TEST(LoopRings, TwoPassesJoinAsTheSortedEndsJoinThem) {
  // Offsets from the meeting point: repeated directions, opposite ones, both axes, and
  // the meeting point itself.
  const std::vector<Place> offsets = {{1, 0},  {2, 0},  {-1, 0},  {0, 1}, {0, -2},  {1, 1}, {2, 2},
                                      {-1, 1}, {1, -1}, {-2, -2}, {3, 1}, {-3, -1}, {0, 0}};
  for (const Place origin : {Place{0, 0}, Place{1e6 + 0.25, -3e5}, Place{-7e-3, 5e-3}}) {
    const double unit = origin.x == 0 ? 1 : std::fabs(origin.x) * 1e-9;
    std::vector<Place> ends;
    for (const Place& o : offsets) ends.push_back({origin.x + o.x * unit, origin.y + o.y * unit});
    JoinScratch fast, sorted;
    for (const Place& a0 : ends)
      for (const Place& b0 : ends)
        for (const Place& a1 : ends)
          for (const Place& b1 : ends) {
            const std::vector<Pass> passes = {{&a0, &b0}, {&a1, &b1}};
            JoinPasses(origin, passes, fast, true);
            JoinPasses(origin, passes, sorted, false);
            ASSERT_EQ(fast.leavingFor, sorted.leavingFor)
                << "ends " << a0.x << "," << a0.y << " " << b0.x << "," << b0.y << " " << a1.x << "," << a1.y << " "
                << b1.x << "," << b1.y << " about " << origin.x << "," << origin.y;
          }
  }
}

TEST(LoopRings, RingsOrientExactlyOnlyWithinTheExactRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x, y;
    bool exact;
  };
  const Case cases[] = {{0, 0, true},      {-0.0, 1, true}, {1e-100, 1e100, true}, {1e-200, 1, false},
                        {1, 1e200, false}, {nan, 1, false}, {1, -inf, false},      {-1e7, 1e-2, true}};
  for (const Case& c : cases) {
    const std::vector<RingEntry> ring = {{{1, 2}, nullptr, nullptr, 0}, {{c.x, c.y}, nullptr, nullptr, 0}};
    EXPECT_EQ(RingsOrientExactly(ring), c.exact) << c.x << "," << c.y;
  }
}

// The rings of places by comparing every pair: each position's first position at its
// place, and the positions at a place in a ring, ascending.
RingPlaces PlacesComparedPairwise(const std::vector<RingEntry>& ring) {
  RingPlaces places;
  const size_t n = ring.size();
  places.placeOf.resize(n);
  places.samePlaceNext.assign(n, RingPlaces::kAlone);
  for (size_t i = 0; i < n; ++i) {
    size_t first = i;
    for (size_t k = 0; k < i && first == i; ++k)
      if (ring[k].at == ring[i].at) first = k;
    places.placeOf[i] = first;
  }
  for (size_t i = 0; i < n; ++i) {
    if (places.placeOf[i] != i) continue;
    std::vector<size_t> members;
    for (size_t k = i; k < n; ++k)
      if (places.placeOf[k] == i) members.push_back(k);
    if (members.size() < 2) continue;
    for (size_t m = 0; m < members.size(); ++m) places.samePlaceNext[members[m]] = members[(m + 1) % members.size()];
  }
  return places;
}

std::vector<RingEntry> RingThrough(const std::vector<Place>& at) {
  std::vector<RingEntry> ring;
  for (const Place& p : at) ring.push_back({p, nullptr, nullptr, 0});
  return ring;
}

void ExpectPlacesAsComparedPairwise(const std::vector<RingEntry>& ring) {
  const RingPlaces found = RingPlacesOf(ring, std::pmr::get_default_resource());
  const RingPlaces expected = PlacesComparedPairwise(ring);
  EXPECT_EQ(found.placeOf, expected.placeOf);
  EXPECT_EQ(found.samePlaceNext, expected.samePlaceNext);
}

TEST(LoopRings, RingPlacesAreThePlacesPositionsShare) {
  std::mt19937 random(99);
  std::vector<Place> at;
  for (int i = 0; i < 2000; ++i) {
    // A small grid, so that places repeat three and four times; its zero line written as
    // -0 or +0, and now and then a place that is not a number.
    Place p{static_cast<double>(random() % 30) - 15, static_cast<double>(random() % 20) * 1e6};
    if (p.x == 0 && random() % 2 == 0) p.x = -0.0;
    if (random() % 97 == 0) p.y = std::numeric_limits<double>::quiet_NaN();
    at.push_back(p);
  }
  ExpectPlacesAsComparedPairwise(RingThrough(at));
  ExpectPlacesAsComparedPairwise(RingThrough({}));
}

TEST(LoopRings, TwoPassesToldAsTheirPlaceIsFoundJoinAsJoinPassesJoinsThem) {
  // One ring through a small grid: places passed once, twice (most) and more often, some
  // passes coming from or going to their own place. Where two passes share a place, the
  // answer told while the places are found is JoinPasses' own.
  std::mt19937 random(31);
  std::vector<Place> at;
  for (int i = 0; i < 3000; ++i)
    at.push_back({static_cast<double>(random() % 40) * 0.5 + 1e6, static_cast<double>(random() % 40) * 0.25});
  const std::vector<RingEntry> ring = RingThrough(at);
  const size_t n = ring.size();
  std::vector<size_t> next(n), previous(n);
  for (size_t i = 0; i < n; ++i) next[i] = (i + 1) % n, previous[(i + 1) % n] = i;
  ASSERT_TRUE(RingsOrientExactly(ring));
  const RingPasses passes{next, previous};
  const RingPlaces told = RingPlacesOf(ring, std::pmr::get_default_resource(), &passes);
  const RingPlaces expected = PlacesComparedPairwise(ring);
  EXPECT_EQ(told.placeOf, expected.placeOf);
  EXPECT_EQ(told.samePlaceNext, expected.samePlaceNext);
  size_t toldPlaces = 0, twoPassPlaces = 0;
  JoinScratch scratch;
  told.ForEach([&](const std::vector<size_t>& passing) {
    if (passing.size() != 2) return;
    ++twoPassPlaces;
    const int crossing = told.TwoPassesCrossAt(passing.front());
    if (crossing < 0) return;
    ++toldPlaces;
    std::vector<Pass> around;
    for (size_t k : passing) around.push_back({&ring[previous[k]].at, &ring[next[k]].at});
    JoinPasses(ring[passing.front()].at, around, scratch, false);
    EXPECT_EQ(scratch.leavingFor[0], crossing != 0 ? 1u : 0u) << "at " << passing[0] << " and " << passing[1];
  });
  EXPECT_GT(toldPlaces, twoPassPlaces / 2);
  // Without the passes, nothing is told.
  EXPECT_EQ(RingPlacesOf(ring, std::pmr::get_default_resource()).TwoPassesCrossAt(0), -1);
}

TEST(LoopRings, RingPlacesOfPlacesCollidingInTheHash) {
  // 32 places that all take the same slot of the table for 64 positions (128 slots),
  // each passed twice: the probes run far past their limit.
  std::mt19937 random(7);
  std::vector<Place> colliding;
  while (colliding.size() < 32) {
    const Place p{static_cast<double>(random() % 100000), static_cast<double>(random() % 100000)};
    if ((HashOfPlace(p.x, p.y) & 127) == 5) colliding.push_back(p);
  }
  std::vector<Place> at = colliding;
  for (size_t i = colliding.size(); i-- > 0;) at.push_back(colliding[i]);
  ExpectPlacesAsComparedPairwise(RingThrough(at));
  // Grouped by the fallback, the places tell nothing of their passes.
  const std::vector<RingEntry> ring = RingThrough(at);
  std::vector<size_t> next(ring.size()), previous(ring.size());
  for (size_t i = 0; i < ring.size(); ++i) next[i] = (i + 1) % ring.size(), previous[(i + 1) % ring.size()] = i;
  const RingPasses passes{next, previous};
  const RingPlaces places = RingPlacesOf(ring, std::pmr::get_default_resource(), &passes);
  for (size_t i = 0; i < ring.size(); ++i) EXPECT_EQ(places.TwoPassesCrossAt(i), -1) << i;
}

}  // namespace
