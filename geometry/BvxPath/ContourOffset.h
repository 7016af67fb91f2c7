// The steps the path offset runs on each boundary contour: cleaning away features that
// would spoil an offset (glitch curves, control points sitting on their end points, tiny
// curves, inflections, loops and cusps), offsetting a contour into pieces, and trimming
// neighbouring pieces back to where they cross. Pure functions of values; the optional
// debug collector is only appended to.
#pragma once

#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Curve.h"
#include "BvxPath/OffsetDebug.h"
#include "BvxPrimitive/Point.h"
#include "BvxPrimitive/Vector.h"

namespace bvx::contour_offset {

// An offset curve and the point of the input contour it turns around at its end: the
// input curve's end point, or the centre of a round corner.
using OffsetPiece = Contour::JoinRecord;

// Collapses short curves that sit, with a kink at both ends, between two neighbours that
// continue each other smoothly: the glitch becomes a zero-length line at its midpoint.
Contour smoothCurves(const Contour& contour, double candidateMaximumLength,
                     double spliceDissimilarity, double neighborSimilarity, OffsetDebug* debug);

// Moves control points that lie within the fraction of the control-polygon length of their
// end point away from it, or drops them, so every curve has a tangent at both ends.
Contour straightenCusps(const Contour& contour, double minimumFractionOfLength);

// Merges curves shorter than the length into their shorter neighbour, one at a time; the
// contour counts as closed for the merge, and a lone short curve disappears.
Contour coalesceCurves(const Contour& contour, double belowLength, OffsetDebug* debug);
// Whether some curve is shorter than the length, as coalesceCurves measures it: a contour
// without one comes out of coalesceCurves as it went in.
bool hasCurveShorterThan(const Contour& contour, double length);

// Splits cubics at their inflections, cusps and loop midpoints, and straightens invalid
// curves, until every curve is a point, line, quadratic or simple cubic.
Contour simplifyCurves(const Contour& contour);

// The offset pieces of a contour in contour order: a curve whose tangents agree within the
// normal similarity is offset directly, one that turns back on itself or is long is halved,
// and a short sharply turning one becomes an arc. `debug` is accepted but not used. The
// list comes with the room of the one last handed back under `OffsetPiecesList`, with the
// bound `scratch::outlineKeptBytes` (see ThreadScratch.h): the pieces of a long outline are
// several times its curves.
struct OffsetPiecesList;
std::vector<OffsetPiece> offsetContour(const Contour& contour, double delta,
                                       double normalSimilarityThreshold,
                                       double arcApproximationSimilarityThreshold,
                                       double arcApproximationLengthThreshold, OffsetDebug* debug);

// The curve moved by delta along its normals at its ends, its control arms scaled with
// the chord; a curve of the same kind (a NaN cubic for an invalid curve).
Curve offsetCurve(const Curve& curve, double delta);

// The arc about the crossing of the two normal lines (or the midpoint of p0 and p1 when
// they are parallel) from p0 + delta·n0 to p1 + delta·n1, each piece carrying the centre.
std::vector<OffsetPiece> offsetArc(const Point& p0, const Vector& n0, const Point& p1,
                                   const Vector& n1, double delta);

// Cuts each piece and the next (the last and the first too when compareFirstLast) back to
// their first crossing; the cut-off ends go to the collector's `trimmed`. `apartAtEnd`
// (may be null) receives, for each piece, whether it was shown to meet the next only at
// their joint, where neither was cut: cutting either back at its other end keeps that so,
// as a piece of a curve lies in the hull of the curve's control points.
std::vector<OffsetPiece> trim(std::vector<OffsetPiece> pieces, bool compareFirstLast,
                              double absoluteTolerance, OffsetDebug* debug,
                              std::vector<bool>* apartAtEnd = nullptr);

}  // namespace bvx::contour_offset
