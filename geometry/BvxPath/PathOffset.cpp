// The path offset pipeline: normalise the closed contours into non-crossing boundaries,
// then per boundary clean, offset, trim and join, keep what the offset covers once or
// more, drop slivers; finally resolve overlaps between the offsets of different
// boundaries with one more winding pass.
#include "BvxPath/PathOffset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "BvxPath/ContourOffset.h"
#include "BvxPath/CurveBoxSweep.h"
#include "BvxPath/LaidOutCurveHierarchy.h"
#include "BvxPath/MeetingFreeContours.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPath/ThreadScratch.h"
#include "BvxPath/WorkLimit.h"
#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/Rectangle.h"
#include "BvxPrimitive/Tolerance.h"
#include "BvxPrimitive/Transform.h"

namespace bvx {

namespace {

using contour_offset::OffsetPiece;

// The offset works to a resolution tied to the distance: a thousandth of it. Every length
// below which it merges, drops or fuses geometry is that resolution, or a fraction of the
// distance or of the boundary's own size; none is tied to the whole drawing, so a small
// distance, or a small island in a large drawing, keeps its corners and its features.
constexpr double resolutionOfDistance = 1e-3;
// No resolution is finer than this fraction of the largest coordinate: below it, doubles
// far from the origin no longer tell points apart.
constexpr double finestRelativeResolution = 0x1p-40;

double largestCoordinate(const Rectangle& bounds) {
  return std::fmax(std::fmax(std::fabs(bounds.minX()), std::fabs(bounds.maxX())),
                   std::fmax(std::fabs(bounds.minY()), std::fabs(bounds.maxY())));
}

struct OffsetMeasures {
  double delta;
  // The finest length the coordinates can resolve.
  double floor;
  // The spacing of the doubles at the largest coordinate, about: a distance below it moves
  // no point.
  double rounding = 0;
  // The re-tying and nesting tolerance of the winding passes: the resolution, never
  // coarser than the default tolerance the boolean operations use.
  double windingTolerance;

  OffsetMeasures(const Rectangle& bounds, double delta) : delta(delta) {
    const double magnitude = largestCoordinate(bounds);
    floor = std::isfinite(magnitude) && magnitude > 0 ? magnitude * finestRelativeResolution
                                                      : defaultAbsoluteTolerance;
    if (std::isfinite(magnitude)) rounding = magnitude * 0x1p-52;
    const double usual = 1e-5 * std::fmax(1.0, bounds.maxDimension());
    const double fine = std::fmax(floor, resolution());
    // Without a distance nothing moves: the usual tolerance normalises as for booleans.
    windingTolerance = std::fabs(delta) > 0 && fine < usual ? fine : usual;
  }

  double distance() const { return std::fabs(delta); }
  double resolution() const { return resolutionOfDistance * distance(); }
  // Contours narrower than the resolution on average, and open ones shorter than it, are
  // slivers: the offset cannot have meant them.
  double sliverWidth() const { return std::fmax(floor, resolution()); }
  // Pieces whose ends lie this close have collapsed and carry no direction.
  double shortestPiece() const { return std::fmax(floor, defaultAbsoluteTolerance); }
};

// The lengths of the cleaning, offsetting, trimming and joining of one boundary: fractions
// of the distance or of the boundary's smaller side s, whichever is finer.
struct BoundaryLengths {
  const OffsetMeasures& offset;
  double smallerSide;  // s

  double smoothingCandidateLength() const {
    return std::fmin(0.01 * smallerSide, offset.distance());
  }
  double shortCurveLength() const {
    return resolutionOfDistance * std::fmin(smallerSide, offset.distance());
  }
  double arcApproximationLength() const { return offset.distance() / 10; }
  double trimTolerance() const {
    return std::fmax(offset.floor,
                     resolutionOfDistance * std::fmin(smallerSide, offset.distance()));
  }
  double fuseTolerance() const {
    return std::fmin(resolutionOfDistance * smallerSide, 0.1 * offset.distance());
  }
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
void appendCurves(const Contour& contour, std::vector<Curve>& to) {
  for (const Curve& curve : contour.curves()) to.push_back(curve);
}

// Contours with the curve hierarchies their winding pass searches them with, laid out
// ahead: the hierarchies' curve boxes fold into the bounds the path would measure, so that
// no curve is measured twice. A lone contour the pass sweeps has its curves' boxes alone.
// Without either, the path measured its bounds itself.
struct LaidOutContours {
  Path path;
  std::vector<LaidOutCurveHierarchy> trees;
  std::vector<Rectangle> loneCurveBoxes;
  // For each curve of the lone contour, whether it is known to meet the next only at their
  // joint; none when that is not known.
  std::vector<std::uint8_t> loneJointsApart;
};

// As Path measures its bounds, from the lone contour's curves' boxes folded in order.
LaidOutContours sweptAlone(Contour contour, std::vector<std::uint8_t>&& jointsApart) {
  std::vector<Rectangle> boxes = curveBoundsOf(contour);
  const std::optional<Rectangle> bounds = Rectangle::unionOf(boxes);
  std::vector<Contour> contours;
  contours.push_back(std::move(contour));
  if (!bounds || isCollapsed(contours.front())) return {Path(std::move(contours)), {}, {}, {}};
  return {Path::withMeasuredBounds(std::move(contours), *bounds),
          {},
          std::move(boxes),
          std::move(jointsApart)};
}

// Passes of more contours than this measure them as a path would: the hierarchies laid out
// ahead are all kept to the pass's end, which dense input would pay for in memory.
constexpr std::size_t fewContours = 16;

// `loneJointsApart` tells, for a lone contour, which of its curves are known to meet the
// next only at their joint, or is empty.
LaidOutContours laidOut(std::vector<Contour> contours,
                        std::vector<std::uint8_t>&& loneJointsApart = {}) {
  if (contours.size() > fewContours) return {Path(std::move(contours)), {}, {}, {}};
  // A lone long contour is searched by a sweep over its curves' boxes, without a tree.
  if (contours.size() == 1 && selfSearchSweeps(contours.front())) {
    return sweptAlone(std::move(contours.front()), std::move(loneJointsApart));
  }
  std::vector<LaidOutCurveHierarchy> trees;
  trees.reserve(contours.size());
  std::optional<Rectangle> bounds;
  for (const Contour& contour : contours) {
    trees.push_back(LaidOutCurveHierarchy::of(contour));
    // As Path measures its bounds: collapsed contours left out, the others' boxes folded in
    // order, each contour's own from its curves' boxes in order.
    if (isCollapsed(contour)) continue;
    const Rectangle box = *Rectangle::unionOf(trees.back().curveBounds());
    bounds = bounds ? bounds->unionWith(box) : box;
  }
  // A path without a contour of extent measures its bounds otherwise.
  if (!bounds) return {Path(std::move(contours)), {}, {}, {}};
  return {Path::withMeasuredBounds(std::move(contours), *bounds), std::move(trees), {}, {}};
}

// The region tree of the contours as they are: crossings re-tied, zero-area regions kept.
// The re-tying searches the curve hierarchies laid out flat, as the booleans do, rather
// than the tree of nodes RegionCollection's own search builds and then lays out again: the
// same boxes, visited in the same order, at a fraction of the building.
// `trees` are the contours' own hierarchies, laid out ahead, or none.
RegionCollection regionsOf(const Path& path, std::vector<LaidOutCurveHierarchy>&& trees,
                           double tolerance, std::vector<Rectangle>&& loneCurveBoxes = {},
                           std::vector<std::uint8_t>&& loneJointsApart = {}) {
  MeetingFreeContours known(tolerance);
  for (std::size_t k = 0; k < trees.size(); ++k) {
    known.keepTreeAhead(MeetingFreeContours::Key(path.contours()[k]), std::move(trees[k]));
  }
  // The path of a lone contour with its curves' boxes had its bounds folded from them.
  if (!loneCurveBoxes.empty()) {
    known.keepCurvesAhead(MeetingFreeContours::Key(path.contours().front()),
                          {std::move(loneCurveBoxes), std::move(loneJointsApart), path.bounds()});
  }
  return retiedRegions(path, false, tolerance, known);
}

// A boundary the region tree gave, with the bounds its region holds: measured from the
// boundary as it stands when the tree was built or turned, they are its own bounds exactly.
struct Boundary {
  Contour contour;
  Rectangle bounds;
};

// The boundaries of a tree that is used up, in its preorder: a region's before those inside.
void takeBoundaries(Region&& region, std::vector<Boundary>& into) {
  into.push_back({std::move(region.outerBoundary), region.outerBounds});
  for (Region& inner : region.innerBoundary.regions) takeBoundaries(std::move(inner), into);
}

std::vector<Boundary> boundariesOf(RegionCollection&& regions) {
  std::vector<Boundary> boundaries;
  for (Region& region : regions.regions) takeBoundaries(std::move(region), boundaries);
  return boundaries;
}

std::vector<Boundary> normalizedBoundaries(const Path& closed,
                                           std::vector<LaidOutCurveHierarchy>&& trees,
                                           std::vector<Rectangle>&& loneCurveBoxes,
                                           double tolerance) {
  return boundariesOf(regionsOf(closed, std::move(trees), tolerance, std::move(loneCurveBoxes))
                          .normalized(nullptr));
}

// A contour the offset gave: with its bounds while it stands as the winding pass that gave
// it measured it, and whether it has passed the sift as it stands, which it would again.
struct OffsetOutcome {
  Contour contour;
  std::optional<Rectangle> bounds;
  bool sifted = false;
};

// The union of everything covered once or more: only boundaries between winding numbers 0
// and 1 survive, so parts the offset turned inside out disappear.
// `loneJointsApart` as laidOut takes it.
std::vector<OffsetOutcome> coalescePositiveRegions(
    std::vector<Contour> contours, std::int64_t ambientWindingNumber, double tolerance,
    OffsetDebug* debug, std::vector<std::uint8_t>&& loneJointsApart = {}) {
  const auto keep = [](const Contour&, WindingNumbers windings) {
    return (windings.outerWindingNumber == 0 && windings.innerWindingNumber == 1) ||
           (windings.outerWindingNumber == 1 && windings.innerWindingNumber == 0);
  };
  LaidOutContours laidOutContours = laidOut(std::move(contours), std::move(loneJointsApart));
  std::vector<OffsetOutcome> covered;
  for (Boundary& boundary :
       boundariesOf(regionsOf(laidOutContours.path, std::move(laidOutContours.trees), tolerance,
                              std::move(laidOutContours.loneCurveBoxes),
                              std::move(laidOutContours.loneJointsApart))
                        .filterBoundariesByWinding(ambientWindingNumber, debug, keep))) {
    covered.push_back({std::move(boundary.contour), boundary.bounds});
  }
  return covered;
}

// Slivers are closed contours narrower than the width on average (their area, by either
// polygon, not above a strip that wide along their length), open ones not longer than it.
// Whether a contour is a sliver depends on its own size and the distance, never on the
// rest of the drawing.
bool isSliver(const Contour& contour, double width) {
  const double length = contour.overEstimatedLength();
  if (!contour.isClosed()) return !(length > width);
  const double strip = 0.5 * width * length;
  return !(std::fabs(contour.controlPolygonSignedArea()) > strip ||
           std::fabs(contour.connectionPolygonSignedArea()) > strip);
}

// Drops slivers among the outcomes not sifted as they stand.
std::vector<OffsetOutcome> sift(std::vector<OffsetOutcome> outcomes, double width,
                                OffsetDebug* debug) {
  std::vector<OffsetOutcome> kept;
  kept.reserve(outcomes.size());
  for (OffsetOutcome& outcome : outcomes) {
    if (outcome.sifted || !isSliver(outcome.contour, width)) {
      outcome.sifted = true;
      kept.push_back(std::move(outcome));
    } else if (debug) {
      appendCurves(outcome.contour, debug->small);
    }
  }
  return kept;
}

std::vector<Contour> contoursOf(std::vector<OffsetOutcome> outcomes) {
  std::vector<Contour> contours;
  contours.reserve(outcomes.size());
  for (OffsetOutcome& outcome : outcomes) contours.push_back(std::move(outcome.contour));
  return contours;
}

// The path of the outcomes, its bounds folded from theirs as the path would measure them
// when every outcome has its own.
Path pathOf(std::vector<OffsetOutcome> outcomes) {
  std::optional<Rectangle> bounds;
  bool measured = true;
  for (const OffsetOutcome& outcome : outcomes) {
    if (!outcome.bounds) {
      measured = false;
      break;
    }
    if (isCollapsed(outcome.contour)) continue;
    bounds = bounds ? bounds->unionWith(*outcome.bounds) : *outcome.bounds;
  }
  std::vector<Contour> contours = contoursOf(std::move(outcomes));
  // A path without a contour of extent measures its bounds otherwise.
  if (!measured || !bounds) return Path(std::move(contours));
  return Path::withMeasuredBounds(std::move(contours), *bounds);
}

// An outer boundary encloses the area (counter-clockwise, or without a measurable sense);
// a hole runs the other way.
bool isOuterBoundary(const Contour& boundary) {
  const double signedArea = boundary.signedArea();
  return boundary.components.empty() || std::isnan(signedArea) || signedArea >= 0;
}

// A boundary too narrow for the distance disappears: an outer boundary shrunk, or a hole
// grown, by at least half its smaller side, `narrowest`.
bool vanishes(double narrowest, bool outer, double delta) {
  const double reach = 2 * std::fabs(delta);
  return ((delta < 0 && outer) || (delta > 0 && !outer)) && narrowest < reach;
}

// Whether curve `at` of the contour stands where the piece does: the same start and control
// points; its end may have been snapped onto the next piece's start.
bool standsFor(const Contour& contour, std::size_t at, const Curve& piece) {
  const Contour::Component& component = contour.components[at];
  const Point& start = at == 0 ? contour.start : contour.components[at - 1].p;
  return start == piece.p0 && component.c0 == piece.c0 && component.c1 == piece.c1;
}

// For each curve of the contour the pieces were joined into, whether the trim showed it to
// meet the next only at their joint (`apartAtEnd` by piece): so where the joining put the
// pair side by side, its end snapped onto the next one's start by far less than the
// tolerance. The pieces are followed along the curves, bridges passed over; none at all
// when the curves do not follow the pieces so.
std::vector<std::uint8_t> jointsShownApart(const std::vector<OffsetPiece>& pieces,
                                           const std::vector<bool>& apartAtEnd,
                                           const Contour& joined) {
  const std::size_t n = pieces.size();
  const std::size_t m = joined.components.size();
  if (n < 2 || apartAtEnd.size() != n || !selfSearchSweeps(joined)) return {};
  std::vector<std::uint8_t> apart(m, 0);
  std::size_t at = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Past the first piece, the search for where it stands has found it already.
    if (at >= m || (i == 0 && !standsFor(joined, at, pieces[i].curve))) return {};
    // Where the next piece stands: after the bridge, if any; the last one's next is the first.
    std::size_t next = m;
    if (i + 1 < n) {
      next = at + 1;
      while (next < m && !standsFor(joined, next, pieces[i + 1].curve)) ++next;
      if (next == m) return {};
    }
    if (apartAtEnd[i] && next == at + 1) apart[at] = 1;
    at = next;
  }
  if (at != m) return {};
  return apart;
}

// `smallerSide` is the smaller side of the boundary's bounds.
void offsetBoundary(const Contour& boundary, double smallerSide, bool outer,
                    const OffsetMeasures& offset, Contour::Join join, OffsetDebug* debug,
                    std::vector<OffsetOutcome>& result) {
  const double delta = offset.delta;
  const BoundaryLengths measures{offset, smallerSide};
  Contour cleaned = contour_offset::smoothCurves(boundary, measures.smoothingCandidateLength(),
                                                 spliceDissimilarity, neighborSimilarity, debug);
  cleaned = contour_offset::straightenCusps(cleaned, cuspFractionOfLength);
  cleaned = contour_offset::coalesceCurves(cleaned, measures.shortCurveLength(), debug);
  cleaned = contour_offset::simplifyCurves(cleaned);

  std::vector<OffsetPiece> pieces = contour_offset::offsetContour(
      cleaned, delta, normalSimilarityThreshold, arcApproximationSimilarityThreshold,
      measures.arcApproximationLength(), debug);
  const double shortest = offset.shortestPiece();
  std::erase_if(pieces, [shortest](const OffsetPiece& piece) {
    return !(piece.curve.p1.distance(piece.curve.p0) > shortest);
  });
  if (pieces.empty()) return;
  std::vector<bool> apartAtEnd;
  pieces =
      contour_offset::trim(std::move(pieces), true, measures.trimTolerance(), debug, &apartAtEnd);

  const Contour::JoinDirection direction =
      delta > 0 ? Contour::JoinDirection::counterClockwise : Contour::JoinDirection::clockwise;
  Contour joined(pieces, join, true, direction, measures.fuseTolerance(), debug);
  std::vector<std::uint8_t> jointsApart = jointsShownApart(pieces, apartAtEnd, joined);
  scratch::handBack<OffsetPiece, contour_offset::OffsetPiecesList, scratch::outlineKeptBytes>(
      pieces);
  std::vector<OffsetOutcome> covered = coalescePositiveRegions(
      {std::move(joined)}, outer ? 0 : 1, offset.windingTolerance, debug, std::move(jointsApart));
  covered = sift(std::move(covered), offset.sliverWidth(), debug);
  for (OffsetOutcome& outcome : covered) {
    // A contour without short curves comes out of the coalescing as it went in.
    if (!contour_offset::hasCurveShorterThan(outcome.contour, measures.shortCurveLength())) {
      result.push_back(std::move(outcome));
      continue;
    }
    // Coalesced, it is measured and sifted again with the whole answer.
    result.push_back(
        {contour_offset::coalesceCurves(outcome.contour, measures.shortCurveLength(), debug),
         std::nullopt, false});
  }
}

// Offsets the closed contours of a drawing whose coordinates keep their squares and
// products within the doubles' normal range. `trees` are the contours' own hierarchies,
// laid out ahead, or none; `loneCurveBoxes` the boxes of a lone contour's curves, or none.
Path offsetClosed(const Path& closed, std::vector<LaidOutCurveHierarchy> trees,
                  std::vector<Rectangle> loneCurveBoxes, double delta, Contour::Join join,
                  OffsetDebug* debug) {
  const OffsetMeasures measures(closed.bounds(), delta);
  // A distance that moves the coordinates, but by no more than the finest length the
  // offset resolves where the drawing lies, cannot be drawn there: growing a square far
  // from the origin by it cut its corners and kept half the strip. It is refused rather
  // than answered wrongly. One below the coordinates' own rounding moves nothing, and the
  // drawing as it was is its answer.
  if (measures.distance() > measures.rounding && !(measures.distance() > measures.floor) &&
      !closed.contours().empty()) {
    throw PreconditionError(
        "the offset distance is finer than the coordinates resolve where the drawing lies");
  }

  const std::vector<Boundary> boundaries = normalizedBoundaries(
      closed, std::move(trees), std::move(loneCurveBoxes), measures.windingTolerance);
  std::vector<OffsetOutcome> outcomes;
  std::size_t offsetBoundaries = 0;
  bool offsetOuter = false;
  for (const auto& [boundary, bounds] : boundaries) {
    const bool outer = isOuterBoundary(boundary);
    const double smallerSide = bounds.minDimension();
    if (vanishes(smallerSide, outer, delta)) {
      if (debug) appendCurves(boundary, debug->small);
      continue;
    }
    offsetBoundary(boundary, smallerSide, outer, measures, join, debug, outcomes);
    ++offsetBoundaries;
    offsetOuter = outer;
  }
  std::vector<OffsetOutcome> result = sift(std::move(outcomes), measures.sliverWidth(), debug);
  // One contour from one outer boundary came out of that boundary's own winding pass, at the
  // same tolerance and about the same ambient winding, and crosses nothing: the pass over the
  // whole answer would hand it back as it is. A hole's pass counts from inside the area, so
  // a lone hole still goes through it (and disappears). The debug record still gets what
  // that pass notes.
  const bool alone = offsetBoundaries == 1 && offsetOuter && result.size() == 1 && debug == nullptr;
  Path grown = pathOf(alone ? std::move(result)
                            : coalescePositiveRegions(contoursOf(std::move(result)), 0,
                                                      measures.windingTolerance, debug));
  // Growing keeps every area: nothing left means the shapes were thinner than the
  // coordinates can resolve where they lie (a needle reaching far from the origin), and an
  // empty answer would silently lose them.
  if (delta > 0 && grown.isEmpty() && closed.bounds().isFinite() &&
      std::any_of(boundaries.begin(), boundaries.end(),
                  [](const Boundary& boundary) { return isOuterBoundary(boundary.contour); })) {
    throw PreconditionError(
        "growing the drawing lost every shape: they are too thin for the precision of their "
        "coordinates");
  }
  return grown;
}

// Coordinates from 2^128 on, or all below 2^-128, have squares and products of lengths,
// the areas and widths the offset weighs, that overflow or fall below the normal doubles.
constexpr int largestWorkingExponent = 128;
constexpr int smallestWorkingExponent = -128;

// The two scalings whose product is 2^exponent, each exact while the coordinates stay
// normal: 2^exponent itself need not be a double for the exponents of the tiniest drawings.
std::array<Transform, 2> exactScalings(int exponent) {
  const auto step = [](int e) {
    const double factor = std::scalbn(1.0, e);
    return Transform::scaling(factor, factor);
  };
  return {step(exponent / 2), step(exponent - exponent / 2)};
}

Path scaledExactly(const Path& path, int exponent) {
  const auto [first, second] = exactScalings(exponent);
  return path.transformed(first).transformed(second);
}

// Appends the record of an offset run at another scale, brought back to the caller's.
void appendScaledRecord(const OffsetDebug& record, int exponent, OffsetDebug& to) {
  const std::array<Transform, 2> scalings = exactScalings(exponent);
  const auto curves = [&](const std::vector<Curve>& from, std::vector<Curve>& into) {
    for (const Curve& curve : from)
      into.push_back(curve.transformed(scalings[0]).transformed(scalings[1]));
  };
  const auto points = [&](const std::vector<Point>& from, std::vector<Point>& into) {
    for (const Point& point : from)
      into.push_back(point.transformed(scalings[0]).transformed(scalings[1]));
  };
  curves(record.small, to.small);
  curves(record.trimmed, to.trimmed);
  curves(record.winding, to.winding);
  curves(record.contained, to.contained);
  points(record.connectionCenters, to.connectionCenters);
  points(record.connectionPoints, to.connectionPoints);
}

}  // namespace

Path offset(const Path& path, double delta, Contour::Join join, OffsetDebug* debug) {
  const WorkLimit limit;
  LaidOutContours laidOutClosed = laidOut(path.closedContours());
  const Path& closed = laidOutClosed.path;
  const double magnitude = largestCoordinate(closed.bounds());
  if (!(magnitude > 0) || !std::isfinite(magnitude) ||
      (std::ilogb(magnitude) < largestWorkingExponent &&
       std::ilogb(magnitude) > smallestWorkingExponent)) {
    return offsetClosed(closed, std::move(laidOutClosed.trees),
                        std::move(laidOutClosed.loneCurveBoxes), delta, join, debug);
  }
  // The offset of a drawing scaled by a power of two is the offset scaled alike, and the
  // scaling loses nothing: huge and tiny drawings are offset near unit size. A distance
  // far below the coordinates' own resolution may come out as zero there, as it should.
  const int exponent = std::ilogb(magnitude);
  OffsetDebug record;
  const Path result = offsetClosed(scaledExactly(closed, -exponent), {}, {},
                                   std::scalbn(delta, -exponent), join, debug ? &record : nullptr);
  if (debug) appendScaledRecord(record, exponent, *debug);
  return scaledExactly(result, exponent);
}

}  // namespace bvx
