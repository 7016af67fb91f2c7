// The consistency check of a region tree: every level must lie within its parent, its
// siblings must be apart and disjoint, and every region's stored bounds and winding must be
// those of its boundary. The first violation is reported to the caller's stream. Below it,
// the cheaper checks the builds that check make after each phase (RegionTreeChecks.h).
#include <bit>
#include <cstdint>
#include <ostream>

#include "BvxPath/RegionCollection.h"
#include "BvxPath/RegionTreeChecks.h"
#include "BvxPrimitive/ValueText.h"

namespace bvx {

bool RegionCollection::invariant(const std::optional<Rectangle>& in, double absoluteTolerance,
                                 const DisjointnessTest& isDisjoint, std::ostream& report) const {
  if (in) {
    for (const Region& region : regions) {
      if (!in->contains(region.outerBounds)) {
        report << "non-containing bounds\n"
               << debugDescription() << '\n'
               << region.debugDescription() << '\n';
        return false;
      }
    }
  }
  for (std::size_t d = 0; d < regions.size(); ++d) {
    for (std::size_t i = 0; i < regions.size(); ++i) {
      if (i == d) continue;
      if (regions[d].containment(regions[i], absoluteTolerance) != Containment::outside) {
        report << "sibling subcontour\n" << debugDescription() << '\n';
        return false;
      }
    }
  }
  for (std::size_t e = 0; e < regions.size(); ++e) {
    for (std::size_t i = e + 1; i < regions.size(); ++i) {
      if (!isDisjoint(Path(regions[e].outerBoundary), Path(regions[i].outerBoundary))) {
        report << "crossing boundaries\n" << debugDescription() << '\n';
        return false;
      }
    }
  }
  for (const Region& region : regions) {
    if (!region.invariant(absoluteTolerance, isDisjoint, report)) return false;
  }
  return true;
}

bool Region::invariant(double absoluteTolerance,
                       const RegionCollection::DisjointnessTest& isDisjoint,
                       std::ostream& report) const {
  const Rectangle measuredBounds = outerBoundary.bounds();
  if (!(outerBounds == measuredBounds)) {
    report << "wrong bounds: " << description(outerBounds) << " != " << description(measuredBounds)
           << '\n';
    return false;
  }
  const Contour::Winding measuredWinding = outerBoundary.winding();
  if (outerWinding != measuredWinding) {
    report << "wrong winding: " << windingName(outerWinding)
           << " != " << windingName(measuredWinding) << '\n';
    return false;
  }
  return innerBoundary.invariant(outerBounds, absoluteTolerance, isDisjoint, report);
}

}  // namespace bvx

#ifdef BRIVEX_ENGINE_CHECKS

namespace bvx::region_checks {

namespace {

// The same bits, so that the bounds of a boundary that is not finite are its own too.
bool sameBits(const Rectangle& a, const Rectangle& b) {
  const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
  return bits(a.minX()) == bits(b.minX()) && bits(a.minY()) == bits(b.minY()) &&
         bits(a.width()) == bits(b.width()) && bits(a.height()) == bits(b.height());
}

}  // namespace

void checkMeasuredRegions(std::span<const Region> regions, const char* phase) {
  for (const Region& region : regions) {
    BVX_INVARIANT(sameBits(region.outerBounds, region.outerBoundary.bounds()), phase,
                  "a region's stored bounds are its boundary's");
    BVX_INVARIANT(region.outerWinding == region.outerBoundary.winding(), phase,
                  "a region's stored winding is its boundary's");
    checkMeasuredRegions(region.innerBoundary.regions, phase);
  }
}

namespace {

void checkWindingsFrom(const RegionCollection& tree, Contour::Winding outer, const char* phase) {
  const Contour::Winding inner = outer == Contour::Winding::counterClockwise
                                     ? Contour::Winding::clockwise
                                     : Contour::Winding::counterClockwise;
  for (const Region& region : tree.regions) {
    BVX_INVARIANT(region.outerWinding == outer, phase,
                  "outer boundaries run counter-clockwise and holes clockwise, depth by depth");
    checkWindingsFrom(region.innerBoundary, inner, phase);
  }
}

}  // namespace

void checkNormalizedWindings(const RegionCollection& tree, const char* phase) {
  checkWindingsFrom(tree, Contour::Winding::counterClockwise, phase);
}

}  // namespace bvx::region_checks

#endif
