// A contour's direction from its trapezoid sum in doubles, told only where the sum lies
// beyond the rounding of its terms.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>

#include "PathEngineRecords.h"

struct MeasuredDirection {
  // None where the sum lies within the rounding of its terms, as on a needle a rounding
  // wide, whose direction no sum in doubles tells (two sums from other starts may differ
  // in sign).
  std::optional<ContourDirection> direction;
  size_t steps = 0;  // the vertices walked, at most the walk limit
};

inline MeasuredDirection DirectionBeyondRounding(const ClipVertex* first, size_t walkLimit) {
  double sum = 0, terms = 0;
  size_t steps = 0;
  const ClipVertex* last = first;
  for (const ClipVertex* v = first->next; v != nullptr && v != first && steps < walkLimit; v = v->next, ++steps) {
    const double term = (v->y + v->prev->y) * (v->x - v->prev->x);
    sum += term;
    terms += std::fabs(term);
    last = v;
  }
  const double closing = (first->y + last->y) * (first->x - last->x);
  sum += closing;
  terms += std::fabs(closing);
  const double rounding = static_cast<double>(steps + 4) * path_engine::kDoubleEpsilon * terms;
  if (!std::isfinite(sum) || !std::isfinite(terms) || std::fabs(sum) <= rounding) return {std::nullopt, steps};
  return {DirectionOfTrapezoidSum(sum), steps};
}
