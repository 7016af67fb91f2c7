// The nesting layout: items (paths with a transform and a padding) arranged inside a
// region so that they can be cut from one sheet, around copies of an optional fiducial (a
// registration mark) in the region's four corners. The layout never changes its inputs: it
// answers a transform per placed item, the transforms of the fiducial copies, and the items
// that cannot be placed or that break the layout. Nothing is thrown for bad geometry: items
// that cannot be placed are reported as violating.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BvxGraphic/PathGraphic.h"
#include "BvxPath/Contour.h"
#include "BvxPath/Path.h"
#include "BvxPrimitive/Hash.h"
#include "BvxPrimitive/Transform.h"

namespace bvx::Layout {

// An item to place. Ids are unique within one layout call.
struct Item {
  std::string id;
  Path path;
  // Places the path in region space before any layout: path under transform is the
  // item's placed path.
  Transform transform;
  // Spacing of the rows strategy; the grid strategy uses the largest of all items'.
  double padding = 0;

  Path placedPath() const { return path.transformed(transform); }

  friend bool operator==(const Item&, const Item&) = default;
  void hashInto(Hasher& hasher) const;
};

// A registration mark drawn in the positive quadrant of its own space, copied into each
// corner of the region turned to point inwards, and grown by its padding into the zone
// that items must keep out of.
struct Fiducial {
  Path path;
  Transform transform;
  double padding = 0;

  Path placedPath() const { return path.transformed(transform); }

  friend bool operator==(const Fiducial&, const Fiducial&) = default;
  void hashInto(Hasher& hasher) const;
};

// A result's paths: laid-out paths and violating paths keyed by item id, and the fiducial
// copies in corner order.
struct ItemPaths {
  std::map<std::string, Path> paths;
  std::vector<Path> fiducials;
  std::map<std::string, Path> violations;
};

// The same keyed by the position of each graphic in the list that was laid out.
struct GraphicPaths {
  std::map<std::int64_t, Path> paths;
  std::vector<Path> fiducials;
  std::map<std::int64_t, Path> violations;
};

// The outcome of one layout call.
struct Result {
  // For each placed item, the transform to apply after the item's own transform.
  std::map<std::string, Transform> itemTransforms;
  // One per fiducial copy, in corner order, or none.
  std::vector<Transform> fiducialTransforms;
  // The items that were not placed or break the layout.
  std::vector<std::string> violatingItems;

  // Operations on the items (and fiducial) that produced the result. An id that matches
  // no item is skipped; where ids repeat, the first item with the id counts.
  // Each placed item's path under its own transform, then the result's.
  std::map<std::string, Path> transformedItemPaths(std::span<const Item> items) const;
  // The fiducial under its own transform, then each fiducial transform.
  std::vector<Path> transformedFiducialPaths(const Fiducial& fiducial) const;
  // Each violating item's placed path, not moved.
  std::map<std::string, Path> violatingItemPaths(std::span<const Item> items) const;
  ItemPaths paths(std::span<const Item> items, const std::optional<Fiducial>& fiducial) const;
  // The same for the graphics and fiducial graphic that layout(graphics...) was given.
  GraphicPaths paths(std::span<const PathGraphic> graphics,
                     const std::optional<PathGraphic>& fiducial) const;
};

// Which placement the layout runs.
class Strategy {
 public:
  enum class Case { identity, rows, columns, grid };

  // Items stay where they are; containment and overlaps are reported.
  static const Strategy identity;
  // Rows along +x from the region's minimum corner, tallest item first.
  static const Strategy rows;
  // Columns along +y from the same corner, widest item first.
  static const Strategy columns;
  // The first free position on an occupancy grid of the region, largest item first.
  static const Strategy grid;
  // identity, rows, columns, grid: the strategy option's values.
  static const std::array<Strategy, 4> allCases;

  constexpr explicit Strategy(Case kind) : mCase(kind) {}
  // The case named by its text exactly, case included.
  static std::optional<Strategy> fromDescription(std::string_view text);

  constexpr Case kind() const { return mCase; }
  // "identity", "rows", "columns" or "grid".
  std::string_view description() const;

  friend constexpr bool operator==(const Strategy&, const Strategy&) = default;
  void hashInto(Hasher& hasher) const;

 private:
  Case mCase;
};

inline constexpr Strategy Strategy::identity{Strategy::Case::identity};
inline constexpr Strategy Strategy::rows{Strategy::Case::rows};
inline constexpr Strategy Strategy::columns{Strategy::Case::columns};
inline constexpr Strategy Strategy::grid{Strategy::Case::grid};
inline constexpr std::array<Strategy, 4> Strategy::allCases{Strategy::identity, Strategy::rows,
                                                            Strategy::columns, Strategy::grid};

// Receives the text of the grid strategy's occupancy grid once built and after each
// placement, for looking at a layout; nothing is traced without one.
using GridTrace = std::function<void(std::string_view)>;

// The items arranged in the region (closed where a closed boundary is needed) with the
// strategy, around the fiducial's corner copies. A region without area or with edges that
// are not finite holds nothing: every item is violating, the corners as usual.
Result layout(std::span<const Item> items, const std::optional<Fiducial>& fiducial,
              const Contour& region, const Strategy& strategy, const GridTrace& trace = {});

// Laid-out paths, fiducial copies and violating paths of plain paths: items numbered by
// position ("0", "1", …) with identity transforms and no padding. The paths come in no
// meaningful order.
struct PathsLayout {
  std::vector<Path> paths;
  std::vector<Path> fiducials;
  std::vector<Path> violations;
};
PathsLayout layout(std::span<const Path> paths, const std::optional<Path>& fiducial,
                   const Contour& region, const Strategy& strategy);

// The layout of path graphics, each with its own transform, numbered by position; turn the
// result into paths with Result::paths(graphics, fiducial).
Result layout(std::span<const PathGraphic> graphics, const std::optional<PathGraphic>& fiducial,
              const Contour& region, const Strategy& strategy);

// By how many percent the rectangle around the shapes after is smaller than the one around
// the shapes before: (1 − after ÷ before) × 100 of the areas of the unions of the cached
// bounds. Both empty: NaN; nothing before: negative infinity.
double areaPercentSaved(std::span<const Path> by, std::span<const Path> over);
// The same of the items' placed paths.
double areaPercentSaved(std::span<const Item> by, std::span<const Item> over);
// The laid-out paths and fiducial copies against the items where they stood.
double areaPercentSaved(const Result& applying, std::span<const Item> to,
                        const std::optional<Fiducial>& fiducial);

}  // namespace bvx::Layout

template <>
struct std::hash<bvx::Layout::Item> : bvx::Hash {};
template <>
struct std::hash<bvx::Layout::Fiducial> : bvx::Hash {};
template <>
struct std::hash<bvx::Layout::Strategy> : bvx::Hash {};
