// The walks that carry winding numbers down a region tree: a plain visit of every
// boundary, a filter by a caller's predicate, and the normalisation that keeps only the
// boundaries of the area next to winding number 0.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "BvxPath/RegionCollection.h"
#include "BvxPath/RegionTreeChecks.h"
#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

// The winding number inside a boundary whose outside has `ambient`: one more across a
// counter-clockwise boundary, one less across a clockwise one.
std::int64_t innerWindingNumber(std::int64_t ambient, Contour::Winding winding) {
  if (winding == Contour::Winding::counterClockwise) {
    if (ambient == std::numeric_limits<std::int64_t>::max()) {
      throw PreconditionError("the winding number " + std::to_string(ambient) +
                              " has no successor");
    }
    return ambient + 1;
  }
  if (ambient == std::numeric_limits<std::int64_t>::min()) {
    throw PreconditionError("the winding number " + std::to_string(ambient) +
                            " has no predecessor");
  }
  return ambient - 1;
}

void collectCurves(const Contour& boundary, OffsetDebug* debug) {
  if (debug == nullptr) return;
  for (const Curve& curve : boundary.curves()) debug->winding.push_back(curve);
}

void append(RegionCollection& to, RegionCollection&& from) {
  for (Region& region : from.regions) to.regions.push_back(std::move(region));
}

// The walks read a tree that is kept (a const Region) or take apart one that is used up: a
// boundary they keep is copied from the one and moved out of the other.
template <class SomeRegion>
Contour keptBoundary(SomeRegion& region) {
  if constexpr (std::is_const_v<SomeRegion>) {
    return region.outerBoundary;
  } else {
    return std::move(region.outerBoundary);
  }
}

// A boundary turned the other way, with its bounds measured again.
template <class SomeRegion>
Region reoriented(SomeRegion& region, Contour::Winding winding, RegionCollection children) {
  Contour boundary = keptBoundary(region);
  boundary.reverse();
  const Rectangle bounds = boundary.bounds();
  return Region(std::move(boundary), bounds, winding, std::move(children));
}

template <class SomeRegion>
RegionCollection normalizedRegion(SomeRegion& region, std::int64_t ambient, OffsetDebug* debug) {
  const std::int64_t inner = innerWindingNumber(ambient, region.outerWinding);
  RegionCollection children;
  for (auto& child : region.innerBoundary.regions) {
    append(children, normalizedRegion(child, inner, debug));
  }
  using Winding = Contour::Winding;
  RegionCollection result;
  if (ambient == 0 || inner == 0) {
    // Outer boundaries of the area around winding 0 run counter-clockwise, holes clockwise.
    const Winding wanted = ambient == 0 ? Winding::counterClockwise : Winding::clockwise;
    if (region.outerWinding == wanted) {
      result.regions.emplace_back(keptBoundary(region), region.outerBounds, region.outerWinding,
                                  std::move(children));
    } else {
      result.regions.push_back(reoriented(region, wanted, std::move(children)));
    }
    return result;
  }
  // Between two areas that are both off winding 0: not a boundary of the area.
  collectCurves(region.outerBoundary, debug);
  return children;
}

template <class SomeRegions>
RegionCollection filteredRegions(SomeRegions& regions, std::int64_t ambientWindingNumber,
                                 OffsetDebug* debug,
                                 const RegionCollection::BoundaryPredicate& shouldKeep) {
  RegionCollection result;
  for (auto& region : regions) {
    const std::int64_t inner = innerWindingNumber(ambientWindingNumber, region.outerWinding);
    RegionCollection children =
        filteredRegions(region.innerBoundary.regions, inner, debug, shouldKeep);
    if (shouldKeep(region.outerBoundary, {ambientWindingNumber, inner})) {
      result.regions.emplace_back(keptBoundary(region), region.outerBounds, region.outerWinding,
                                  std::move(children));
    } else {
      collectCurves(region.outerBoundary, debug);
      append(result, std::move(children));
    }
  }
  return result;
}

}  // namespace

void RegionCollection::forEachBoundary(std::int64_t ambientWindingNumber,
                                       const BoundaryVisitor& visitor) const {
  for (const Region& region : regions) {
    const std::int64_t inner = innerWindingNumber(ambientWindingNumber, region.outerWinding);
    visitor(region.outerBoundary, {ambientWindingNumber, inner});
    region.innerBoundary.forEachBoundary(inner, visitor);
  }
}

RegionCollection RegionCollection::filterBoundariesByWinding(
    std::int64_t ambientWindingNumber, OffsetDebug* debug,
    const BoundaryPredicate& shouldKeep) const& {
  return filteredRegions(regions, ambientWindingNumber, debug, shouldKeep);
}

RegionCollection RegionCollection::filterBoundariesByWinding(
    std::int64_t ambientWindingNumber, OffsetDebug* debug, const BoundaryPredicate& shouldKeep) && {
  return filteredRegions(regions, ambientWindingNumber, debug, shouldKeep);
}

RegionCollection RegionCollection::normalized(OffsetDebug* debug) const& {
  RegionCollection result;
  for (const Region& region : regions) append(result, normalizedRegion(region, 0, debug));
  BVX_ENGINE_CHECK(region_checks::checkNormalizedWindings(result, "normalising the region tree"));
  return result;
}

RegionCollection RegionCollection::normalized(OffsetDebug* debug) && {
  RegionCollection result;
  for (Region& region : regions) append(result, normalizedRegion(region, 0, debug));
  BVX_ENGINE_CHECK(region_checks::checkNormalizedWindings(result, "normalising the region tree"));
  return result;
}

}  // namespace bvx
