// The layout of plain paths and of path graphics: items numbered by position, the result
// turned back into paths.
#include <charconv>

#include "BvxLayout/Layout.h"

namespace bvx::Layout {

namespace {

std::vector<Item> numberedItems(std::span<const Path> paths) {
  std::vector<Item> items;
  items.reserve(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // The index as text is the id, starting at "0"; a plain path brings no transform or padding.
    items.push_back({std::to_string(i), paths[i], Transform::identity, 0});
  }
  return items;
}

// A graphic keeps its own transform. The ids depend on position alone, so layout() and
// Result::paths() agree on them only when both get the same graphics in the same order.
std::vector<Item> numberedItems(std::span<const PathGraphic> graphics) {
  std::vector<Item> items;
  items.reserve(graphics.size());
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    items.push_back({std::to_string(i), graphics[i].path(), graphics[i].transform, 0});
  }
  return items;
}

std::optional<Fiducial> fiducialOf(const std::optional<PathGraphic>& graphic) {
  if (!graphic) return std::nullopt;
  return Fiducial{graphic->path(), graphic->transform, 0};
}

std::vector<Path> valuesOf(std::map<std::string, Path>&& paths) {
  std::vector<Path> values;
  values.reserve(paths.size());
  // The order is that of the text keys, not of the numbers: with twelve paths, "10" and "11" come
  // before "2".
  for (auto& [id, path] : paths) values.push_back(std::move(path));
  return values;
}

// An id read as a decimal integer with an optional sign, or none.
std::optional<std::int64_t> positionOf(std::string_view id) {
  // std::from_chars takes a minus but no plus, so a leading plus is dropped: "+7" reads as 7. In
  // "+-7" it stays, and the parse fails on it.
  if (id.size() > 1 && id.front() == '+' && id[1] != '-') id.remove_prefix(1);
  std::int64_t position = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), position);
  // The whole text has to be used up: "12a" stops at the a and gives none, as does a number too
  // large for 64 bits.
  if (error != std::errc() || end != id.data() + id.size() || id.empty()) return std::nullopt;
  return position;
}

std::map<std::int64_t, Path> byPosition(std::map<std::string, Path>&& paths) {
  std::map<std::int64_t, Path> keyed;
  for (auto& [id, path] : paths) {
    if (const std::optional<std::int64_t> position = positionOf(id)) {
      // Among ids that read as the same number the first in text order is kept, so "01" wins over
      // "1". Ids that are no number are left out.
      keyed.emplace(*position, std::move(path));
    }
  }
  return keyed;
}

}  // namespace

PathsLayout layout(std::span<const Path> paths, const std::optional<Path>& fiducial,
                   const Contour& region, const Strategy& strategy) {
  const std::vector<Item> items = numberedItems(paths);
  std::optional<Fiducial> mark;
  if (fiducial) mark = Fiducial{*fiducial, Transform::identity, 0};
  // Both calls get the same items and mark, so the ids in the result find their paths again.
  ItemPaths laidOut = layout(items, mark, region, strategy).paths(items, mark);
  return {valuesOf(std::move(laidOut.paths)), std::move(laidOut.fiducials),
          valuesOf(std::move(laidOut.violations))};
}

Result layout(std::span<const PathGraphic> graphics, const std::optional<PathGraphic>& fiducial,
              const Contour& region, const Strategy& strategy) {
  return layout(numberedItems(graphics), fiducialOf(fiducial), region, strategy);
}

GraphicPaths Result::paths(std::span<const PathGraphic> graphics,
                           const std::optional<PathGraphic>& fiducial) const {
  ItemPaths laidOut = paths(numberedItems(graphics), fiducialOf(fiducial));
  return {byPosition(std::move(laidOut.paths)), std::move(laidOut.fiducials),
          byPosition(std::move(laidOut.violations))};
}

}  // namespace bvx::Layout
