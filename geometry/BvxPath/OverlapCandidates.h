// The pairs of paths that overlaps() may find overlapping, told from their boxes alone:
// those whose bounds, widened by the paths' tolerances, meet. overlaps() answers no at
// once for bounds that stay apart after both are widened by the receiver's tolerance;
// widening each by several times its own (and by the rounding of the coordinates) keeps
// every pair that could pass. A path without contours overlaps nothing: it has no start
// to lie inside the other, and no outline to meet it. A path whose widened box is not
// finite may overlap any other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "BvxPath/BoxIndex.h"
#include "BvxPath/Path.h"

namespace bvx {

class OverlapCandidates {
 public:
  // The paths must outlive this.
  explicit OverlapCandidates(std::span<const Path> paths);

  // Calls visit(i, j) for each pair, i < j, in ascending order of i and then of j, until a
  // call answers false.
  template <class Visit>
  void forEach(Visit&& visit) const;

  // Whether the pair (i, j) is among those forEach visits.
  bool mayMeet(std::size_t i, std::size_t j) const;

  // Calls visit(k) once for every path k whose widened box is finite and holds the box,
  // in no set order.
  template <class Visit>
  void forEachHolding(const BoxIndex::Box& box, Visit&& visit) const {
    mIndex->visitContaining(box, [&visit](int k) { visit(static_cast<std::size_t>(k)); });
  }

  // The paths with contours whose widened box is not finite, ascending.
  const std::vector<std::size_t>& unbounded() const { return mUnbounded; }

 private:
  std::span<const Path> mPaths;
  std::vector<BoxIndex::Box> mBoxes;
  std::vector<std::size_t> mUnbounded;
  std::vector<char> mIsUnbounded;
  std::optional<BoxIndex> mIndex;
};

template <class Visit>
void OverlapCandidates::forEach(Visit&& visit) const {
  std::vector<std::size_t> later;
  for (std::size_t i = 0; i < mPaths.size(); ++i) {
    if (mPaths[i].isEmpty()) continue;
    later.clear();
    if (mIsUnbounded[i]) {
      for (std::size_t j = i + 1; j < mPaths.size(); ++j) {
        if (!mPaths[j].isEmpty()) later.push_back(j);
      }
    } else {
      mIndex->visitOverlapping(mBoxes[i], [&later, i](int j) {
        if (static_cast<std::size_t>(j) > i) later.push_back(static_cast<std::size_t>(j));
      });
      for (const std::size_t j : mUnbounded) {
        if (j > i) later.push_back(j);
      }
      std::sort(later.begin(), later.end());
    }
    for (const std::size_t j : later) {
      if (!visit(i, j)) return;
    }
  }
}

}  // namespace bvx
