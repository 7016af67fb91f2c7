// Monte-Carlo comparison of the areas two paths enclose: random points drawn inside each
// path are tested against the other, which estimates whether the areas are equal, nested,
// overlapping or apart. The caller supplies and seeds the generator, so a seeded
// generator gives reproducible answers.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BvxPath/Path.h"
#include "BvxPrimitive/RectangleRandom.h"
#include "BvxPrimitive/ValueText.h"

namespace bvx {

// How the areas of two paths (a, b) relate, as far as the samples show.
enum class Path::SetRelationship {
  equalTo,               // every sample of each lies in the other
  strictSupersetOf,      // a holds every sample of b, but not the other way round
  strictSubsetOf,        // b holds every sample of a, but not the other way round
  strictIntersectsWith,  // they share samples and each has samples outside the other
  disjointFrom,          // no sample of either lies in the other
};

// Every case but disjointFrom.
bool intersects(Path::SetRelationship relationship);
// equalTo and strictSupersetOf.
bool contains(Path::SetRelationship relationship);
// equalTo and strictSubsetOf.
bool isContainedBy(Path::SetRelationship relationship);

// Draws a point uniformly in a rectangle: the one way randomness enters the comparisons.
using RandomRectanglePoint = std::function<Point(const Rectangle&)>;

// Rejection sampling gives up after this many draws for one point. A path that encloses
// no area (only degenerate contours) would otherwise be sampled forever. A path filling a
// thousandth of its bounds still yields a point with a probability of 1 − e^-20; one
// filling a hundred-thousandth is taken, most of the time, for a path without area.
inline constexpr int maximumDrawsPerContainedPoint = 20000;

// Regions are compared by sampling their outer boundaries with this many points.
inline constexpr int regionComparisonSampleCount = 2000;

// A point inside the path (non-zero rule) drawn uniformly from its bounds and kept when
// inside; none at once for a path without a closed contour that has curves (no draw
// could succeed), and none when maximumDrawsPerContainedPoint draws find no inside point.
// The hierarchy must be the path's own.
std::optional<Point> randomContainedPoint(const Path& path, const Path::Hierarchy& hierarchy,
                                          const RandomRectanglePoint& draw);

// sampleCount / 2 points of a, each tested against b, then the rest of the points of b,
// each tested against a. A path without contours, and a path that yields no inside point,
// is disjoint from everything. Throws PreconditionError for a negative sample count.
Path::SetRelationship monteCarloSetRelationship(const Path& a, const Path& b, int sampleCount,
                                                const RandomRectanglePoint& draw);

template <std::uniform_random_bit_generator Generator>
RandomRectanglePoint randomRectanglePoint(Generator& generator) {
  return [&generator](const Rectangle& rectangle) {
    return randomContainedPoint(rectangle, generator);
  };
}

template <std::uniform_random_bit_generator Generator>
std::optional<Point> randomContainedPoint(const Path& path, const Path::Hierarchy& hierarchy,
                                          Generator& generator) {
  return randomContainedPoint(path, hierarchy, randomRectanglePoint(generator));
}

template <std::uniform_random_bit_generator Generator>
Path::SetRelationship monteCarloSetRelationship(const Path& a, const Path& b, int sampleCount,
                                                Generator& generator) {
  return monteCarloSetRelationship(a, b, sampleCount, randomRectanglePoint(generator));
}

// The relationship of a (as the first path) and b is equalTo.
template <std::uniform_random_bit_generator Generator>
bool probablyEqual(const Path& a, const Path& b, int sampleCount, Generator& generator) {
  return monteCarloSetRelationship(a, b, sampleCount, generator) == Path::SetRelationship::equalTo;
}

// Sampled equality of region trees. A region has an outer boundary (a Contour), its
// bounds (outerBounds) and the collection of regions nested inside it (innerBoundary); a
// collection holds its regions in `regions`.
template <class RegionCollection, std::uniform_random_bit_generator Generator>
bool regionCollectionsProbablyEqual(const RegionCollection& c, const RegionCollection& d,
                                    Generator& generator);

// The outer boundaries sample as equal, and so do the nested collections.
template <class Region, std::uniform_random_bit_generator Generator>
bool regionsProbablyEqual(const Region& x, const Region& y, Generator& generator) {
  if (monteCarloSetRelationship(Path(x.outerBoundary), Path(y.outerBoundary),
                                regionComparisonSampleCount,
                                generator) != Path::SetRelationship::equalTo) {
    return false;
  }
  return regionCollectionsProbablyEqual(x.innerBoundary, y.innerBoundary, generator);
}

// The same number of regions, paired in the order of the text of their outer bounds
// (stable, so regions whose texts are equal keep their order), each pair equal.
template <class RegionCollection, std::uniform_random_bit_generator Generator>
bool regionCollectionsProbablyEqual(const RegionCollection& c, const RegionCollection& d,
                                    Generator& generator) {
  if (c.regions.size() != d.regions.size()) return false;
  using Region = typename decltype(c.regions)::value_type;
  const auto sortedByBoundsText = [](const auto& regions) {
    std::vector<std::pair<std::string, const Region*>> sorted;
    sorted.reserve(regions.size());
    for (const Region& region : regions)
      sorted.emplace_back(description(region.outerBounds), &region);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return sorted;
  };
  const auto mine = sortedByBoundsText(c.regions);
  const auto theirs = sortedByBoundsText(d.regions);
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (!regionsProbablyEqual(*mine[i].second, *theirs[i].second, generator)) return false;
  }
  return true;
}

}  // namespace bvx
