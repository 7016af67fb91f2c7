// Validation of items where they stand.
#include "BvxLayout/LayoutValidation.h"

#include <algorithm>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/Containment.h"
#include "BvxPath/PathOffset.h"

namespace bvx::Layout {

namespace {

// Grows the region a little, so that items touching its boundary from inside still count
// as contained.
constexpr double regionGrowthPerSide = 0.001;

Path contoursThatAre(const Path& path, bool closed) {
  std::vector<Contour> kept;
  for (const Contour& contour : path.contours()) {
    if (contour.isClosed() == closed) kept.push_back(contour);
  }
  return Path(std::move(kept));
}

}  // namespace

// Decides by kind of contour once the tolerant test has passed: area against area, then the lines
// of each against the area of the other, then line against line. The hierarchy, if given, must
// have been built from a.
bool liesOn(const Path& a, const Path& b, const Path::Hierarchy* aHierarchy) {
  // The tolerant test first: paths apart by more than the tolerance need no boolean. The
  // tolerance of both, so that the answer does not depend on which one is asked first.
  const double tolerance = Path::intersectionDefaultTolerance({a, b});
  if (!overlaps(a, b, aHierarchy, nullptr, tolerance)) return false;
  const Path closedA = contoursThatAre(a, true), closedB = contoursThatAre(b, true);
  const Path openA = contoursThatAre(a, false), openB = contoursThatAre(b, false);
  if (!closedA.isEmpty() && !closedB.isEmpty() &&
      !intersection(closedA, closedB).contours().empty()) {
    return true;
  }
  // Clipping drops the pieces that run along the other's boundary.
  if (!openA.isEmpty() && !closedB.isEmpty() && !clipped(openA, closedB, false).isEmpty()) {
    return true;
  }
  if (!openB.isEmpty() && !closedA.isEmpty() && !clipped(openB, closedA, false).isEmpty()) {
    return true;
  }
  // Two lines have no area to intersect or clip by, so the tolerant crossing test decides for
  // them.
  return !openA.isEmpty() && !openB.isEmpty() && openA.intersects(openB, nullptr, tolerance);
}

std::vector<std::string> itemsContained(const Contour& contour, std::span<const Item> items) {
  const Path boundary(contour.closed());
  const Path::Hierarchy hierarchy = boundary.boundingHierarchy();
  std::vector<std::string> contained;
  for (const Item& item : items) {
    const Path placed = item.placedPath();
    // Both halves are needed: an item crossing the boundary also overlaps it, and an item wholly
    // outside also has no crossing with it.
    if (overlaps(placed, boundary, nullptr, &hierarchy) &&
        !placed.intersects(boundary, &hierarchy)) {
      contained.push_back(item.id);
    }
  }
  return contained;
}

// An item that meets no other gets no entry, so callers can test for the id alone. Items are
// matched by id, and those sharing an id share one entry.
std::map<std::string, std::set<std::string>> itemOverlaps(std::span<const Item> items) {
  std::vector<Path> placed;
  placed.reserve(items.size());
  for (const Item& item : items) placed.push_back(item.placedPath());
  std::map<std::string, std::set<std::string>> overlapping;
  for (std::size_t a = 0; a < items.size(); ++a) {
    const Path::Hierarchy hierarchy = placed[a].boundingHierarchy();
    // Each pair is tested once and recorded under both ids; three items give the pairs 0-1, 0-2
    // and 1-2. The hierarchy of the first serves the whole inner loop.
    for (std::size_t b = a + 1; b < items.size(); ++b) {
      if (!liesOn(placed[a], placed[b], &hierarchy)) continue;
      overlapping[items[a].id].insert(items[b].id);
      overlapping[items[b].id].insert(items[a].id);
    }
  }
  return overlapping;
}

namespace {

Path grownRegion(const Path& regionPath, const Rectangle& regionBounds) {
  // The growth follows the smaller side: a region of 200 by 100 grows by 100 * 0.001 = 0.1 on each
  // side.
  return offset(regionPath, regionBounds.minDimension() * regionGrowthPerSide,
                Contour::Join::bevel);
}

// Inside the area, touching its boundary allowed: nothing of the path is left outside it.
bool liesWithin(const Path& path, const Path& area, const Path::Hierarchy& areaHierarchy) {
  if (path.isEmpty()) return false;
  const bool startsInside = std::all_of(
      path.contours().begin(), path.contours().end(),
      [&](const Contour& contour) { return area.contains(contour.start, false, &areaHierarchy); });
  // Starts inside and no outline within the tolerance of the boundary: wholly inside.
  if (startsInside && !path.intersects(area, &areaHierarchy)) return true;
  // An item resting against the boundary gets here, since the tolerant test already counts contact
  // as a crossing. The exact operations then decide: no area may remain after subtracting the
  // region, and no piece of a line may remain outside it.
  const Path closed = contoursThatAre(path, true), open = contoursThatAre(path, false);
  if (!closed.isEmpty() && !difference(closed, area).isEmpty()) return false;
  return open.isEmpty() || clipped(open, area, true).isEmpty();
}

}  // namespace

PlacementCheck::PlacementCheck(const Path& regionPath, const Rectangle& regionBounds,
                               std::span<const Path> paddedFiducials)
    : mRegion(regionPath),
      mRegionHierarchy(regionPath.boundingHierarchy()),
      mFiducials(paddedFiducials.begin(), paddedFiducials.end()) {
  const Path grown = grownRegion(regionPath, regionBounds);
  // If growing leaves no contour, the boundary stays unset and admits() refuses every path.
  // Boundary and hierarchy are set together, so admits() tests only the boundary before using
  // both.
  if (!grown.contours().empty()) {
    mGrownBoundary = Path(grown.contours().front().closed());
    mGrownHierarchy = mGrownBoundary->boundingHierarchy();
  }
}

// Only answers whether the path may stand there and records nothing; a caller that keeps the place
// must call accept() so that later paths are tested against it.
bool PlacementCheck::admits(const Path& placed) const {
  if (!mGrownBoundary || !placed.bounds().isFinite()) return false;
  // The same test itemsContained() makes, against the outer contour of the grown region.
  if (!overlaps(placed, *mGrownBoundary, nullptr, &*mGrownHierarchy) ||
      placed.intersects(*mGrownBoundary, &*mGrownHierarchy)) {
    return false;
  }
  // The grown boundary alone would let an item stick out by up to the growth, so the region
  // itself, holes included, is checked too.
  if (!liesWithin(placed, mRegion, mRegionHierarchy)) return false;
  for (const Path& fiducial : mFiducials) {
    // The copies already carry their padding, so a plain overlap is enough to refuse.
    if (overlaps(placed, fiducial)) return false;
  }
  const Path::Hierarchy hierarchy = placed.boundingHierarchy();
  for (const Path& other : mAccepted) {
    if (liesOn(placed, other, &hierarchy)) return false;
  }
  return true;
}

// Stores the path unchecked, so admits() has to come first.
void PlacementCheck::accept(Path placed) { mAccepted.push_back(std::move(placed)); }

void checkItemsWhereTheyStand(std::span<const Item> items, const Path& regionPath,
                              const Rectangle& regionBounds, std::span<const Path> paddedFiducials,
                              Result& result) {
  const Path grown = grownRegion(regionPath, regionBounds);
  // Without a grown region there is nothing to be contained in, so every item is violating.
  if (grown.contours().empty()) {
    for (const Item& item : items) result.violatingItems.push_back(item.id);
    return;
  }
  const std::vector<std::string> contained = itemsContained(grown.contours().front(), items);
  const std::set<std::string> containedIDs(contained.begin(), contained.end());
  const std::map<std::string, std::set<std::string>> overlapping = itemOverlaps(items);
  for (const Item& item : items) {
    // Both items of an overlapping pair are violating, since itemOverlaps() lists each under its
    // own id. The fiducial copies are tested only for items that pass this.
    bool violates = !containedIDs.contains(item.id) || overlapping.contains(item.id);
    if (!violates) {
      const Path placed = item.placedPath();
      for (const Path& fiducial : paddedFiducials) {
        if (overlaps(placed, fiducial)) {
          violates = true;
          break;
        }
      }
    }
    if (violates) {
      result.violatingItems.push_back(item.id);
    } else {
      // The item stays where it is, so its layout transform is the identity.
      result.itemTransforms.emplace(item.id, Transform::identity);
    }
  }
}

}  // namespace bvx::Layout
