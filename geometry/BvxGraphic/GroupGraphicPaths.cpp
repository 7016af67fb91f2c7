// The paths held by a graphic tree, in the tree's own coordinates, and the pairs of them
// that intersect. Index paths are walked in sorted order, so every text built from these
// queries comes out the same on every run.
#include "BvxGraphic/Graphic.h"

namespace bvx {

std::map<IndexPath, Path> GroupGraphic::paths() const {
  std::map<IndexPath, Path> result;
  traverse(false, [&](const IndexPath& indexPath, const Graphic& graphic) {
    const PathGraphic* leaf = graphic.pathGraphic();
    if (leaf == nullptr) return;
    // The leaf's own transform first, then those of its enclosing groups; never the
    // transform of this group.
    const Transform t = cumulativeTransformFrom(indexPath, false);
    result.emplace(indexPath,
                   t == Transform::identity ? leaf->path() : leaf->path().transformed(t));
  });
  return result;
}

std::vector<IntersectingPath> GroupGraphic::intersectingPaths() const {
  const std::map<IndexPath, Path> all = paths();
  std::vector<const std::pair<const IndexPath, Path>*> entries;
  // A prebuilt hierarchy only narrows the search to contours whose boxes meet.
  std::vector<Path::Hierarchy> hierarchies;
  entries.reserve(all.size());
  hierarchies.reserve(all.size());
  for (const auto& entry : all) {
    entries.push_back(&entry);
    hierarchies.push_back(entry.second.boundingHierarchy());
  }
  // Each unordered pair is tested once, in the order the sorted walk meets it.
  std::vector<IntersectingPath> result;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    for (std::size_t j = i + 1; j < entries.size(); ++j) {
      const auto& [indexPath, path] = *entries[i];
      const auto& [otherIndexPath, otherPath] = *entries[j];
      // The search looks up each contour's box, widened by this tolerance, in the other
      // path's hierarchy: paths whose boxes stay apart meet nowhere, and most pairs of a
      // mat's graphics do.
      const double searchTolerance = Path::intersectionDefaultTolerance({path, otherPath});
      const Rectangle searched = path.bounds().outsetBy(searchTolerance, searchTolerance);
      if (!searched.overlaps(hierarchies[j].bounds)) continue;
      if (path.intersects(otherPath, &hierarchies[j])) {
        result.push_back({indexPath, path, otherIndexPath, otherPath});
      }
    }
  }
  return result;
}

}  // namespace bvx
