// The check of the identity strategy: items where they stand, reported when they stick
// out of the region, overlap a padded fiducial copy or overlap one another.
#pragma once

#include <map>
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

// For each item that overlaps others, the ids of those others. Paddings play no part.
std::map<std::string, std::set<std::string>> itemOverlaps(std::span<const Item> items);

// Every item either violating (in input order) or kept where it stands (the identity
// transform). The region is grown by a thousandth of its smaller side first; a region
// that grows into nothing holds no item.
void checkItemsWhereTheyStand(std::span<const Item> items, const Path& regionPath,
                              const Rectangle& regionBounds, std::span<const Path> paddedFiducials,
                              Result& result);

}  // namespace bvx::Layout
