// Where points lie relative to a path and how its contours nest: a three-way answer with a
// tolerance band around the boundary, a grid of answers over a rectangle, the enclosure
// tree of the contours with the lists derived from it, and whether two paths overlap.
// The plain point-in-path test is Path::contains.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "BvxPath/Path.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

// The Containment cases in declaration order, and their texts "on", "inside", "outside"
// (exact, case-sensitive).
inline constexpr std::array<Containment, 3> allContainments{Containment::on, Containment::inside,
                                                            Containment::outside};
std::string_view rawValue(Containment containment);
std::optional<Containment> containmentFromRawValue(std::string_view text);

// `on` when the point lies strictly closer than the tolerance to any contour (open ones
// included), else inside or outside by Path::contains. The tolerance defaults to
// Path::intersectionDefaultTolerance of the path alone.
Containment containment(const Path& path, const Point& point, bool ignoreWinding,
                        const Path::Hierarchy* hierarchy = nullptr,
                        std::optional<double> absoluteTolerance = std::nullopt);

// `rows` rows of `columns` answers for the cell centres of the rectangle, row 0 first;
// inside or outside only. One horizontal line per row serves all its cells. Negative
// counts throw PreconditionError.
std::vector<std::vector<Containment>> containmentGrid(const Path& path, const Rectangle& in,
                                                      int columns, int rows, bool ignoreWinding,
                                                      const Path::Hierarchy* hierarchy = nullptr);

// Contour index to the indices it directly encloses, one entry per contour. A contour is
// enclosed by a closed contour that holds its start strictly inside and does not meet it.
std::map<int, std::set<int>> enclosedContours(const Path& path);
// Each contour's direct encloser, none for an outermost contour.
std::vector<std::optional<int>> enclosingContours(const Path& path);
// 0 for an outermost contour, one more per level of enclosure (at most 1,000,000).
std::vector<int> enclosedContourDepths(const Path& path);
// The outermost contours, ascending.
std::vector<int> boundaryContours(const Path& path);

// Whether the areas or outlines of the two paths meet: a start point of one inside the
// other (non-zero rule), or the outlines within the tolerance of each other. The
// tolerance defaults to Path::intersectionDefaultTolerance of `self` alone.
bool overlaps(const Path& self, const Path& other, const Path::Hierarchy* selfHierarchy = nullptr,
              const Path::Hierarchy* otherHierarchy = nullptr,
              std::optional<double> absoluteTolerance = std::nullopt);

using PairVisitor = std::function<void(std::size_t, std::size_t)>;

// Calls visit(i, j) for every pair (i, j), i < j, for which overlaps(paths[i], paths[j])
// holds, in ascending order of i and then of j. Only pairs that may overlap are tested:
// those whose widened bounds meet, or, when these are many more than the curves, those a
// sweep of the outlines finds near each other or one inside the other's bounds
// (SweptOverlapCandidates.h). They are tested under the work limit (WorkLimit.h) widened
// by WorkLimit::overlapTestAllowance for each of them: many short paths are answered
// however many of them overlap, pairs of long outlines crossing each other very often are
// refused with WorkLimitError.
void forEachOverlappingPair(std::span<const Path> paths, const PairVisitor& visit);
// The same pairs in a list.
std::vector<std::pair<std::size_t, std::size_t>> overlappingPairs(std::span<const Path> paths);

}  // namespace bvx
