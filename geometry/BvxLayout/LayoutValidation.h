// The check of the identity strategy: items where they stand, reported when they stick
// out of the region, overlap a padded fiducial copy or overlap one another.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "BvxLayout/Layout.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx::Layout {

// The ids of the items whose placed paths lie inside the closed contour (overlapping it
// without crossing it), in item order.
std::vector<std::string> itemsContained(const Contour& contour, std::span<const Item> items);

// Whether two placed paths lie on one another: their closed areas share area, or an open
// contour runs through the other's area or crosses its open contours. Paths that only touch
// along an edge or at a point do not: items laid out without padding stand edge to edge.
// `aHierarchy` (may be null) is a's bounding hierarchy.
bool liesOn(const Path& a, const Path& b, const Path::Hierarchy* aHierarchy = nullptr);

// For each item that lies on others, the ids of those others. Paddings play no part.
std::map<std::string, std::set<std::string>> itemOverlaps(std::span<const Item> items);

// Whether an item holds where a strategy would put it, as the check of items where they
// stand sees it and with the region's exact shape: inside the region (touching its boundary
// from inside), clear of every padded fiducial copy, and on none of the items accepted so
// far. Strategies that place by rectangles or grid cells ask it before they keep a place.
class PlacementCheck {
 public:
  PlacementCheck(const Path& regionPath, const Rectangle& regionBounds,
                 std::span<const Path> paddedFiducials);
  bool admits(const Path& placed) const;
  void accept(Path placed);

 private:
  Path mRegion;
  Path::Hierarchy mRegionHierarchy;
  // The containment boundary of the check of items where they stand; none when the region
  // grows into nothing.
  std::optional<Path> mGrownBoundary;
  std::optional<Path::Hierarchy> mGrownHierarchy;
  std::vector<Path> mFiducials;
  std::vector<Path> mAccepted;
};

// Every item either violating (in input order) or kept where it stands (the identity
// transform). The region is grown by a thousandth of its smaller side first; a region
// that grows into nothing holds no item.
void checkItemsWhereTheyStand(std::span<const Item> items, const Path& regionPath,
                              const Rectangle& regionBounds, std::span<const Path> paddedFiducials,
                              Result& result);

}  // namespace bvx::Layout
