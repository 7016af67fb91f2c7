// Pieces of contours kept outside a Contour, as a start point and a run of components: the
// crossing graph cuts dense input into hundreds of thousands of pieces and keeps them all
// in one block, allocating nothing per piece. Cutting hands the pieces over one by one
// (Contour::split is built on it; the order of the cuts is ContourSplit.cpp); the tangents
// at a piece's ends are those a contour of the same curves has (Contour's own are built on
// them).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Curve.h"
#include "BvxPrimitive/Numerics.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Vector.h"

namespace bvx {

// The lists a cut works in, lent by a caller that cuts many contours, so that they keep
// their memory from one contour to the next.
struct ContourCutRoom {
  std::vector<int> cuts;                  // the usable cuts, in order along the contour
  std::vector<Contour::Component> piece;  // the piece handed to the visitor
};

namespace detail {
// The positions of the parameters strictly inside a contour of `curveCount` curves, in
// ascending order of value; equal values keep the order they were given in.
void usableCutsInOrder(std::span<const double> parameters, std::size_t curveCount,
                       std::vector<int>& usable);
}  // namespace detail

// Cuts the contour exactly as Contour::split does and visits the pieces from the last to
// the first, as visit(start, components, startIndex, endIndex): a piece's start, its
// components (the visitor may move them away; they are not used again), and the positions
// in the parameter list of the cuts at its ends (none at the contour's own start and end).
// Cuts are made from the last parameter back to the first, so every earlier parameter still
// lies in the remainder, whose last curve at most has been shortened. The remainder is never
// copied: a contour cut a thousand times costs the pieces, not a thousand copies of what is
// left. A template, so that the crossing graph's visitor, asked once for every piece of
// every contour, is made part of the cutting.
template <class Visit>
void cutContourBackwardsInOrder(const Contour& contour, std::span<const double> parameters,
                                Visit&& visit, ContourCutRoom& room);

// The cuts cutContourBackwards makes, as positions in the parameter list, in the order it
// makes them from the last back: those strictly inside (0, 1), by parameter, equal ones in
// list order. None for a contour without curves, which is its own single piece.
inline void usableCutsOf(const Contour& contour, std::span<const double> parameters,
                         std::vector<int>& cuts) {
  if (contour.components.empty()) {
    cuts.clear();
  } else {
    detail::usableCutsInOrder(parameters, contour.components.size(), cuts);
  }
}

template <class Visit>
void cutContourBackwards(const Contour& contour, std::span<const double> parameters, Visit&& visit,
                         ContourCutRoom& room) {
  usableCutsOf(contour, parameters, room.cuts);
  cutContourBackwardsInOrder(contour, parameters, visit, room);
}

// The same with room.cuts already holding what usableCutsOf gives.
template <class Visit>
void cutContourBackwardsInOrder(const Contour& contour, std::span<const double> parameters,
                                Visit&& visit, ContourCutRoom& room) {
  using Component = Contour::Component;
  const Point& start = contour.start;
  const std::vector<Component>& components = contour.components;
  const std::vector<int>& kept = room.cuts;

  const std::int64_t n = static_cast<std::int64_t>(components.size());
  // The remainder is this contour's start and its first `kept` components, the last of
  // them replaced by `shortenedLast` once a cut has shortened it; only the pieces that are
  // cut off get copies of components.
  std::size_t keptCount = components.size();
  std::optional<Component> shortenedLast;
  const auto remainderComponent = [&](std::size_t j) -> const Component& {
    return j + 1 == keptCount && shortenedLast ? *shortenedLast : components[j];
  };
  double shortenedTo = 1;  // the part [0, b] of the whole contour's curve still in the remainder
  // The cut at the start of the piece visited last, where the next piece visited ends.
  std::optional<int> laterStart;
  std::vector<Component>& after = room.piece;
  for (auto k = kept.rbegin(); k != kept.rend(); ++k) {
    const double s = static_cast<double>(n) * parameters[static_cast<std::size_t>(*k)];
    const std::int64_t d =
        std::max<std::int64_t>(0, std::min(integerFromDouble<std::int64_t>(s), n - 1));
    const double u = s - static_cast<double>(d);
    const std::int64_t e = static_cast<std::int64_t>(keptCount);
    CurvePosition cut;
    if (d >= e) {
      cut = {static_cast<int>(e - 1), 1};
    } else if (d == e - 1) {
      cut = {static_cast<int>(d), u / shortenedTo};
    } else {
      cut = {static_cast<int>(d), u};
    }

    // The remainder split at the cut, as split(CurvePosition) would split it.
    const auto i = static_cast<std::size_t>(cut.curveIndex);
    const double x = cut.curveParameter;
    after.clear();
    after.reserve(keptCount - i);
    std::size_t beforeCount = i;
    std::optional<Component> beforeLast;
    if (x <= 0) {
      after.push_back(remainderComponent(i));
    } else if (x >= 1) {
      beforeCount = i + 1;
      if (i + 1 == keptCount && shortenedLast) beforeLast = shortenedLast;
    } else {
      // Also a NaN parameter, which the curve split answers in its own way.
      const Point curveStart = i == 0 ? start : remainderComponent(i - 1).p;
      const Component& component = remainderComponent(i);
      const auto [first, second] =
          Curve(curveStart, component.c0, component.c1, component.p).split(x);
      beforeCount = i + 1;
      beforeLast = Component(first);
      after.emplace_back(second);
    }
    for (std::size_t j = i + 1; j < keptCount; ++j) after.push_back(remainderComponent(j));
    keptCount = beforeCount;
    shortenedLast = beforeLast;
    // The cut-off piece continues exactly where the remainder now ends.
    const Point remainderEnd = keptCount == 0 ? start : remainderComponent(keptCount - 1).p;

    visit(remainderEnd, after, *k, laterStart);
    laterStart = *k;
    shortenedTo = d < static_cast<std::int64_t>(keptCount) ? u : 1;
  }
  after.clear();
  after.reserve(keptCount);
  for (std::size_t j = 0; j < keptCount; ++j) after.push_back(remainderComponent(j));
  visit(start, after, std::nullopt, laterStart);
}

// Contour::tangentUnitVectorAtStart and ...AtEnd of the contour with these curves.
Vector pieceTangentUnitVectorAtStart(const Point& start,
                                     std::span<const Contour::Component> components,
                                     double absoluteTolerance);
Vector pieceTangentUnitVectorAtEnd(const Point& start,
                                   std::span<const Contour::Component> components,
                                   double absoluteTolerance);

}  // namespace bvx
