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
  // The items to nest into square bins of the side (from the origin), and the items
  // pinned where they stand in the first bin.
  Libnest2dNester(const std::vector<ReferencePolygon>& items,
                  const std::vector<ReferencePolygon>& fixed, long long binSide);
  ~Libnest2dNester();
  // Nests a fresh copy of the items; how many of them ended in the first bin.
  std::size_t nestIntoFirstBin() const;

 private:
  struct Prepared;
  std::unique_ptr<Prepared> prepared_;
};

}  // namespace bvx::bench
