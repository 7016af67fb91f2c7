// Building and reading the bounding hierarchy of a path, a tree over its contours whose
// leaves carry each contour's own tree; the tree's shape is shared with the contour's
// hierarchy in BoundingHierarchyBuild.h.
#include <cstdint>

#include "BvxPath/BoundingHierarchyBuild.h"
#include "BvxPath/Path.h"

namespace bvx {

Path::Hierarchy Path::boundingHierarchy() const {
  if (mContours.empty()) return {Hierarchy::Content::group({}), mBounds};
  std::vector<Hierarchy> leaves;
  leaves.reserve(mContours.size());
  for (std::size_t i = 0; i < mContours.size(); ++i) {
    Contour::Hierarchy contourHierarchy = mContours[i].boundingHierarchy();
    const Rectangle leafBounds = contourHierarchy.bounds;
    leaves.push_back({Hierarchy::Content::contour(static_cast<int>(i), std::move(contourHierarchy)),
                      leafBounds});
  }
  return detail::hierarchyOver(std::move(leaves));
}

std::vector<std::vector<int>> Path::Hierarchy::indexPaths() const {
  return detail::indexPathsOf(*this);
}

std::map<std::vector<int>, int> Path::Hierarchy::contours() const {
  return detail::leafIndicesOf(*this);
}

std::optional<Path::Hierarchy> Path::Hierarchy::operator[](std::span<const int> indexPath) const {
  return detail::nodeAt(*this, indexPath);
}

void Path::Hierarchy::Content::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(mCase));
  if (isContour()) {
    hasher.combine(static_cast<std::uint64_t>(static_cast<std::int64_t>(mIndex)));
    mContourHierarchy->hashInto(hasher);
  } else {
    hasher.combine(static_cast<std::uint64_t>(hierarchies().size()));
    for (const Hierarchy& child : hierarchies()) child.hashInto(hasher);
  }
}

void Path::Hierarchy::hashInto(Hasher& hasher) const {
  content.hashInto(hasher);
  bounds.hashInto(hasher);
}

}  // namespace bvx
