// Building the region tree from a path. The tree is first built over leaf indices, so that
// each boundary is prepared for the containment test (BoundaryContainment.h) once however
// often it is compared.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BvxPath/BoundaryContainment.h"
#include "BvxPath/CrossingGraph.h"
#include "BvxPath/MeetingFreeContours.h"
#include "BvxPath/RegionCollection.h"

namespace bvx {

namespace {

// Enclosing regions are normally taken first: by increasing minX, then increasing minY,
// then decreasing area. The list is sorted the other way round and taken from its end, so
// that of regions equal in all three the later contour is taken first. NaN keys sort as if
// below every number, which keeps the order strict and weak. The area is kept signed, as
// the tree hands it on.
struct SortKey {
  double minX;
  double minY;
  double signedArea;
};

bool takenLater(const SortKey& a, const SortKey& b) {
  const auto before = [](double x, double y) -> std::optional<bool> {
    const bool xNaN = std::isnan(x);
    const bool yNaN = std::isnan(y);
    if (xNaN || yNaN) {
      if (xNaN && yNaN) return std::nullopt;
      return yNaN;
    }
    if (x != y) return x > y;
    return std::nullopt;
  };
  if (const auto decided = before(a.minX, b.minX)) return *decided;
  if (const auto decided = before(a.minY, b.minY)) return *decided;
  if (const auto decided = before(-std::fabs(a.signedArea), -std::fabs(b.signedArea))) {
    return *decided;
  }
  return false;
}

// The regions placed at one level of the tree by their bounds, so that a new region is
// compared only with the regions of that level whose bounds come within the tolerance of
// its own: any other answers "outside" both ways at its first step. Each region is filed
// under the grid cells its bounds cover; one that covers very many cells is kept on a list
// that every search looks through.
struct LevelGrid {
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
  std::vector<std::size_t> everywhere;
};

// The grid geometry the level grids share: cells about the size of a typical region.
class RegionGrids {
 public:
  RegionGrids(const std::vector<Region>& leaves, double tolerance)
      : mTolerance(tolerance), mSearchStamp(leaves.size(), 0) {
    std::vector<double> sizes;
    double magnitude = 0;
    for (const Region& leaf : leaves) {
      const Rectangle& b = leaf.outerBounds;
      if (!b.isFinite()) continue;
      sizes.push_back(b.maxDimension());
      magnitude = std::fmax(magnitude, std::fmax(std::fmax(std::fabs(b.minX()), std::fabs(b.maxX())),
                                                 std::fmax(std::fabs(b.minY()), std::fabs(b.maxY()))));
    }
    double cell = 0;
    if (!sizes.empty()) {
      const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
      std::nth_element(sizes.begin(), middle, sizes.end());
      cell = *middle;
    }
    // Never so fine that cell numbers leave the range where they are exact.
    cell = std::fmax(cell, 2 * tolerance);
    mCell = std::fmax(cell, magnitude * 0x1p-40);
    if (!(mCell > 0) || !std::isfinite(mCell)) mCell = 1;
  }

  void file(LevelGrid& grid, std::size_t leaf, const Rectangle& bounds) const {
    if (bounds.isNaN()) return;  // such a region is outside every other
    Span span;
    if (!spanOf(bounds, span)) {
      grid.everywhere.push_back(leaf);
      return;
    }
    for (std::int64_t x = span.x0; x <= span.x1; ++x) {
      for (std::int64_t y = span.y0; y <= span.y1; ++y) grid.cells[keyOf(x, y)].push_back(leaf);
    }
  }

  // Appends to `found` the regions of the grid whose bounds may come within the tolerance
  // of the rectangle, each once, in no particular order.
  void near(const LevelGrid& grid, const Rectangle& bounds, std::vector<std::size_t>& found) {
    ++mStamp;
    const auto take = [&](std::size_t leaf) {
      if (mSearchStamp[leaf] == mStamp) return;
      mSearchStamp[leaf] = mStamp;
      found.push_back(leaf);
    };
    for (const std::size_t leaf : grid.everywhere) take(leaf);
    if (bounds.isNaN()) return;
    Span span;
    if (!spanOf(bounds.outsetBy(mTolerance, mTolerance), span)) {
      for (const auto& [cell, leaves] : grid.cells) {
        for (const std::size_t leaf : leaves) take(leaf);
      }
      return;
    }
    for (std::int64_t x = span.x0; x <= span.x1; ++x) {
      for (std::int64_t y = span.y0; y <= span.y1; ++y) {
        const auto cell = grid.cells.find(keyOf(x, y));
        if (cell == grid.cells.end()) continue;
        for (const std::size_t leaf : cell->second) take(leaf);
      }
    }
  }

 private:
  // Regions covering more cells than this are searched always rather than filed.
  static constexpr std::int64_t mostCellsFiled = 64;

  struct Span {
    std::int64_t x0, x1, y0, y1;
  };

  static std::uint64_t keyOf(std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(y);
  }

  // The cells the rectangle covers; false when there are too many or they have no numbers.
  bool spanOf(const Rectangle& r, Span& span) const {
    const double x0 = std::floor(r.minX() / mCell);
    const double x1 = std::floor(r.maxX() / mCell);
    const double y0 = std::floor(r.minY() / mCell);
    const double y1 = std::floor(r.maxY() / mCell);
    constexpr double limit = 0x1p52;
    if (!(std::fabs(x0) < limit && std::fabs(x1) < limit && std::fabs(y0) < limit &&
          std::fabs(y1) < limit)) {
      return false;
    }
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<double>(mostCellsFiled)) return false;
    span = {static_cast<std::int64_t>(x0), static_cast<std::int64_t>(x1),
            static_cast<std::int64_t>(y0), static_cast<std::int64_t>(y1)};
    return true;
  }

  double mTolerance;
  double mCell;
  std::vector<std::uint64_t> mSearchStamp;
  std::uint64_t mStamp = 0;
};

// The tree under construction, over leaf indices. Every placed leaf knows the leaf it lies
// in (none at the top level) and its slot in that leaf's list of children, so that a level
// can be searched through the placed-regions index and still be walked in list order.
class Builder {
 public:
  Builder(std::vector<Contour> contours, double tolerance) : mTolerance(tolerance) {
    mLeaves.reserve(contours.size());
    mPrepared.reserve(contours.size());
    mKeys.reserve(contours.size());
    // One measuring gives a leaf its bounds, its winding and the area the order sorts by.
    for (Contour& contour : contours) {
      const BoundaryMeasures measures = measuredBoundary(contour);
      const Contour::Winding winding = measures.signedArea < 0 ? Contour::Winding::clockwise
                                                               : Contour::Winding::counterClockwise;
      mLeaves.emplace_back(std::move(contour), measures.bounds, winding);
      const Rectangle& bounds = measures.bounds;
      mKeys.push_back({bounds.minX(), bounds.minY(), measures.signedArea});
    }
    // The leaves' bounds are measured from their boundaries.
    for (const Region& leaf : mLeaves) {
      mPrepared.emplace_back(leaf.outerBoundary, leaf.outerBounds, true);
    }
    mNodes.resize(mLeaves.size());
    if (mLeaves.size() > levelsWorthAnIndex) mGrids.emplace(mLeaves, tolerance);
  }

  // `signedAreas` (may be null) receives the boundaries' signed areas in the tree's
  // preorder: a region's before those inside it.
  std::vector<Region> build(std::vector<double>* signedAreas = nullptr) {
    std::vector<std::size_t> order(mLeaves.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Of leaves equal in the order, the earlier stays first: as a stable sort would keep
    // them, without the buffer one takes.
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
      if (takenLater(mKeys[a], mKeys[b])) return true;
      return !takenLater(mKeys[b], mKeys[a]) && a < b;
    });

    for (auto next = order.rbegin(); next != order.rend(); ++next) {
      if (!offer(topLevel, *next)) append(*next, topLevel);
    }
    std::vector<Region> regions;
    regions.reserve(mTop.size());
    if (signedAreas != nullptr) signedAreas->reserve(mLeaves.size());
    for (const std::size_t leaf : mTop) regions.push_back(materialize(leaf, signedAreas));
    return regions;
  }

 private:
  // Levels with more regions than this are searched through the index.
  static constexpr std::size_t levelsWorthAnIndex = 32;
  static constexpr std::size_t topLevel = static_cast<std::size_t>(-1);

  struct Node {
    std::size_t parent = topLevel;
    std::size_t slot = 0;
    std::vector<std::size_t> children;
  };

  std::vector<std::size_t>& level(std::size_t owner) {
    return owner == topLevel ? mTop : mNodes[owner].children;
  }

  Containment containmentOf(std::size_t enclosed, std::size_t enclosing) {
    return boundaryContainment(mPrepared[enclosing], mPrepared[enclosed], mTolerance);
  }

  // Files a region that has just been placed in the level of `owner`, when that level is
  // searched through a grid.
  void fileInGrid(std::size_t owner, std::size_t leaf) {
    const auto grid = mLevelGrids.find(owner);
    if (grid != mLevelGrids.end()) mGrids->file(grid->second, leaf, mLeaves[leaf].outerBounds);
  }

  // The grid of a level that has grown large enough to be searched through one, made on
  // first use; none for smaller levels.
  LevelGrid* gridOf(std::size_t owner) {
    if (!mGrids || level(owner).size() <= levelsWorthAnIndex) return nullptr;
    const auto [grid, made] = mLevelGrids.try_emplace(owner);
    if (made) {
      for (const std::size_t leaf : level(owner)) {
        mGrids->file(grid->second, leaf, mLeaves[leaf].outerBounds);
      }
    }
    return &grid->second;
  }

  void append(std::size_t added, std::size_t owner) {
    std::vector<std::size_t>& members = level(owner);
    mNodes[added].parent = owner;
    mNodes[added].slot = members.size();
    members.push_back(added);
    fileInGrid(owner, added);
  }

  // Offers a new leaf to the regions of one level in their order, stopping at the first
  // that takes it. Regions too far away to take it are not asked.
  bool offer(std::size_t owner, std::size_t added) {
    if (LevelGrid* grid = gridOf(owner)) {
      // Offers nest: each depth searches with a list of its own, kept for the next offer
      // at that depth, since dense input makes millions of them.
      if (!mCandidateLists) mCandidateLists.emplace();
      if (mCandidateLists->size() <= mOfferDepth) mCandidateLists->emplace_back();
      std::vector<std::size_t>& candidates = (*mCandidateLists)[mOfferDepth];
      candidates.clear();
      mGrids->near(*grid, mLeaves[added].outerBounds, candidates);
      // A region that has moved down a level since it was filed is no longer a member.
      std::erase_if(candidates, [&](std::size_t leaf) { return mNodes[leaf].parent != owner; });
      std::sort(candidates.begin(), candidates.end(), [this](std::size_t a, std::size_t b) {
        return mNodes[a].slot < mNodes[b].slot;
      });
      ++mOfferDepth;
      const bool taken = std::any_of(candidates.begin(), candidates.end(),
                                     [&](std::size_t existing) { return merge(existing, added); });
      --mOfferDepth;
      return taken;
    }
    // Small levels are asked in place: nested input offers every region to every level
    // above it, and a copy of each level per offer would cost more than the asking. A
    // merge that answers false leaves the level as it was.
    for (std::size_t k = 0; k < level(owner).size(); ++k) {
      if (merge(level(owner)[k], added)) return true;
    }
    return false;
  }

  // Offers a new leaf to an existing region: it either takes the region's place (enclosing
  // it), goes somewhere into its subtree, or is left alone (answer false).
  bool merge(std::size_t existing, std::size_t added) {
    const Containment existingInAdded = containmentOf(existing, added);
    if (existingInAdded == Containment::inside) {
      enclose(existing, added);
      return true;
    }
    const Containment addedInExisting = containmentOf(added, existing);
    // Two boundaries are one only when each lies on the other. Where one has a point off
    // the other, a boundary that lies on it within the tolerance lies on one side of it,
    // which its point farthest from it tells.
    if (existingInAdded == Containment::on && addedInExisting == Containment::outside &&
        nearContainment(mPrepared[added], mPrepared[existing], mTolerance) == Containment::inside) {
      enclose(existing, added);
      return true;
    }
    if (addedInExisting == Containment::inside ||
        (existingInAdded == Containment::on && addedInExisting == Containment::on) ||
        (addedInExisting == Containment::on && existingInAdded == Containment::outside &&
         nearContainment(mPrepared[existing], mPrepared[added], mTolerance) ==
             Containment::inside)) {
      if (!offer(existing, added)) append(added, existing);
      return true;
    }
    return false;
  }

  // The new leaf takes the place of the region it encloses, which moves into it.
  void enclose(std::size_t existing, std::size_t added) {
    Node& was = mNodes[existing];
    Node& now = mNodes[added];
    now.parent = was.parent;
    now.slot = was.slot;
    level(was.parent)[was.slot] = added;
    was.parent = added;
    was.slot = 0;
    now.children = {existing};
    fileInGrid(now.parent, added);
  }

  Region materialize(std::size_t leaf, std::vector<double>* signedAreas) {
    Region region = std::move(mLeaves[leaf]);
    if (signedAreas != nullptr) signedAreas->push_back(mKeys[leaf].signedArea);
    const std::vector<std::size_t>& children = mNodes[leaf].children;
    region.innerBoundary.regions.reserve(children.size());
    for (const std::size_t child : children) {
      region.innerBoundary.regions.push_back(materialize(child, signedAreas));
    }
    return region;
  }

  double mTolerance;
  std::vector<Region> mLeaves;
  // Each leaf's place in the order it is taken in: its bounds' corner and its area.
  std::vector<SortKey> mKeys;
  // Point into mLeaves, which does not move while the tree is built.
  std::vector<PreparedBoundary> mPrepared;
  std::vector<Node> mNodes;
  std::vector<std::size_t> mTop;
  std::optional<RegionGrids> mGrids;
  std::unordered_map<std::size_t, LevelGrid> mLevelGrids;
  // The candidate lists of the offers under way, one for each depth of nesting; a deque,
  // so that deeper offers adding theirs do not move those in use. Made on first use: most
  // trees have no level large enough for a grid, and even an empty deque takes memory.
  std::optional<std::deque<std::vector<std::size_t>>> mCandidateLists;
  std::size_t mOfferDepth = 0;
};

}  // namespace

Containment Region::containment(const Region& other, double absoluteTolerance) const {
  PreparedBoundary region(outerBoundary, outerBounds);
  PreparedBoundary enclosed(other.outerBoundary, other.outerBounds);
  return boundaryContainment(region, enclosed, absoluteTolerance);
}

RegionCollection retiedRegions(const Path& path, bool filterZeroAreaRegions, double tolerance,
                               MeetingFreeContours& known, std::vector<double>* signedAreas) {
  return nestedRegions(retiedContours(path, filterZeroAreaRegions, tolerance, &known), tolerance,
                       signedAreas);
}

RegionCollection nestedRegions(std::vector<Contour> nonCrossing, double tolerance,
                               std::vector<double>* signedAreas) {
  return RegionCollection(Builder(std::move(nonCrossing), tolerance).build(signedAreas));
}

RegionCollection::RegionCollection(const Path& path, bool isNonCrossing, bool filterZeroAreaRegions,
                                   std::optional<double> absoluteTolerance) {
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({path});
  if (isNonCrossing) {
    regions = Builder(path.contours(), tolerance).build();
  } else {
    regions = Builder(retiedContours(path, filterZeroAreaRegions, tolerance), tolerance).build();
  }
}

}  // namespace bvx
