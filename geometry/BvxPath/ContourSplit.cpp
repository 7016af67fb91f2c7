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
#include "BvxPath/ContourPieces.h"
#include "BvxPrimitive/Numerics.h"

namespace bvx {

namespace {

// The positions of the usable parameters (strictly inside the contour) in ascending order
// of value; equal values keep the order they were given in. Dense input cuts one curve at
// hundreds of places: the positions are first dealt out by curve, then each curve's few are
// sorted, which orders them as one sort of all the pairs (value, position) would. A contour
// cut at a few places is sorted at once, without the dealing's lists.
void usableInOrder(std::span<const double> parameters, std::size_t curveCount,
                   std::vector<int>& usable) {
  const auto before = [parameters](int a, int b) {
    const double va = parameters[static_cast<std::size_t>(a)];
    const double vb = parameters[static_cast<std::size_t>(b)];
    return va < vb || (va == vb && a < b);
  };
  constexpr std::size_t fewParameters = 32;
  usable.clear();
  if (parameters.size() <= fewParameters) {
    usable.reserve(parameters.size());
    for (std::size_t k = 0; k < parameters.size(); ++k) {
      const double value = parameters[k];
      if (value > 0 && value < 1) usable.push_back(static_cast<int>(k));
    }
    std::sort(usable.begin(), usable.end(), before);
    return;
  }
  const auto curveOf = [curveCount](double value) {
    return std::min(static_cast<std::size_t>(value * static_cast<double>(curveCount)),
                    curveCount - 1);
  };
  std::vector<std::size_t> firstOfCurve(curveCount + 1, 0);
  std::size_t usableCount = 0;
  for (const double value : parameters) {
    if (value > 0 && value < 1) {
      ++firstOfCurve[curveOf(value) + 1];
      ++usableCount;
    }
  }
  for (std::size_t c = 0; c < curveCount; ++c) firstOfCurve[c + 1] += firstOfCurve[c];
  std::vector<int> dealt(usableCount);
  std::vector<std::size_t> next(firstOfCurve.begin(), firstOfCurve.end() - 1);
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    const double value = parameters[k];
    if (value > 0 && value < 1) dealt[next[curveOf(value)]++] = static_cast<int>(k);
  }
  for (std::size_t c = 0; c < curveCount; ++c) {
    std::sort(dealt.begin() + static_cast<std::ptrdiff_t>(firstOfCurve[c]),
              dealt.begin() + static_cast<std::ptrdiff_t>(firstOfCurve[c + 1]), before);
  }
  usable = std::move(dealt);
}

}  // namespace

void cutContourBackwards(const Contour& contour, std::span<const double> parameters,
                         const ContourPieceVisitor& visit) {
  ContourCutRoom room;
  cutContourBackwards(contour, parameters, visit, room);
}

void cutContourBackwards(const Contour& contour, std::span<const double> parameters,
                         const ContourPieceVisitor& visit, ContourCutRoom& room) {
  using Component = Contour::Component;
  const Point& start = contour.start;
  const std::vector<Component>& components = contour.components;
  // A contour without curves has nothing to cut: it is its own single piece.
  std::vector<int>& kept = room.cuts;
  if (components.empty()) {
    kept.clear();
  } else {
    usableInOrder(parameters, components.size(), kept);
  }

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

    visit(remainderEnd, after, *k, laterStart);
    laterStart = *k;
    shortenedTo = d < static_cast<std::int64_t>(keptCount) ? u : 1;
  }
  after.clear();
  after.reserve(keptCount);
  for (std::size_t j = 0; j < keptCount; ++j) after.push_back(remainderComponent(j));
  visit(start, after, std::nullopt, laterStart);
}

std::vector<Contour::SplitSegment> Contour::split(std::span<const double> parameters) const {
  std::vector<SplitSegment> pieces;
  pieces.reserve(parameters.size() + 1);
  cutContourBackwards(*this, parameters,
                      [&pieces](const Point& start, std::vector<Component>& components,
                                std::optional<int> startIndex, std::optional<int> endIndex) {
                        pieces.push_back(
                            {Contour(start, std::move(components)), startIndex, endIndex});
                      });
  std::reverse(pieces.begin(), pieces.end());
  return pieces;
}

}  // namespace bvx
