// Validation of items where they stand.
#include "BvxLayout/LayoutValidation.h"

#include "BvxPath/Containment.h"
#include "BvxPath/PathOffset.h"

namespace bvx::Layout {

namespace {

// Grows the region a little, so that items touching its boundary from inside still count
// as contained.
constexpr double regionGrowthPerSide = 0.001;

}  // namespace

std::vector<std::string> itemsContained(const Contour& contour, std::span<const Item> items) {
  const Path boundary(contour.closed());
  const Path::Hierarchy hierarchy = boundary.boundingHierarchy();
  std::vector<std::string> contained;
  for (const Item& item : items) {
    const Path placed = item.placedPath();
    if (overlaps(placed, boundary, nullptr, &hierarchy) &&
        !placed.intersects(boundary, &hierarchy)) {
      contained.push_back(item.id);
    }
  }
  return contained;
}

std::map<std::string, std::set<std::string>> itemOverlaps(std::span<const Item> items) {
  std::vector<Path> placed;
  placed.reserve(items.size());
  for (const Item& item : items) placed.push_back(item.placedPath());
  std::map<std::string, std::set<std::string>> overlapping;
  for (std::size_t a = 0; a < items.size(); ++a) {
    const Path::Hierarchy hierarchy = placed[a].boundingHierarchy();
    for (std::size_t b = a + 1; b < items.size(); ++b) {
      if (!overlaps(placed[a], placed[b], &hierarchy, nullptr)) continue;
      overlapping[items[a].id].insert(items[b].id);
      overlapping[items[b].id].insert(items[a].id);
    }
  }
  return overlapping;
}

void checkItemsWhereTheyStand(std::span<const Item> items, const Path& regionPath,
                              const Rectangle& regionBounds, std::span<const Path> paddedFiducials,
                              Result& result) {
  const Path grown =
      offset(regionPath, regionBounds.minDimension() * regionGrowthPerSide, Contour::Join::bevel);
  if (grown.contours().empty()) {
    for (const Item& item : items) result.violatingItems.push_back(item.id);
    return;
  }
  const std::vector<std::string> contained = itemsContained(grown.contours().front(), items);
  const std::set<std::string> containedIDs(contained.begin(), contained.end());
  const std::map<std::string, std::set<std::string>> overlapping = itemOverlaps(items);
  for (const Item& item : items) {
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
      result.itemTransforms.emplace(item.id, Transform::identity);
    }
  }
}

}  // namespace bvx::Layout
