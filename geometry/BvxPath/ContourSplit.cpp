// Cutting a contour at several parameters at once, each piece labelled with the positions
// of the parameters that bound it. Cuts are made from the last parameter back to the first,
// so every earlier parameter still lies in the remainder, whose last curve at most has been
// shortened.
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "BvxPath/Contour.h"
#include "BvxPrimitive/Numerics.h"

namespace bvx {

std::vector<Contour::SplitSegment> Contour::split(std::span<const double> parameters) const {
  std::vector<int> kept;
  for (std::size_t k = 0; k < parameters.size(); ++k) {
    if (parameters[k] > 0 && parameters[k] < 1) kept.push_back(static_cast<int>(k));
  }
  // A contour without curves has nothing to cut: it is its own single piece.
  if (components.empty()) kept.clear();
  std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
    return parameters[static_cast<std::size_t>(a)] < parameters[static_cast<std::size_t>(b)];
  });

  const std::int64_t n = static_cast<std::int64_t>(components.size());
  Contour remainder = *this;
  double shortenedTo = 1;  // the part [0, b] of the whole contour's curve still in the remainder
  std::vector<SplitSegment> pieces;
  for (auto k = kept.rbegin(); k != kept.rend(); ++k) {
    const double s = static_cast<double>(n) * parameters[static_cast<std::size_t>(*k)];
    const std::int64_t d = std::max<std::int64_t>(0, std::min(integerFromDouble<std::int64_t>(s), n - 1));
    const double u = s - static_cast<double>(d);
    const std::int64_t e = static_cast<std::int64_t>(remainder.components.size());
    CurvePosition cut;
    if (d >= e) {
      cut = {static_cast<int>(e - 1), 1};
    } else if (d == e - 1) {
      cut = {static_cast<int>(d), u / shortenedTo};
    } else {
      cut = {static_cast<int>(d), u};
    }
    SplitResult parts = remainder.split(cut);
    const std::optional<int> endIndex =
        pieces.empty() ? std::nullopt : pieces.back().startIndex;
    pieces.push_back({std::move(parts.b), *k, endIndex});
    remainder = std::move(parts.a);
    shortenedTo = d < static_cast<std::int64_t>(remainder.components.size()) ? u : 1;
  }
  const std::optional<int> endIndex = pieces.empty() ? std::nullopt : pieces.back().startIndex;
  pieces.push_back({std::move(remainder), std::nullopt, endIndex});
  std::reverse(pieces.begin(), pieces.end());
  return pieces;
}

}  // namespace bvx
