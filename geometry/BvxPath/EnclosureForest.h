// The enclosure tree of a path's contours as it grows: contours are placed one by one,
// each below the deepest placed contour that encloses it, found as a walk of the forest
// finds it (below each root in placement order, the children of a contour, in order and
// recursively, before the contour itself), else as a new root. A contour encloses another
// when the other's start lies strictly inside it (its default tolerance deciding `on`) and
// the two do not meet.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "BvxPath/BoxIndex.h"
#include "BvxPath/Path.h"

namespace bvx {

class EnclosureForest {
 public:
  // The contours must outlive the forest.
  explicit EnclosureForest(const std::vector<Contour>& contours);

  // Places contour `index`, once.
  void place(int index);

  // Every contour with the contours directly inside it.
  std::map<int, std::set<int>> enclosed() const;

 private:
  int deepestEncloser(const Contour& contour) const;
  int deepestEncloserBelow(int root, const Contour& contour) const;

  const std::vector<Contour>& mContours;
  std::size_t mCount;
  std::vector<Path> mPaths;
  // The box outside which a contour encloses nothing.
  std::vector<BoxIndex::Box> mReaches;
  std::optional<BoxIndex> mIndex;
  // The union of the reaches of a placed contour and of every contour below it.
  std::vector<BoxIndex::Box> mSubtreeReaches;
  std::vector<int> mParent;
  std::vector<std::size_t> mRootPosition;
  std::vector<std::vector<int>> mChildren;
  std::vector<int> mRoots;
};

}  // namespace bvx
