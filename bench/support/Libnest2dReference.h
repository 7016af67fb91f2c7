// libnest2d's first-fit selection with its bottom-left placer, behind a plain interface:
// libnest2d's headers build only as C++17, so they stay in their own translation unit.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace bvx::bench {

// A polygon in libnest2d's integer coordinates, closed or not, any orientation.
struct ReferencePolygon {
  using Ring = std::vector<std::pair<long long, long long>>;
  Ring contour;
  std::vector<Ring> holes;
};

class Libnest2dNester {
 public:
  // The items to nest into square bins of the side (from the origin), the items pinned
  // where they stand in the first bin, and zones of the first bin that no item may take.
  // The bottom-left placer starts every item above the bin's (maxX, maxY) corner and slides
  // it down: an item pinned in that corner would stop every item at the door, so that
  // corner's zone is given as one to keep clear instead.
  Libnest2dNester(const std::vector<ReferencePolygon>& items, const std::vector<ReferencePolygon>& fixed,
                  const std::vector<ReferencePolygon>& keepClear, long long binSide);
  ~Libnest2dNester();
  // Nests a fresh copy of the items; how many of them ended in the first bin and share no
  // area with a zone to keep clear.
  std::size_t nestIntoFirstBin() const;

 private:
  struct Prepared;
  std::unique_ptr<Prepared> mPrepared;
};

}  // namespace bvx::bench
