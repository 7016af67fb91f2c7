// The seven structural classes of a path (all contours closed, no crossings, one outermost
// contour, no nesting, nesting of one level, and the negative and positive stencils), each
// with the contours that violate it. Read-only; the classifying geometry commands call it.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "BvxPath/Path.h"

namespace bvx {

enum class Classification {
  openContourFree,
  intersectionFree,
  singleContourBounded,
  boundary,
  boundaryReachable,
  negativeStencil,
  positiveStencil,
};

inline constexpr std::array<Classification, 7> allClassifications{
    Classification::openContourFree,      Classification::intersectionFree,
    Classification::singleContourBounded, Classification::boundary,
    Classification::boundaryReachable,    Classification::negativeStencil,
    Classification::positiveStencil};

// The case names as texts; matching is exact and case-sensitive.
std::string_view rawValue(Classification classification);
std::optional<Classification> classificationFromRawValue(std::string_view text);

// Every classification, each with the indices of the contours that violate it (empty when
// the path satisfies it). Evaluated afresh on every call.
std::map<Classification, std::set<int>> contoursViolatingClassifications(const Path& path);
// The classifications the path satisfies.
std::set<Classification> classifications(const Path& path);

}  // namespace bvx
