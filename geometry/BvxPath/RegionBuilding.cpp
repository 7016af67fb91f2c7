// Building the region tree from a path. The tree is first built over leaf indices, so that
// each boundary is prepared for the containment test (BoundaryContainment.h) once however
// often it is compared.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BvxPath/BooleanRoute.h"
#include "BvxPath/BoundaryContainment.h"
#include "BvxPath/CrossingGraph.h"
#include "BvxPath/MeetingFreeContours.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPath/RegionLevelIndex.h"
#include "BvxPath/RegionTreeChecks.h"
#include "BvxPath/ThreadScratch.h"
#include "BvxPath/WorkLimit.h"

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

// The cell sizes of the level indexes of a tree over these leaves.
RegionIndexScales indexScalesOf(const std::vector<Region>& leaves, double tolerance) {
  std::vector<double> sizes;
  double magnitude = 0;
  for (const Region& leaf : leaves) {
    const Rectangle& b = leaf.outerBounds;
    if (!b.isFinite()) continue;
    sizes.push_back(b.maxDimension());
    magnitude =
        std::fmax(magnitude, std::fmax(std::fmax(std::fabs(b.minX()), std::fabs(b.maxX())),
                                       std::fmax(std::fabs(b.minY()), std::fabs(b.maxY()))));
  }
  return RegionIndexScales(std::move(sizes), magnitude, tolerance);
}

// The builder's working lists, each kept by the thread between trees (ThreadScratch.h).
struct RetiedContoursList;
struct NestingLeavesList;
struct NestingKeysList;
struct NestingPreparedList;
struct NestingNodesList;
struct NestingTopList;
struct NestingOrderList;

// The tree under construction, over leaf indices. Every placed leaf knows the leaf it lies
// in (none at the top level) and its slot in that leaf's list of children, so that a level
// can be searched through the placed-regions index and still be walked in list order.
// Every leaf is placed once, and a leaf and its level name each other (RegionTreeChecks.h).
class Builder {
 public:
  // The contours are moved out of the list.
  Builder(std::span<Contour> contours, double tolerance) : mTolerance(tolerance) {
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
    if (mLeaves.size() > levelsWorthAnIndex) mScales.emplace(indexScalesOf(mLeaves, tolerance));
  }

  // `signedAreas` (may be null) receives the boundaries' signed areas in the tree's
  // preorder: a region's before those inside it.
  std::vector<Region> build(std::vector<double>* signedAreas = nullptr) {
    place();
    std::vector<Region> regions;
    regions.reserve(mTop.size());
    if (signedAreas != nullptr) signedAreas->reserve(mLeaves.size());
    for (const std::size_t leaf : mTop) regions.push_back(materialize(leaf, signedAreas));
    BVX_ENGINE_CHECK(region_checks::checkMeasuredRegions(regions, "building the region tree"));
    return regions;
  }

  // The boundaries in the order forEachBoundary visits those of the tree build() makes,
  // with the winding numbers it gives them, taken out of the leaves without making the
  // tree.
  void takeBoundaries(std::vector<NestedBoundary>& boundaries) {
    place();
    boundaries.reserve(boundaries.size() + mLeaves.size());
    for (const std::size_t leaf : mTop) takeSubtree(leaf, 0, boundaries);
  }

 private:
  // Every leaf placed in the tree over leaf indices.
  void place() {
    scratch::KeptList<std::size_t, NestingOrderList> order;
    order.resize(mLeaves.size());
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
    BVX_ENGINE_CHECK(
        region_checks::checkNestingLinks<Node>(mTop, mNodes, topLevel, "nesting the boundaries"));
    chargeWork(0, true);
  }

  // Levels with more regions than this are searched through the index.
  static constexpr std::size_t levelsWorthAnIndex = 32;
  // Work units gathered before they are charged to the work limit.
  static constexpr std::size_t workBatch = 1 << 12;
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
    chargeWork(WorkLimit::candidateWork);
    return boundaryContainment(mPrepared[enclosing], mPrepared[enclosed], mTolerance);
  }

  // The work limit is charged in batches: a charge per test would cost a good part of a
  // test that ends at the bounds. `flush` charges what is left.
  void chargeWork(std::size_t units, bool flush = false) {
    mUnchargedWork += units;
    if (mUnchargedWork >= workBatch || (flush && mUnchargedWork > 0)) {
      WorkLimit::chargeUnits(mUnchargedWork);
      mUnchargedWork = 0;
    }
  }

  // Files a region that has just been placed in the level of `owner`, when that level is
  // searched through an index.
  void fileInIndex(std::size_t owner, std::size_t leaf) {
    const auto index = mLevelIndexes.find(owner);
    if (index != mLevelIndexes.end()) index->second.file(leaf, mPrepared, *mScales);
  }

  // The index of a level that has grown large enough to be searched through one, made on
  // first use; none for smaller levels.
  RegionLevelIndex* indexOf(std::size_t owner) {
    if (!mScales || level(owner).size() <= levelsWorthAnIndex) return nullptr;
    const auto [index, made] = mLevelIndexes.try_emplace(owner);
    if (made) {
      noteRoute(BooleanRoute::levelIndexed);
      for (const std::size_t leaf : level(owner)) index->second.file(leaf, mPrepared, *mScales);
    }
    return &index->second;
  }

  void append(std::size_t added, std::size_t owner) {
    std::vector<std::size_t>& members = level(owner);
    mNodes[added].parent = owner;
    mNodes[added].slot = members.size();
    members.push_back(added);
    fileInIndex(owner, added);
  }

  // Offers a new leaf to the regions of one level in their order, stopping at the first
  // that takes it. Regions too far away to take it are not asked.
  bool offer(std::size_t owner, std::size_t added) {
    if (RegionLevelIndex* index = indexOf(owner)) {
      // Offers nest: each depth searches with a list of its own, kept for the next offer
      // at that depth, since dense input makes millions of them.
      if (!mCandidateLists) mCandidateLists.emplace();
      if (mCandidateLists->size() <= mOfferDepth) mCandidateLists->emplace_back();
      std::vector<std::size_t>& candidates = (*mCandidateLists)[mOfferDepth];
      candidates.clear();
      chargeWork(index->candidates(added, mPrepared, *mScales, candidates) *
                 WorkLimit::candidateWork);
      // A region that has moved down a level since it was filed is no longer a member.
      std::erase_if(candidates, [&](std::size_t leaf) { return mNodes[leaf].parent != owner; });
      // Members of a level have slots of their own: a region found twice is found twice
      // in a row.
      std::sort(candidates.begin(), candidates.end(),
                [this](std::size_t a, std::size_t b) { return mNodes[a].slot < mNodes[b].slot; });
      candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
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
    fileInIndex(now.parent, added);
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

  // A boundary inside `ambient` and those inside it: one more inside a counter-clockwise
  // boundary, one less inside a clockwise one. The depth of a tree never takes the number
  // near the ends of its range.
  void takeSubtree(std::size_t leaf, std::int64_t ambient,
                   std::vector<NestedBoundary>& boundaries) {
    Region& region = mLeaves[leaf];
    const std::int64_t inner =
        region.outerWinding == Contour::Winding::counterClockwise ? ambient + 1 : ambient - 1;
    boundaries.push_back({std::move(region.outerBoundary),
                          region.outerBounds,
                          mKeys[leaf].signedArea,
                          {ambient, inner}});
    for (const std::size_t child : mNodes[leaf].children) takeSubtree(child, inner, boundaries);
  }

  double mTolerance;
  // Moved out into the tree as it is made, which leaves the list's room to be kept.
  scratch::KeptList<Region, NestingLeavesList> mLeaves;
  // Each leaf's place in the order it is taken in: its bounds' corner and its area.
  scratch::KeptList<SortKey, NestingKeysList> mKeys;
  // Point into mLeaves, which does not move while the tree is built.
  scratch::KeptList<PreparedBoundary, NestingPreparedList> mPrepared;
  scratch::KeptList<Node, NestingNodesList> mNodes;
  scratch::KeptList<std::size_t, NestingTopList> mTop;
  std::optional<RegionIndexScales> mScales;
  std::unordered_map<std::size_t, RegionLevelIndex> mLevelIndexes;
  // The candidate lists of the offers under way, one for each depth of nesting; a deque,
  // so that deeper offers adding theirs do not move those in use. Made on first use: most
  // trees have no level large enough for an index, and even an empty deque takes memory.
  std::optional<std::deque<std::vector<std::size_t>>> mCandidateLists;
  std::size_t mOfferDepth = 0;
  std::size_t mUnchargedWork = 0;
};

}  // namespace

Containment Region::containment(const Region& other, double absoluteTolerance) const {
  PreparedBoundary region(outerBoundary, outerBounds);
  PreparedBoundary enclosed(other.outerBoundary, other.outerBounds);
  return boundaryContainment(region, enclosed, absoluteTolerance);
}

RegionCollection retiedRegions(const Path& path, bool filterZeroAreaRegions, double tolerance,
                               MeetingFreeContours& known, std::vector<double>* signedAreas) {
  // The re-tied contours go on into the tree: their list lives only for this call.
  scratch::KeptList<Contour, RetiedContoursList> retied;
  retieContours(path, filterZeroAreaRegions, tolerance, &known, retied);
  return RegionCollection(Builder(retied, tolerance).build(signedAreas));
}

void retiedBoundaries(const Path& path, bool filterZeroAreaRegions, double tolerance,
                      MeetingFreeContours& known, std::vector<NestedBoundary>& boundaries) {
  scratch::KeptList<Contour, RetiedContoursList> retied;
  retieContours(path, filterZeroAreaRegions, tolerance, &known, retied);
  Builder(retied, tolerance).takeBoundaries(boundaries);
}

RegionCollection nestedRegions(std::vector<Contour> nonCrossing, double tolerance,
                               std::vector<double>* signedAreas) {
  return RegionCollection(Builder(nonCrossing, tolerance).build(signedAreas));
}

RegionCollection::RegionCollection(const Path& path, bool isNonCrossing, bool filterZeroAreaRegions,
                                   std::optional<double> absoluteTolerance) {
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({path});
  std::vector<Contour> contours =
      isNonCrossing ? path.contours() : retiedContours(path, filterZeroAreaRegions, tolerance);
  regions = Builder(contours, tolerance).build();
}

}  // namespace bvx
