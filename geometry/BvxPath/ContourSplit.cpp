// The order of the cuts along a contour, and Contour::split on the cutting of
// ContourPieces.h.
#include <algorithm>
#include <optional>
#include <utility>

#include "BvxPath/Contour.h"
#include "BvxPath/ContourPieces.h"

namespace bvx {

namespace detail {

// The positions of the usable parameters (strictly inside the contour) in ascending order
// of value; equal values keep the order they were given in. Dense input cuts one curve at
// hundreds of places: the positions are first dealt out by curve, then each curve's few are
// sorted, which orders them as one sort of all the pairs (value, position) would. A contour
// cut at a few places is sorted at once, without the dealing's lists.
void usableCutsInOrder(std::span<const double> parameters, std::size_t curveCount,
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

}  // namespace detail

std::vector<Contour::SplitSegment> Contour::split(std::span<const double> parameters) const {
  std::vector<SplitSegment> pieces;
  pieces.reserve(parameters.size() + 1);
  ContourCutRoom room;
  cutContourBackwards(
      *this, parameters,
      [&pieces](const Point& start, std::vector<Component>& components,
                std::optional<int> startIndex, std::optional<int> endIndex) {
        pieces.push_back({Contour(start, std::move(components)), startIndex, endIndex});
      },
      room);
  std::reverse(pieces.begin(), pieces.end());
  return pieces;
}

}  // namespace bvx
