// Building and reading the bounding hierarchy of a contour, a tree over its curves; the
// tree's shape is shared with the path's hierarchy in BoundingHierarchyBuild.h.
#include "BvxPath/ContourHierarchy.h"

#include <cstdint>

#include "BvxPath/BoundingHierarchyBuild.h"

namespace bvx {

Contour::Hierarchy Contour::boundingHierarchy() const {
  if (components.empty()) return {Hierarchy::Content::group({}), bounds()};
  std::vector<Hierarchy> leaves;
  leaves.reserve(components.size());
  int index = 0;
  for (const Curve& curve : curves()) {
    leaves.push_back({Hierarchy::Content::curve(index++), curve.bounds()});
  }
  return detail::hierarchyOver(std::move(leaves));
}

std::vector<std::vector<int>> Contour::Hierarchy::indexPaths() const {
  return detail::indexPathsOf(*this);
}

std::map<std::vector<int>, int> Contour::Hierarchy::curves() const {
  return detail::leafIndicesOf(*this);
}

std::optional<Contour::Hierarchy> Contour::Hierarchy::operator[](
    std::span<const int> indexPath) const {
  return detail::nodeAt(*this, indexPath);
}

void Contour::Hierarchy::Content::hashInto(Hasher& hasher) const {
  hasher.combine(static_cast<std::uint64_t>(isCurve() ? 0 : 1));
  if (isCurve()) {
    hasher.combine(static_cast<std::uint64_t>(static_cast<std::int64_t>(mIndex)));
  } else {
    for (const Hierarchy& child : hierarchies()) child.hashInto(hasher);
  }
}

void Contour::Hierarchy::hashInto(Hasher& hasher) const {
  content.hashInto(hasher);
  bounds.hashInto(hasher);
}

}  // namespace bvx
