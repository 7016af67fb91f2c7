// The pairs of a long contour's curves whose boxes may meet, found by one sweep over the
// boxes sorted once along x. Searching a contour against itself through its bounding tree
// pays for laying the tree out and for one walk down it per curve; a contour of a thousand
// curves, as the offset of a wavy outline is, spent more on that than on its pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Intersection.h"
#include "BvxPath/ThreadScratch.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

// A lone contour of more curves than this is searched against itself by the sweep: below
// it, the tree over its curves costs about as little, and nearly every contour of a drawing
// is that short.
inline constexpr std::size_t sweptSelfSearchCurves = 64;

inline bool selfSearchSweeps(const Contour& contour) {
  return contour.components.size() > sweptSelfSearchCurves;
}

// For curve i, every curve j > i whose box meets box i widened by `reach` on each side,
// edge by edge as a walk of the curves' tree compares them, in ascending order. The boxes
// and the widened boxes must all be finite.
class SweptCurvePairs {
 public:
  // The pairs are held before any is tested, so their number is bounded: past `maxPairs`
  // (about 48 MB of them at the default) the listing stops and is incomplete, and the
  // search walks a tree instead, which holds none. Thousands of curves whose boxes all
  // overlap, a star joining each vertex to one nearly opposite, reach it.
  static constexpr std::size_t defaultMaxPairs = std::size_t{1} << 22;

  SweptCurvePairs(std::span<const Rectangle> boxes, double reach,
                  std::size_t maxPairs = defaultMaxPairs);

  // Whether every pair was listed; none is when not.
  bool complete() const { return mComplete; }

  std::span<const int> after(std::size_t curve) const {
    return std::span<const int>(mPartners).subspan(mStarts[curve],
                                                   mStarts[curve + 1] - mStarts[curve]);
  }

  // Whether the boxes, widened by `reach`, can be swept: all finite, and the reach too.
  static bool canSweep(std::span<const Rectangle> boxes, double reach);

 private:
  // Curve i's partners are mPartners[mStarts[i], mStarts[i + 1]).
  struct StartsList;
  struct PartnersList;
  scratch::KeptList<std::size_t, StartsList> mStarts;
  scratch::KeptList<int, PartnersList> mPartners;
  bool mComplete = true;
};

// Contour::selfIntersections at the tolerance, taking curves for one by the given rule, its
// curve pairs found by the sweep over the boxes of its curves, `curveBounds`, in its order,
// which SweptCurvePairs::canSweep must accept at that tolerance. Past `maxPairs` pairs, the curves'
// tree is walked instead. `jointsApart`, empty or one for each curve, marks the curves known to
// meet the next only at their joint, whose meetings there every search drops: those pairs are not
// searched.
std::vector<Intersection> selfIntersectionsSwept(
    const Contour& contour, std::span<const Rectangle> curveBounds, double absoluteTolerance,
    Curve::Coincidence coincidence, std::size_t maxPairs = SweptCurvePairs::defaultMaxPairs,
    std::span<const std::uint8_t> jointsApart = {});

}  // namespace bvx
