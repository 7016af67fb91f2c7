// The area a layout saves: how much smaller the rectangle around the shapes after it is
// than the one around them before. Only bounding rectangles enter the figure.
#include "BvxLayout/Layout.h"

namespace bvx::Layout {

namespace {

// The area of the union of the paths' cached bounds; 0 for no paths.
double enclosingArea(std::span<const Path> paths) {
  std::vector<Rectangle> bounds;
  bounds.reserve(paths.size());
  for (const Path& path : paths) bounds.push_back(path.bounds());
  const std::optional<Rectangle> united = Rectangle::unionOf(bounds);
  return united ? united->area() : 0;
}

std::vector<Path> placedPaths(std::span<const Item> items) {
  std::vector<Path> paths;
  paths.reserve(items.size());
  for (const Item& item : items) paths.push_back(item.placedPath());
  return paths;
}

}  // namespace

double areaPercentSaved(std::span<const Path> by, std::span<const Path> over) {
  const double quotient = enclosingArea(by) / enclosingArea(over);
  return (1.0 - quotient) * 100.0;
}

double areaPercentSaved(std::span<const Item> by, std::span<const Item> over) {
  return areaPercentSaved(placedPaths(by), placedPaths(over));
}

double areaPercentSaved(const Result& applying, std::span<const Item> to,
                        const std::optional<Fiducial>& fiducial) {
  ItemPaths laidOut = applying.paths(to, fiducial);
  std::vector<Path> after;
  for (auto& [id, path] : laidOut.paths) after.push_back(std::move(path));
  for (Path& copy : laidOut.fiducials) after.push_back(std::move(copy));
  return areaPercentSaved(after, placedPaths(to));
}

}  // namespace bvx::Layout
