// Pieces of contours kept outside a Contour, as a start point and a run of components: the
// crossing graph cuts dense input into hundreds of thousands of pieces and keeps them all
// in one block, allocating nothing per piece. Cutting hands the pieces over one by one
// (Contour::split is built on it); the tangents at a piece's ends are those a contour of
// the same curves has (Contour's own are built on them).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Vector.h"

namespace bvx {

// One piece: its start, its components (the visitor may move them away; they are not
// used again), and the positions in the parameter list of the cuts at its ends (none at
// the contour's own start and end).
using ContourPieceVisitor =
    std::function<void(const Point& start, std::vector<Contour::Component>& components,
                       std::optional<int> startIndex, std::optional<int> endIndex)>;

// Cuts the contour exactly as Contour::split does and visits the pieces from the last to
// the first.
void cutContourBackwards(const Contour& contour, std::span<const double> parameters,
                         const ContourPieceVisitor& visit);

// The lists a cut works in, lent by a caller that cuts many contours, so that they keep
// their memory from one contour to the next.
struct ContourCutRoom {
  std::vector<int> cuts;                   // the usable cuts, in order along the contour
  std::vector<Contour::Component> piece;   // the piece handed to the visitor
};
void cutContourBackwards(const Contour& contour, std::span<const double> parameters,
                         const ContourPieceVisitor& visit, ContourCutRoom& room);

// Contour::tangentUnitVectorAtStart and ...AtEnd of the contour with these curves.
Vector pieceTangentUnitVectorAtStart(const Point& start,
                                     std::span<const Contour::Component> components,
                                     double absoluteTolerance);
Vector pieceTangentUnitVectorAtEnd(const Point& start,
                                   std::span<const Contour::Component> components,
                                   double absoluteTolerance);

}  // namespace bvx
