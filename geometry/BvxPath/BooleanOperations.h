// Boolean operations on the areas of paths (non-zero rule), their normalisation, and the
// clipping of contours by an area. Areas are computed on closed contours only: open
// contours never take part in union, intersection, difference or symmetric difference.
// Results have counter-clockwise outer boundaries and clockwise holes (y down).
//
// Each area operation has three forms: with one other path, with a span of paths and with
// any range of paths; `self` is always the first operand. An absent tolerance is
// Path::intersectionDefaultTolerance of the operands before they are normalised.
#pragma once

#include <concepts>
#include <optional>
#include <ranges>
#include <span>
#include <vector>

#include "BvxPath/Path.h"

namespace bvx {

// --- Normalisation ------------------------------------------------------------------------
// The closed contours re-tied into non-crossing boundaries of winding 0 and 1: counter-
// clockwise outer boundaries, clockwise holes. Open contours are dropped.
Path normalizedClosedPath(const Path& path, bool filterZeroAreaRegions,
                          std::optional<double> absoluteTolerance = std::nullopt);
// The closed contours normalised with zero-area pairs removed, then the open contours as
// they are.
Path normalized(const Path& path, std::optional<double> absoluteTolerance = std::nullopt);
void normalize(Path& path, std::optional<double> absoluteTolerance = std::nullopt);

// --- Area operations (span forms) -----------------------------------------------------------
// Where at least one operand covers a point.
Path unionWith(const Path& self, std::span<const Path> others,
               std::optional<double> absoluteTolerance = std::nullopt);
// Where all operands cover a point (empty operands included).
Path intersection(const Path& self, std::span<const Path> others,
                  std::optional<double> absoluteTolerance = std::nullopt);
// Where self covers a point and no other operand does. Self is normalised at its own
// default tolerance even when one is given; the others at the operation's tolerance.
Path difference(const Path& self, std::span<const Path> others,
                std::optional<double> absoluteTolerance = std::nullopt);
// Where an odd number of operands cover a point.
Path symmetricDifference(const Path& self, std::span<const Path> others,
                         std::optional<double> absoluteTolerance = std::nullopt);

// --- Area operations (one other path) -------------------------------------------------------
Path unionWith(const Path& self, const Path& other,
               std::optional<double> absoluteTolerance = std::nullopt);
Path intersection(const Path& self, const Path& other,
                  std::optional<double> absoluteTolerance = std::nullopt);
Path difference(const Path& self, const Path& other,
                std::optional<double> absoluteTolerance = std::nullopt);
Path symmetricDifference(const Path& self, const Path& other,
                         std::optional<double> absoluteTolerance = std::nullopt);

// --- Area operations (any range of paths) ---------------------------------------------------
template <class R>
concept PathRange =
    std::ranges::input_range<R> && std::convertible_to < std::ranges::range_reference_t<R>,
const Path& > ;

namespace detail {
// The range as a contiguous list of paths, copied only when it is not one already.
template <PathRange R, class Operation>
Path withPathSpan(R&& paths, Operation&& operation) {
  if constexpr (std::ranges::contiguous_range<R> &&
                std::same_as<std::ranges::range_value_t<R>, Path>) {
    return operation(std::span<const Path>(std::ranges::data(paths), std::ranges::size(paths)));
  } else {
    std::vector<Path> copied;
    for (const Path& path : paths) copied.push_back(path);
    return operation(std::span<const Path>(copied));
  }
}
}  // namespace detail

template <PathRange R>
Path unionWith(const Path& self, R&& others,
               std::optional<double> absoluteTolerance = std::nullopt) {
  return detail::withPathSpan(
      others, [&](std::span<const Path> span) { return unionWith(self, span, absoluteTolerance); });
}
template <PathRange R>
Path intersection(const Path& self, R&& others,
                  std::optional<double> absoluteTolerance = std::nullopt) {
  return detail::withPathSpan(others, [&](std::span<const Path> span) {
    return intersection(self, span, absoluteTolerance);
  });
}
template <PathRange R>
Path difference(const Path& self, R&& others,
                std::optional<double> absoluteTolerance = std::nullopt) {
  return detail::withPathSpan(others, [&](std::span<const Path> span) {
    return difference(self, span, absoluteTolerance);
  });
}
template <PathRange R>
Path symmetricDifference(const Path& self, R&& others,
                         std::optional<double> absoluteTolerance = std::nullopt) {
  return detail::withPathSpan(others, [&](std::span<const Path> span) {
    return symmetricDifference(self, span, absoluteTolerance);
  });
}

// --- Clipping (BooleanClipping.cpp) ----------------------------------------------------------
// The pieces of the path's contours (open or closed) that lie inside the clip path's area,
// or outside it when inverted; a piece is kept as it is when the midpoint of one of its
// curves lies where wanted. Contours the clip path does not cut survive or vanish whole;
// pieces on the clip path's boundary vanish in both modes. The tolerance defaults to
// Path::intersectionDefaultTolerance of both paths.
Path clipped(const Path& path, const Path& clipPath, bool inverted,
             std::optional<double> absoluteTolerance = std::nullopt);
// The argument clipped to self.
Path clip(const Path& self, const Path& path, bool inverted,
          std::optional<double> absoluteTolerance = std::nullopt);
// Each path clipped to self, joined in order. An absent tolerance is
// Path::intersectionDefaultTolerance of the paths alone, without self.
Path clip(const Path& self, std::span<const Path> paths, bool inverted,
          std::optional<double> absoluteTolerance = std::nullopt);

}  // namespace bvx
