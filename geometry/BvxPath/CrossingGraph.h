// Re-tying of crossing contours: a path whose contours cross themselves and each other is
// cut at every crossing into a planar graph and walked back into contours that only touch.
// Every point off the contours keeps its winding number. The region collection builds on
// this; the graph itself lives and dies inside one call.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Curve.h"
#include "BvxPath/Path.h"

namespace bvx {

// The same pieces re-tied so that no two contours cross: closed walks first, in the order
// they closed, then open chains (only open input contours make them). Crossings closer
// than the tolerance (default 2^-26) in both coordinates are one node. With
// filterZeroAreaRegions, pairs of pieces that run back and forth between the same two
// nodes on top of each other are removed first.
Path retieContoursRemovingCrossings(const Path& path, bool filterZeroAreaRegions,
                                    std::optional<double> absoluteTolerance = std::nullopt);

// The contours of retieContoursRemovingCrossings, without measuring the bounds of a path
// around them.
std::vector<Contour> retiedContours(const Path& path, bool filterZeroAreaRegions,
                                    std::optional<double> absoluteTolerance = std::nullopt);
// The same at a given tolerance, leaving out the meetings `known` (may be null; for the
// same tolerance) holds to be none, and telling it those found to be none.
class MeetingFreeContours;
std::vector<Contour> retiedContours(const Path& path, bool filterZeroAreaRegions,
                                    double absoluteTolerance, MeetingFreeContours* known);
// The same written into `retied`, emptied first: a caller that re-ties often keeps its room.
void retieContours(const Path& path, bool filterZeroAreaRegions, double absoluteTolerance,
                   MeetingFreeContours* known, std::vector<Contour>& retied);

// For two curves leaving (nearly) one point: whether `curve` turns away from `other`
// towards the smaller angles (counter-clockwise on screen, y down). The curves are
// compared at the first pair of samples, at about equal distances from the start, that
// lie more than the tolerance apart.
bool divergesCounterClockwise(const Curve& curve, const Curve& other, double absoluteTolerance);
// The same for two chains of curves leaving (nearly) one point, each sampled along its
// curves in turn: a first curve barely longer than the tolerance, which ends before the
// two have parted, does not decide alone. Chains of one curve each are compared as
// divergesCounterClockwise compares them.
bool chainDivergesCounterClockwise(std::span<const Curve> chain, std::span<const Curve> other,
                                   double absoluteTolerance);

// Whether `other`, which does not cross `contour`, lies on it within the tolerance: its
// curve midpoints (longest curves first) and its vertices are all that close.
bool edgeContains(const Contour& contour, const Contour& other, double absoluteTolerance);

// The distance from the point to the contour as Contour::distance measures it, when that
// is at most `limit`; otherwise a number above `limit` (infinity). Curves whose control
// points all lie more than `limit` away in x or y, or across their chord, are not searched,
// which makes the many near-or-far decisions of the graph and the region tree cheap.
double boundedDistance(const Contour& contour, const Point& point, double limit,
                       double searchTolerance);
// The same for one curve: infinity when its control points all lie that far away (in x or
// y, or across its chord).
double boundedCurveDistance(const Curve& curve, const Point& point, double limit,
                            double searchTolerance);

// Whether a reported crossing of contour `a` at contour parameter t with contour `b` at u
// is one: both points must lie within a few tolerances of each other. Near-parallel
// segments can report parameters far from where they meet, and non-finite parameters name
// no place at all.
bool crossingPointsAgree(const Contour& a, double t, const Contour& b, double u,
                         double absoluteTolerance);
// The same for the two points of a crossing at finite parameters, already evaluated.
bool crossingPointsAgree(const Point& onA, const Point& onB, double absoluteTolerance);

}  // namespace bvx
