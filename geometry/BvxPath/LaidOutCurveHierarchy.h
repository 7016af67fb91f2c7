// A contour's bounding hierarchy laid out for the many box queries of one search: nodes in
// the order the hierarchy's own walk meets them (last child first), each with its box and
// its box edges read once, and the position after its subtree. A query runs down one array
// instead of chasing children through a stack, and visits the same curves in the same order
// as a walk of the tree. The booleans' crossing search builds it straight from the curves,
// the same shape as Contour::boundingHierarchy() gives, without making the tree's nodes.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "BvxPath/Contour.h"
#include "BvxPath/Intersection.h"
#include "BvxPrimitive/Rectangle.h"

namespace bvx {

class LaidOutCurveHierarchy {
 public:
  // What a walk reads of every node it passes comes first, in the first 48 bytes: most
  // nodes are passed over, and the box is read only where an edge is not finite.
  struct Node {
    double minX, minY, maxX, maxY;
    // The curve of a leaf, -1 for a group.
    int curve;
    // The greatest curve below and at this node, -1 for none.
    int lastCurve;
    // The position just past this node's subtree.
    std::size_t next;
    bool finite;
    Rectangle bounds;
  };

  // The layout of contour.boundingHierarchy(), node for node.
  static LaidOutCurveHierarchy of(const Contour& contour);
  // The same layout over boxes given in order, one or more: the hierarchy's builder makes
  // the same tree of them whatever they are the boxes of, a path's contours too.
  static LaidOutCurveHierarchy over(std::vector<Rectangle> boxes);
  // The same over boxes already told plainly finite or not (boxesPlainlyFinite), which the
  // layout then need not tell again.
  static LaidOutCurveHierarchy over(std::vector<Rectangle> boxes, bool plainlyFinite);

  // The top node's box: the bounds of contour.boundingHierarchy().
  const Rectangle& bounds() const { return laidOut().front().bounds; }
  std::span<const Node> nodes() const { return laidOut(); }
  // Whether every node's box is finite.
  bool allFinite() const { return mAllFinite; }
  // Each curve's box, in the contour's order: the leaves' boxes.
  std::span<const Rectangle> curveBounds() const { return mCurveBounds; }
  // Whether the nodes are laid out yet: a hierarchy over boxes known to be finite is laid
  // out only when its nodes or its top box are first asked for. Most contours of an
  // operation are only ever asked for their curves' boxes: the last of a search is never
  // walked, and a short outline that plainly meets nothing of itself needs no walk either.
  bool isLaidOut() const { return !mNodes.empty(); }

  // Calls visit(curve) for the leaf of every curve whose box, with those of the nodes above
  // it, overlaps the query, in the order a walk of the tree meets them.
  template <class Visit>
  void visitLeaves(const Rectangle& query, Visit&& visit) const;

 private:
  // Every node is written once by the layout before it is read: making the nodes leaves
  // them as default-initialised, not zeroed.
  template <class T>
  struct UnzeroedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = UnzeroedAllocator<U>;
    };
    UnzeroedAllocator() = default;
    template <class U>
    explicit UnzeroedAllocator(const UnzeroedAllocator<U>&) {}
    template <class U>
    void construct(U* at) {
      ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
      ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
  };

  // Lays the nodes out over the boxes in mCurveBounds, one or more.
  void layOut() const;
  // The nodes, laid out first if they are not yet.
  std::span<const Node> laidOut() const {
    if (mNodes.empty()) layOut();
    return mNodes;
  }
  // Takes the boxes in mCurveBounds: lays the nodes out now unless every node is plainly
  // finite, which is all allFinite() must tell before they are; `plainlyFinite` is
  // boxesPlainlyFinite of those boxes.
  void prepare(bool plainlyFinite);

  mutable std::vector<Node, UnzeroedAllocator<Node>> mNodes;
  std::vector<Rectangle> mCurveBounds;
  mutable bool mAllFinite = true;
};

// The walk down laid-out nodes: visit(curve) for every leaf whose box, with those of the
// nodes above it, overlaps the query, skipping the subtree of every node whose box does
// not. `plain`: the query and every node's box are finite, so no node needs telling apart.
// `fromFirst` (plain only): subtrees of curves before `first` alone are passed over too.
template <bool plain, bool fromFirst, class Visit>
void walkLaidOut(std::span<const LaidOutCurveHierarchy::Node> nodes, const Rectangle& query,
                 bool finiteQuery, int first, Visit&& visit) {
  const double minX = query.minX();
  const double minY = query.minY();
  const double maxX = query.maxX();
  const double maxY = query.maxY();
  std::size_t k = 0;
  while (k < nodes.size()) {
    const LaidOutCurveHierarchy::Node& node = nodes[k];
    if (fromFirst && node.lastCurve < first) {
      k = node.next;
      continue;
    }
    const bool overlaps =
        plain || (finiteQuery && node.finite)
            ? minX <= node.maxX && node.minX <= maxX && minY <= node.maxY && node.minY <= maxY
            : query.overlaps(node.bounds);
    if (!overlaps) {
      k = node.next;
      continue;
    }
    if (node.curve >= 0) visit(node.curve);
    ++k;
  }
}

template <class Visit>
void LaidOutCurveHierarchy::visitLeaves(const Rectangle& query, Visit&& visit) const {
  const bool finiteQuery = query.isFinite();
  if (finiteQuery && mAllFinite) {
    walkLaidOut<true, false>(laidOut(), query, true, 0, visit);
  } else {
    walkLaidOut<false, false>(laidOut(), query, finiteQuery, 0, visit);
  }
}

// The hierarchy over two boxes laid out in place, its three nodes as
// LaidOutCurveHierarchy::over({first, second}) lays them out, and walked as that one walks
// them: a path of two contours, as most operations combine, is searched over it without
// taking memory for either.
struct LaidOutPair {
  std::array<LaidOutCurveHierarchy::Node, 3> nodes;

  static LaidOutPair over(const Rectangle& first, const Rectangle& second);

  // As LaidOutCurveHierarchy::visitLeaves: each node tells by its own box whether it is
  // finite, which over finite boxes reads the edges as the plain walk does.
  template <class Visit>
  void visitLeaves(const Rectangle& query, Visit&& visit) const {
    walkLaidOut<false, false>(nodes, query, query.isFinite(), 0, visit);
  }
};

// Each curve's box, in the contour's order.
std::vector<Rectangle> curveBoundsOf(const Contour& contour);

// Whether every node of a hierarchy over these boxes is plainly finite: every box is, with
// its edges within 2^1000 of 0, so that no group's extent or far edge can overflow.
bool boxesPlainlyFinite(std::span<const Rectangle> boxes);

// Contours of no more curves than this are asked first whether they plainly meet nothing
// of themselves: a short closed outline of cubics, as most operands are.
inline constexpr std::size_t plainlyApartCurves = 16;

// Whether a closed contour of a few cubics plainly meets nothing of itself, shown as
// selfIntersectionsLaidOut over the hierarchy of these boxes (its curves' own) would find
// it, with the work limit charged as that search charges it; false, having charged nothing,
// wherever it cannot be shown so. `plainlyFinite` is boxesPlainlyFinite(curveBounds).
bool plainlyMeetsNothingOfItself(const Contour& contour, std::span<const Rectangle> curveBounds,
                                 bool plainlyFinite, double absoluteTolerance,
                                 Curve::Coincidence coincidence);

// Contour::intersections and Contour::selfIntersections taking curves for one by the given
// rule: the queries' own (withinTolerance) or the crossing graph's.
std::vector<Intersection> contourIntersections(const Contour& contour, const Contour& other,
                                               const Contour::Hierarchy* otherHierarchy,
                                               std::optional<double> absoluteTolerance,
                                               Curve::Coincidence coincidence);
std::vector<Intersection> contourSelfIntersections(const Contour& contour,
                                                   const Contour::Hierarchy* hierarchy,
                                                   std::optional<double> absoluteTolerance,
                                                   Curve::Coincidence coincidence);

// The same with the hierarchy given laid out, which must be the layout of `other`'s, or of
// the contour's own, hierarchy; the boxes of the contour's curves, `curveBounds`, in its
// order, are taken as given. `hierarchy`, the layout of the contour's own hierarchy when
// given (over the same boxes), lets a long contour pass over its curves far from the other
// without asking them.
std::vector<Intersection> intersectionsLaidOut(
    const Contour& contour, std::span<const Rectangle> curveBounds, const Contour& other,
    const LaidOutCurveHierarchy& otherHierarchy, std::optional<double> absoluteTolerance,
    Curve::Coincidence coincidence, const LaidOutCurveHierarchy* hierarchy = nullptr);
std::vector<Intersection> selfIntersectionsLaidOut(const Contour& contour,
                                                   const LaidOutCurveHierarchy& hierarchy,
                                                   double absoluteTolerance,
                                                   Curve::Coincidence coincidence);

}  // namespace bvx
