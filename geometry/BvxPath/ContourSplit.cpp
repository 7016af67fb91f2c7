// Cutting a contour at several parameters at once, each piece labelled with the positions
// of the parameters that bound it. Cuts are made from the last parameter back to the first,
// so every earlier parameter still lies in the remainder, whose last curve at most has been
// shortened. The remainder is never copied: a contour cut a thousand times costs the
// pieces, not a thousand copies of what is left.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "BvxPath/Contour.h"
#include "BvxPrimitive/Numerics.h"

namespace bvx {

std::vector<Contour::SplitSegment> Contour::split(std::span<const double> parameters) const {
  // The usable parameters with their positions, in ascending order of value; equal values
  // keep the order they were given in.
  std::vector<std::pair<double, int>> ordered;
  // A contour without curves has nothing to cut: it is its own single piece.
  if (!components.empty()) {
    for (std::size_t k = 0; k < parameters.size(); ++k) {
      if (parameters[k] > 0 && parameters[k] < 1) ordered.emplace_back(parameters[k], static_cast<int>(k));
    }
  }
  std::sort(ordered.begin(), ordered.end());
  std::vector<int> kept;
  kept.reserve(ordered.size());
  for (const auto& [value, position] : ordered) kept.push_back(position);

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
  // Filled from the back, since the cuts are made from the last parameter to the first.
  std::vector<SplitSegment> pieces(kept.size() + 1);
  std::size_t front = pieces.size();  // the first piece filled so far
  for (auto k = kept.rbegin(); k != kept.rend(); ++k) {
    const double s = static_cast<double>(n) * parameters[static_cast<std::size_t>(*k)];
    const std::int64_t d = std::max<std::int64_t>(0, std::min(integerFromDouble<std::int64_t>(s), n - 1));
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
    std::vector<Component> after;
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
      const auto [first, second] = Curve(curveStart, component.c0, component.c1, component.p).split(x);
      beforeCount = i + 1;
      beforeLast = Component(first);
      after.emplace_back(second);
    }
    for (std::size_t j = i + 1; j < keptCount; ++j) after.push_back(remainderComponent(j));
    keptCount = beforeCount;
    shortenedLast = beforeLast;
    // The cut-off piece continues exactly where the remainder now ends.
    const Point remainderEnd = keptCount == 0 ? start : remainderComponent(keptCount - 1).p;

    const std::optional<int> endIndex =
        front == pieces.size() ? std::nullopt : pieces[front].startIndex;
    pieces[--front] = {Contour(remainderEnd, std::move(after)), *k, endIndex};
    shortenedTo = d < static_cast<std::int64_t>(keptCount) ? u : 1;
  }
  std::vector<Component> first;
  first.reserve(keptCount);
  for (std::size_t j = 0; j < keptCount; ++j) first.push_back(remainderComponent(j));
  const std::optional<int> endIndex =
      front == pieces.size() ? std::nullopt : pieces[front].startIndex;
  pieces[--front] = {Contour(start, std::move(first)), std::nullopt, endIndex};
  return pieces;
}

}  // namespace bvx
