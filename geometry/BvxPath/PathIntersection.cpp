// Where paths meet: this file decides which pairs of contours are compared (those whose
// widened boxes the bounding hierarchy, or the candidate pairs, find overlapping), with which
// tolerance, and how the contour-level results are labelled and ordered. The work on one
// pair of contours is the contour queries'.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "BvxPath/BooleanRoute.h"
#include "BvxPath/ContourPairCandidates.h"
#include "BvxPath/CurveBoxSweep.h"
#include "BvxPath/LaidOutCurveHierarchy.h"
#include "BvxPath/MeetingFreeContours.h"
#include "BvxPath/Path.h"
#include "BvxPath/ThreadScratch.h"
#include "BvxPrimitive/Error.h"

namespace bvx {

namespace {

Rectangle widened(const Rectangle& rectangle, double tolerance) {
  return rectangle.outsetBy(tolerance, tolerance);
}

// A hierarchy built from another path could name contours this path does not have.
const Contour& contourAt(const std::vector<Contour>& contours, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= contours.size()) {
    throw PreconditionError("the hierarchy names contour " + std::to_string(index) +
                            " of a path with " + std::to_string(contours.size()) +
                            " contours: it was built for another path");
  }
  return contours[static_cast<std::size_t>(index)];
}

}  // namespace

std::vector<Path::ContourIntersection> Path::intersections(
    const Path& other, const Hierarchy* otherHierarchy,
    std::optional<double> absoluteTolerance) const {
  // The search tolerance only widens boxes; each contour pair keeps the caller's own
  // tolerance, so that an absent one defaults per pair to the pair's own size.
  const double searchTolerance =
      absoluteTolerance ? *absoluteTolerance : intersectionDefaultTolerance({*this, other});
  std::vector<ContourIntersection> result;
  for (std::size_t i = 0; i < mContours.size(); ++i) {
    const Contour& contour = mContours[i];
    const auto compare = [&](int j, const Contour::Hierarchy* contourHierarchy) {
      const Contour& otherContour = contourAt(other.mContours, j);
      for (const Intersection& hit :
           contour.intersections(otherContour, contourHierarchy, absoluteTolerance)) {
        result.push_back({static_cast<int>(i), hit.t, j, hit.u});
      }
    };
    if (otherHierarchy == nullptr) {
      for (std::size_t j = 0; j < other.mContours.size(); ++j)
        compare(static_cast<int>(j), nullptr);
    } else {
      otherHierarchy->visitContours(widened(contour.bounds(), searchTolerance),
                                    [&](int j, const Contour::Hierarchy& contourHierarchy) {
                                      compare(j, &contourHierarchy);
                                    });
    }
  }
  return result;
}

bool Path::intersects(const Path& other, const Hierarchy* otherHierarchy,
                      std::optional<double> absoluteTolerance) const {
  return !intersections(other, otherHierarchy, absoluteTolerance).empty();
}

std::vector<Path::SelfIntersection> Path::selfIntersections(
    const Hierarchy* hierarchy, std::optional<double> absoluteTolerance) const {
  if (hierarchy != nullptr)
    return selfIntersectionsOf(*this, *hierarchy, absoluteTolerance,
                               Curve::Coincidence::withinTolerance, nullptr);
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : intersectionDefaultTolerance({*this});
  // Every pair in index order, as if all were tested; the pairs whose boxes keep them
  // apart would report nothing and are passed over.
  ContourPairCandidates candidates(mContours, absoluteTolerance);
  std::vector<SelfIntersection> result;
  for (std::size_t i = 0; i < mContours.size(); ++i) {
    const int ci = static_cast<int>(i);
    for (const Intersection& hit : mContours[i].selfIntersections(nullptr, tolerance)) {
      result.push_back({ci, hit.t, ci, hit.u});
    }
    for (const int cj : candidates.after(ci)) {
      for (const Intersection& hit : mContours[i].intersections(
               mContours[static_cast<std::size_t>(cj)], nullptr, absoluteTolerance)) {
        result.push_back({ci, hit.t, cj, hit.u});
      }
    }
  }
  return result;
}

namespace {

// Each contour's key in `known`, made when first asked for: a contour takes part in
// several questions.
class ContourKeys {
 public:
  ContourKeys(const std::vector<Contour>& contours, bool wanted)
      : mContours(contours), mKeys(wanted ? contours.size() : 0) {}

  const MeetingFreeContours::Key& operator[](int j) {
    std::optional<MeetingFreeContours::Key>& key = mKeys[static_cast<std::size_t>(j)];
    if (!key) key.emplace(contourAt(mContours, j));
    return *key;
  }

 private:
  const std::vector<Contour>& mContours;
  std::vector<std::optional<MeetingFreeContours::Key>> mKeys;
};

// Room for `more` items beyond the vector's own, taken at once and at least doubling, so
// that a contour's several meetings cost one block, not one for each doubling.
template <class T>
void roomFor(std::vector<T>& items, std::size_t more) {
  if (items.capacity() - items.size() < more) {
    items.reserve(std::max(items.size() + more, 2 * items.capacity()));
  }
}

// The search of selfIntersectionsOf over the path's hierarchy, which chooses the pairs;
// `search` compares contour i with itself, search.self(i, leaf, tolerance), and with
// contour j below it, search.pair(i, j, leaf, tolerance), using the curve hierarchy of
// contour j (its leaf's in the path's hierarchy, or one the search holds). It also gives
// each contour's key in `known`, search.key(i), and the finite box of its leaf, if any,
// search.leafBounds(i).
template <class Hierarchy, class Search>
std::vector<Path::SelfIntersection> searchedSelfIntersections(
    const Path& path, const Hierarchy& hierarchy, std::optional<double> absoluteTolerance,
    MeetingFreeContours* known, Search& search) {
  const std::vector<Contour>& contours = path.contours();
  const double tolerance =
      absoluteTolerance ? *absoluteTolerance : Path::intersectionDefaultTolerance({path});
  const auto keyOf = [&search](int j) -> const MeetingFreeContours::Key& { return search.key(j); };
  std::vector<Path::SelfIntersection> result;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    const Contour& contour = contours[i];
    const int ci = static_cast<int>(i);
    const auto compare = [&](int j, const Contour::Hierarchy& leaf) {
      if (j == ci) {
        if (known != nullptr && known->meetsNothingOfItself(keyOf(ci))) {
          noteRoute(BooleanRoute::knownMeetingFree);
          return;
        }
        const std::vector<Intersection> hits = search.self(ci, leaf, tolerance);
        roomFor(result, hits.size());
        for (const Intersection& hit : hits) result.push_back({ci, hit.t, ci, hit.u});
        if (known != nullptr && hits.empty()) known->rememberMeetsNothingOfItself(keyOf(ci));
        return;
      }
      // A hierarchy built for another path is refused before anything is asked of it.
      contourAt(contours, j);
      if (known != nullptr && known->meetNothingOfEachOther(keyOf(ci), keyOf(j))) {
        noteRoute(BooleanRoute::knownMeetingFree);
        return;
      }
      const std::vector<Intersection> hits = search.pair(ci, j, leaf, absoluteTolerance);
      roomFor(result, hits.size());
      for (const Intersection& hit : hits) {
        if (ci < j) {
          result.push_back({ci, hit.t, j, hit.u});
        } else {
          result.push_back({j, hit.u, ci, hit.t});
        }
      }
      if (known != nullptr && hits.empty()) {
        known->rememberMeetNothingOfEachOther(keyOf(ci), keyOf(j));
      }
    };
    // The hierarchy reaches every overlapping leaf; those above i are handled when their
    // own turn comes, so each unordered pair is compared once. The query is the contour's
    // box as its leaf holds it, folded in the tree's order, which can differ from
    // contour.bounds() in the last bits but needs no measuring.
    const std::optional<Rectangle> leafBounds = search.leafBounds(i);
    hierarchy.visitContours(widened(leafBounds ? *leafBounds : contour.bounds(), tolerance),
                            [&](int j, const Contour::Hierarchy& leaf) {
                              if (j <= ci) compare(j, leaf);
                            });
  }
  return result;
}

// The tree of a path of one contour: its leaf alone, visited as Path::Hierarchy visits it.
struct LoneContourHierarchy {
  Contour::Hierarchy leaf;

  template <class Visitor>
  void visitContours(const Rectangle& rectangle, Visitor&& visitor) const {
    if (rectangle.overlaps(leaf.bounds)) visitor(0, leaf);
  }
};

// The tree of a path over its contours' boxes, laid out by the same builder and walked in
// the same order as Path::Hierarchy. Its leaves hold no curve hierarchies: every visit is
// handed `leaf`, which the searches over laid-out curve hierarchies do not read. The tree is
// a LaidOutCurveHierarchy, or for two contours a LaidOutPair.
template <class Tree>
struct LaidOutContourHierarchy {
  Tree tree;
  Contour::Hierarchy leaf;

  template <class Visitor>
  void visitContours(const Rectangle& rectangle, Visitor&& visitor) const {
    tree.visitLeaves(rectangle, [this, &visitor](int j) { visitor(j, leaf); });
  }
};

}  // namespace

std::vector<Path::SelfIntersection> selfIntersectionsOf(const Path& path,
                                                        const Path::Hierarchy& hierarchy,
                                                        std::optional<double> absoluteTolerance,
                                                        Curve::Coincidence coincidence,
                                                        MeetingFreeContours* known) {
  // The curve hierarchies and the boxes are the leaves'.
  class LeafSearch {
   public:
    LeafSearch(const std::vector<Contour>& contours, const Path::Hierarchy& hierarchy,
               Curve::Coincidence coincidence, bool keyed)
        : mContours(contours),
          mCoincidence(coincidence),
          mKeys(contours, keyed),
          mLeafBounds(contours.size()) {
      hierarchy.visitContours(Rectangle::infinity, [this](int j, const Contour::Hierarchy& leaf) {
        if (j >= 0 && static_cast<std::size_t>(j) < mContours.size() && leaf.bounds.isFinite()) {
          mLeafBounds[static_cast<std::size_t>(j)] = leaf.bounds;
        }
      });
    }
    const MeetingFreeContours::Key& key(int j) { return mKeys[j]; }
    const std::optional<Rectangle>& leafBounds(std::size_t i) const { return mLeafBounds[i]; }
    std::vector<Intersection> self(int i, const Contour::Hierarchy& leaf, double tolerance) const {
      return contourSelfIntersections(mContours[static_cast<std::size_t>(i)], &leaf, tolerance,
                                      mCoincidence);
    }
    std::vector<Intersection> pair(int i, int j, const Contour::Hierarchy& leaf,
                                   std::optional<double> tolerance) const {
      return contourIntersections(mContours[static_cast<std::size_t>(i)], contourAt(mContours, j),
                                  &leaf, tolerance, mCoincidence);
    }

   private:
    const std::vector<Contour>& mContours;
    Curve::Coincidence mCoincidence;
    ContourKeys mKeys;
    std::vector<std::optional<Rectangle>> mLeafBounds;
  };
  LeafSearch search(path.contours(), hierarchy, coincidence, known != nullptr);
  return searchedSelfIntersections(path, hierarchy, absoluteTolerance, known, search);
}

namespace {

// Each contour's curve hierarchy, laid out for searching: the one `known` keeps, or one
// laid out here. The path's tree over the contours needs only their boxes, so its leaves
// hold the boxes alone and the searches are handed the curve hierarchies from here. The
// last contour's serves only to search it against itself: when that is known to meet
// nothing, its box is enough.
struct ContourSlot {
  std::optional<MeetingFreeContours::Key> key;
  const LaidOutCurveHierarchy* tree = nullptr;
  std::optional<LaidOutCurveHierarchy> built;
  // The curves' boxes of a contour without a tree.
  std::vector<Rectangle> curveBounds;
  // Whether it is searched against itself by a sweep over its curves' boxes.
  bool swept = false;
  // For each curve, whether it is known to meet the next only at their joint, or empty.
  std::vector<std::uint8_t> jointsApart;
  // The box of its leaf in the path's tree, and that box when the walk of the tree
  // reaches the leaf with a finite one.
  Rectangle bounds;
  std::optional<Rectangle> leafBounds;
  std::span<const Rectangle> curveBoxes() const {
    return tree != nullptr ? tree->curveBounds() : std::span<const Rectangle>(curveBounds);
  }
};

// A lone long contour is searched only against itself, by a sweep over its curves' boxes,
// which needs no tree: its box then serves only to be found by its own, so it is the
// plain union of the curves' boxes. Contours the sweep cannot take are searched as others.
// Only long contours come here, once each: kept out of the line of the usual search.
[[gnu::cold]] [[gnu::noinline]] bool sweepsLone(MeetingFreeContours* known, double tolerance,
                                                ContourSlot& slot, const Contour& contour) {
  // The boxes' union, when it was folded ahead from the same boxes in the same order.
  std::optional<Rectangle> unionAhead;
  if (slot.tree == nullptr) {
    if (known->meetsNothingOfItself(*slot.key)) return false;
    MeetingFreeContours::CurvesAhead ahead = known->takeCurvesAhead(*slot.key);
    if (ahead.boxes.size() == contour.components.size()) {
      slot.curveBounds = std::move(ahead.boxes);
      if (ahead.jointsApart.size() == slot.curveBounds.size()) {
        slot.jointsApart = std::move(ahead.jointsApart);
      }
      unionAhead = ahead.bounds;
    } else {
      slot.curveBounds = curveBoundsOf(contour);
    }
  }
  const std::span<const Rectangle> boxes = slot.curveBoxes();
  const bool sweepable = SweptCurvePairs::canSweep(boxes, tolerance);
  Rectangle bounds;
  if (sweepable && unionAhead) {
    bounds = *unionAhead;
  } else if (sweepable) {
    bounds = boxes.front();
    for (const Rectangle& box : boxes.subspan(1)) bounds = bounds.unionWith(box);
  }
  if (!sweepable || !bounds.isFinite()) {
    slot.curveBounds.clear();
    slot.jointsApart.clear();
    return false;
  }
  slot.bounds = bounds;
  slot.swept = true;
  noteRoute(BooleanRoute::sweptSelfSearch);
  return true;
}

// The box of the contour's curves from their least to their greatest edges, for a contour
// whose box serves only to find the contours it may meet: any box holding its curves' boxes
// does that, and this one needs neither its curve hierarchy laid out nor a fold in the
// hierarchy's order. Its least edges are those of the hierarchy's top box, its far edges
// may differ from that box's in the last bit.
Rectangle curvesExtentOf(std::span<const Rectangle> boxes) {
  double minX = boxes.front().minX();
  double minY = boxes.front().minY();
  double maxX = boxes.front().maxX();
  double maxY = boxes.front().maxY();
  for (const Rectangle& box : boxes.subspan(1)) {
    minX = std::min(minX, box.minX());
    minY = std::min(minY, box.minY());
    maxX = std::max(maxX, box.maxX());
    maxY = std::max(maxY, box.maxY());
  }
  return Rectangle(minX, minY, maxX - minX, maxY - minY);
}

// The box of a contour's leaf in the path's tree: its curve hierarchy's top box, or, where
// the search will not walk the hierarchy and its nodes are not laid out yet, the extent of
// its curves. Those are a lone contour, whose box serves only to find itself, and the last
// contour when it is known to meet nothing of itself: it is only ever searched against the
// others' hierarchies.
Rectangle searchBoundsOf(const LaidOutCurveHierarchy& tree, bool walked) {
  if (walked || tree.isLaidOut() || tree.curveBounds().empty()) return tree.bounds();
  return curvesExtentOf(tree.curveBounds());
}

// The slots' list, kept by the thread between searches (ThreadScratch.h).
struct ContourSlotsList;

// A contour without a hierarchy of its own is only ever asked about itself, which `known`
// answers before any search.
class LaidOutSearch {
 public:
  LaidOutSearch(const std::vector<Contour>& contours, const std::vector<ContourSlot>& slots,
                Curve::Coincidence coincidence)
      : mContours(contours), mSlots(slots), mCoincidence(coincidence) {}
  const MeetingFreeContours::Key& key(int j) const {
    return *mSlots[static_cast<std::size_t>(j)].key;
  }
  const std::optional<Rectangle>& leafBounds(std::size_t i) const { return mSlots[i].leafBounds; }
  std::vector<Intersection> self(int i, const Contour::Hierarchy&, double tolerance) const {
    const auto at = static_cast<std::size_t>(i);
    if (mSlots[at].swept) {
      return selfIntersectionsSwept(mContours[at], mSlots[at].curveBoxes(), tolerance, mCoincidence,
                                    SweptCurvePairs::defaultMaxPairs, mSlots[at].jointsApart);
    }
    return selfIntersectionsLaidOut(mContours[at], *mSlots[at].tree, tolerance, mCoincidence);
  }
  std::vector<Intersection> pair(int i, int j, const Contour::Hierarchy&,
                                 std::optional<double> tolerance) const {
    const auto at = static_cast<std::size_t>(j);
    const auto searching = static_cast<std::size_t>(i);
    return intersectionsLaidOut(mContours[searching], mSlots[searching].curveBoxes(), mContours[at],
                                *mSlots[at].tree, tolerance, mCoincidence, mSlots[searching].tree);
  }

 private:
  const std::vector<Contour>& mContours;
  const std::vector<ContourSlot>& mSlots;
  Curve::Coincidence mCoincidence;
};

}  // namespace

std::vector<Path::SelfIntersection> selfIntersectionsOf(const Path& path, double tolerance,
                                                        Curve::Coincidence coincidence,
                                                        MeetingFreeContours* known) {
  if (known == nullptr) {
    noteRoute(BooleanRoute::hierarchySearch);
    return selfIntersectionsOf(path, path.boundingHierarchy(), tolerance, coincidence, nullptr);
  }
  const std::vector<Contour>& contours = path.contours();
  if (contours.empty()) return {};
  const std::size_t count = contours.size();
  scratch::KeptList<ContourSlot, ContourSlotsList> slots;
  slots.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    ContourSlot& slot = slots[i];
    const MeetingFreeContours::Key& key = slot.key.emplace(contours[i]);
    slot.tree = known->treeOf(key);
    Rectangle bounds;
    if (count == 1 && selfSearchSweeps(contours[i]) &&
        sweepsLone(known, tolerance, slot, contours[i])) {
      bounds = slot.bounds;
    } else if (slot.tree != nullptr) {
      bounds = searchBoundsOf(*slot.tree,
                              count > 1 && !(i + 1 == count && known->meetsNothingOfItself(key)));
    } else if (i + 1 == count && known->meetsNothingOfItself(key) &&
               !contours[i].components.empty()) {
      slot.curveBounds = curveBoundsOf(contours[i]);
      bounds = curvesExtentOf(slot.curveBounds);
    } else {
      slot.tree = &slot.built.emplace(LaidOutCurveHierarchy::of(contours[i]));
      bounds = searchBoundsOf(*slot.tree, count > 1);
    }
    slot.bounds = bounds;
  }
  LaidOutSearch search(contours, slots, coincidence);
  std::vector<Path::SelfIntersection> result;
  if (count == 1) {
    noteRoute(BooleanRoute::loneContourSearch);
    // Most operands are one contour, whose path's tree is its leaf alone: the search is
    // walked over that leaf without making the tree.
    const LoneContourHierarchy lone{
        Contour::Hierarchy{Contour::Hierarchy::Content::group({}), slots.front().bounds}};
    if (slots.front().bounds.isFinite()) slots.front().leafBounds = slots.front().bounds;
    result = searchedSelfIntersections(path, lone, tolerance, known, search);
  } else {
    noteRoute(BooleanRoute::contourTreeSearch);
    const auto searchOver = [&](const auto& hierarchy) {
      hierarchy.visitContours(Rectangle::infinity, [&slots](int j, const Contour::Hierarchy&) {
        ContourSlot& slot = slots[static_cast<std::size_t>(j)];
        if (slot.bounds.isFinite()) slot.leafBounds = slot.bounds;
      });
      return searchedSelfIntersections(path, hierarchy, tolerance, known, search);
    };
    if (count == 2) {
      // Most operations combine two operands: their tree is laid out in place.
      result = searchOver(LaidOutContourHierarchy<LaidOutPair>{
          LaidOutPair::over(slots[0].bounds, slots[1].bounds),
          Contour::Hierarchy{Contour::Hierarchy::Content::group({}), Rectangle()}});
    } else {
      std::vector<Rectangle> boxes;
      boxes.reserve(count);
      for (const ContourSlot& slot : slots) boxes.push_back(slot.bounds);
      result = searchOver(LaidOutContourHierarchy<LaidOutCurveHierarchy>{
          LaidOutCurveHierarchy::over(std::move(boxes)),
          Contour::Hierarchy{Contour::Hierarchy::Content::group({}), Rectangle()}});
    }
  }
  // The contours found free of meetings come back in the operation's next search.
  for (ContourSlot& slot : slots) {
    if (slot.built) known->keepTree(*slot.key, std::move(*slot.built));
  }
  return result;
}

bool Path::selfIntersects(const Hierarchy* hierarchy,
                          std::optional<double> absoluteTolerance) const {
  return !selfIntersections(hierarchy, absoluteTolerance).empty();
}

std::vector<Path::DirectedIntersection> Path::directedIntersections(
    const Curve& curve, const Hierarchy* hierarchy, std::optional<double> absoluteTolerance) const {
  const double tolerance = absoluteTolerance.value_or(intersectionDefaultTolerance({*this}));
  std::vector<DirectedIntersection> result;
  const auto visit = [&](int i, const Contour::Hierarchy* contourHierarchy) {
    const Contour& contour = contourAt(mContours, i);
    for (const Contour::DirectedIntersection& hit :
         contour.directedIntersections(curve, contourHierarchy, tolerance)) {
      result.push_back({i, hit.t, hit.u, hit.p, hit.in, hit.out, hit.winding});
    }
  };
  if (hierarchy == nullptr) {
    for (std::size_t i = 0; i < mContours.size(); ++i) visit(static_cast<int>(i), nullptr);
  } else {
    hierarchy->visitContours(
        widened(curve.bounds(), tolerance),
        [&](int i, const Contour::Hierarchy& contourHierarchy) { visit(i, &contourHierarchy); });
  }
  return result;
}

}  // namespace bvx
