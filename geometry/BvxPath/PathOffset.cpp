// The path offset pipeline: normalise the closed contours into non-crossing boundaries,
// then per boundary clean, offset, trim and join, keep what the offset covers once or
// more, drop slivers; finally resolve overlaps between the offsets of different
// boundaries with one more winding pass.
#include "BvxPath/PathOffset.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "BvxPath/ContourOffset.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Tolerance.h"

namespace bvx {

namespace {

using contour_offset::OffsetPiece;

// Every tolerance of the offset is a fraction of the drawing's smaller side m, of its
// bounding area A or of the distance, so the offset behaves the same at every scale.
struct ReferenceMeasures {
  double smallerSide;  // m
  double area;         // A
  double delta;

  double smoothingCandidateLength() const { return std::fmin(0.01 * smallerSide, std::fabs(delta)); }
  double shortCurveLength() const { return 0.001 * smallerSide; }
  double arcApproximationLength() const {
    return std::fmax(0.001 * smallerSide, std::fabs(delta) / 10);
  }
  double trimTolerance() const { return 0.001 * smallerSide; }
  double fuseTolerance() const { return std::fmin(0.001 * smallerSide, 0.1 * std::fabs(delta)); }
  double minimumOpenLength() const { return 0.1 * smallerSide; }
  double minimumClosedArea() const { return 0.0001 * area; }
};

// Glitch curves are those whose tangents at both ends differ from their neighbours' by
// more than this in a coordinate, while the neighbours agree within the next value.
constexpr double spliceDissimilarity = 0.01;
constexpr double neighborSimilarity = 0.1;
// Control points closer than this fraction of the control polygon to their end point are
// moved out so that every curve has end tangents.
constexpr double cuspFractionOfLength = 0.01;
// A curve whose tangents stay within about 41 degrees of its start tangent is offset in
// one piece; one that turns back by more than about 154 degrees is halved first.
constexpr double normalSimilarityThreshold = 0.75;
constexpr double arcApproximationSimilarityThreshold = -0.9;
// Offset pieces whose ends are this close have collapsed and carry no direction.
constexpr double shortestOffsetPiece = defaultAbsoluteTolerance;

void appendCurves(const Contour& contour, std::vector<Curve>& to) {
  for (const Curve& curve : contour.curves()) to.push_back(curve);
}

// The region tree of the contours as they are: crossings re-tied, zero-area regions kept,
// the default tolerance.
RegionCollection regionsOf(std::vector<Contour> contours) {
  return RegionCollection(Path(std::move(contours)), false, false);
}

// The union of everything covered once or more: only boundaries between winding numbers 0
// and 1 survive, so parts the offset turned inside out disappear.
std::vector<Contour> coalescePositiveRegions(std::vector<Contour> contours,
                                             std::int64_t ambientWindingNumber,
                                             OffsetDebug* debug) {
  const auto keep = [](const Contour&, WindingNumbers windings) {
    return (windings.outerWindingNumber == 0 && windings.innerWindingNumber == 1) ||
           (windings.outerWindingNumber == 1 && windings.innerWindingNumber == 0);
  };
  return regionsOf(std::move(contours))
      .filterBoundariesByWinding(ambientWindingNumber, debug, keep)
      .contours();
}

// Drops slivers: closed contours whose area (by either polygon) is not above the minimum,
// open ones whose control polygon is not longer than the minimum.
std::vector<Contour> sift(std::vector<Contour> contours, double minimumOpenLength,
                          double minimumClosedArea, OffsetDebug* debug) {
  std::vector<Contour> kept;
  kept.reserve(contours.size());
  for (Contour& contour : contours) {
    bool keep = false;
    if (contour.isClosed()) {
      keep = std::fabs(contour.controlPolygonSignedArea()) > minimumClosedArea ||
             std::fabs(contour.connectionPolygonSignedArea()) > minimumClosedArea;
    } else {
      keep = contour.overEstimatedLength() > minimumOpenLength;
    }
    if (keep) {
      kept.push_back(std::move(contour));
    } else if (debug) {
      appendCurves(contour, debug->small);
    }
  }
  return kept;
}

// An outer boundary encloses the area (counter-clockwise, or without a measurable sense);
// a hole runs the other way.
bool isOuterBoundary(const Contour& boundary) {
  const double signedArea = boundary.signedArea();
  return boundary.components.empty() || std::isnan(signedArea) || signedArea >= 0;
}

// A boundary too narrow for the distance disappears: an outer boundary shrunk, or a hole
// grown, by at least half its smaller side.
bool vanishes(const Contour& boundary, bool outer, double delta) {
  const double narrowest = boundary.bounds().minDimension();
  const double reach = 2 * std::fabs(delta);
  return ((delta < 0 && outer) || (delta > 0 && !outer)) && narrowest < reach;
}

void offsetBoundary(const Contour& boundary, bool outer, const ReferenceMeasures& measures,
                    Contour::Join join, OffsetDebug* debug, std::vector<Contour>& result) {
  const double delta = measures.delta;
  Contour cleaned = contour_offset::smoothCurves(boundary, measures.smoothingCandidateLength(),
                                                 spliceDissimilarity, neighborSimilarity, debug);
  cleaned = contour_offset::straightenCusps(cleaned, cuspFractionOfLength);
  cleaned = contour_offset::coalesceCurves(cleaned, measures.shortCurveLength(), debug);
  cleaned = contour_offset::simplifyCurves(cleaned);

  std::vector<OffsetPiece> pieces = contour_offset::offsetContour(
      cleaned, delta, normalSimilarityThreshold, arcApproximationSimilarityThreshold,
      measures.arcApproximationLength(), debug);
  std::erase_if(pieces, [](const OffsetPiece& piece) {
    return !(piece.curve.p1.distance(piece.curve.p0) > shortestOffsetPiece);
  });
  if (pieces.empty()) return;
  pieces = contour_offset::trim(std::move(pieces), true, measures.trimTolerance(), debug);

  const Contour::JoinDirection direction = delta > 0 ? Contour::JoinDirection::counterClockwise
                                                     : Contour::JoinDirection::clockwise;
  Contour joined(pieces, join, true, direction, measures.fuseTolerance(), debug);
  std::vector<Contour> covered =
      coalescePositiveRegions({std::move(joined)}, outer ? 0 : 1, debug);
  covered = sift(std::move(covered), measures.minimumOpenLength(), measures.minimumClosedArea(),
                 debug);
  for (const Contour& contour : covered) {
    result.push_back(contour_offset::coalesceCurves(contour, measures.shortCurveLength(), debug));
  }
}

}  // namespace

Path offset(const Path& path, double delta, Contour::Join join, OffsetDebug* debug) {
  const Path closed(path.closedContours());
  const Rectangle& bounds = closed.bounds();
  const ReferenceMeasures measures{bounds.minDimension(), bounds.width() * bounds.height(), delta};

  const std::vector<Contour> boundaries =
      RegionCollection(closed, false, false).normalized(nullptr).contours();
  std::vector<Contour> result;
  for (const Contour& boundary : boundaries) {
    const bool outer = isOuterBoundary(boundary);
    if (vanishes(boundary, outer, delta)) {
      if (debug) appendCurves(boundary, debug->small);
      continue;
    }
    offsetBoundary(boundary, outer, measures, join, debug, result);
  }
  result = sift(std::move(result), measures.minimumOpenLength(), measures.minimumClosedArea(),
                debug);
  return Path(coalescePositiveRegions(std::move(result), 0, debug));
}

}  // namespace bvx
