// The union of many oriented operands in one pass, for welds of three and more paths.
// Every operand is first made of loops that run with the engine's orientation (outer
// contours one way, holes the other), so that inside it the winding number is -1 and
// outside 0; the union is then where the sum of all windings is not 0. The contours are
// cut at every place where they meet; the pieces between those places cross nothing,
// and a second sweep over them holds them in a balanced tree that knows, for each, the
// sum of the windings of the pieces below it: a piece is on the union's outline when
// that sum is 0 on one side of it and not 0 on the other. The outline pieces, each
// directed with the union on its left, are joined into contours at the places where
// they meet.
//
// Vertical pieces take part like the rest: the sweep runs in (x, y) order, as if the
// plane were sheared by an infinitely small amount, and a vertical piece then leans
// right like any piece from its lower to its upper end.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "BoxIndex.h"
#include "ExactPredicates.h"
#include "IntersectionSweep.h"
#include "OrderedTree.h"
#include "OutlineLinks.h"
#include "PathBooleanEngine.h"
#include "PathEngineInvariants.h"
#include "PathEngineRoute.h"
#include "PlaceOrder.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

bool Before(const ClipVertex& a, const ClipVertex& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }
bool Same(const ClipVertex& a, const ClipVertex& b) { return a.x == b.x && a.y == b.y; }

// Pieces with the same two ends are one piece of the arrangement; their windings add.
struct Piece;
using PieceOrder = OrderedTree<Piece>;
struct Piece {
  // (Made without its fields: the pieces are filled in place, every field set.)
  Piece() {}
  Place leftPlace, rightPlace;
  ClipVertex* left;  // the end with the smaller x (at equal x the smaller y)
  ClipVertex* right;
  int32_t winding;
  // Whether an end is a vertex the contact search put in (its contour's number negated),
  // at a meeting point it rounded: two pieces that are both whole edges meet nowhere but at
  // shared ends.
  bool cut;
  PieceOrder::Node* node;
};

constexpr uint32_t kNoPiece = UINT32_MAX;

}  // namespace

// The records the union keeps from phase to phase.
namespace union_sweep {

// An end of an outline piece: what joining the pieces and making the result's vertices
// read of the input's vertex, which is given back before the result's vertices are
// made (they then take its place in memory instead of fresh pages).
struct OutlineEnd {
  Place at;
  double curveT;
  int32_t curveIndex;
  uintptr_t vertex;  // which vertex it was: compared, and read only while the input lives

  static OutlineEnd Of(const ClipVertex& v) {
    return {Place::Of(v), v.curveT, v.curveIndex, reinterpret_cast<uintptr_t>(&v)};
  }
};

// A piece of the outline, directed with the union on its left.
struct OutlineEdge {
  OutlineEnd from;
  OutlineEnd to;
  bool used = false;
};

// A simple contour that lies apart: where the sweep would meet it first, and its outline
// as the trace would make it. The outline's vertices are the contour's own, taken over
// in the order the trace emits them (`count` of them from `start` in a list shared by
// every contour apart); the one left over stands where the first does, and is emitted
// after the others only where `leftOverEnds` and it lies on another curve than the first.
struct ApartOutline {
  Place first;
  size_t start = 0;
  size_t count = 0;
  ClipVertex* leftOver = nullptr;
  bool leftOverEnds = false;
};

// Where the contours that stay may meet, for the contact sweep: edges of a simple contour
// meet only edges of other contours, within the overlap of the two contours' boxes; an
// edge that lies beyond snapping reach of every such overlap meets nothing and needs no
// sweeping. (The sweep's pairs are each found and placed on their own, and its edges keep
// their numbers when some are left out: the contacts are the very ones the whole sweep
// finds.) The edges of the other contours are all swept. Not known (`known` false) where
// the boxes could not all be compared.
struct ContactRegions {
  bool known = false;
  std::vector<BoxIndex::Box> boxes;
};

}  // namespace union_sweep

namespace {

using union_sweep::ApartOutline;
using union_sweep::ContactRegions;
using union_sweep::OutlineEdge;
using union_sweep::OutlineEnd;

// Whether the piece of `lower` lies strictly below p and that of `upper` strictly above
// (either may be missing: the end of the status). (Inline: asked at nearly every place.)
[[gnu::always_inline]] inline bool ClearlyBetween(const PieceOrder::Node* lower, const PieceOrder::Node* upper,
                                                  const Place& p) {
  if (lower != nullptr && Orient2D(lower->segment->leftPlace, lower->segment->rightPlace, p) <= 0) return false;
  return upper == nullptr || Orient2D(upper->segment->leftPlace, upper->segment->rightPlace, p) < 0;
}

// Whether two pieces side by side in the status, `lower` below `upper` where the sweep
// is, meet before either of them ends: the one that ends first ends on the other (a
// meeting point left uncut, or a piece run along) or beyond it (a crossing).
[[gnu::always_inline]] inline bool MeetAhead(const Piece& lower, const Piece& upper) {
  if (!lower.cut && !upper.cut) return false;
  // (Most neighbours lie apart: the whole of one above the whole of the other.)
  if (std::min(upper.leftPlace.y, upper.rightPlace.y) > std::max(lower.leftPlace.y, lower.rightPlace.y)) return false;
  if (upper.rightPlace < lower.rightPlace) return Orient2D(lower.leftPlace, lower.rightPlace, upper.rightPlace) <= 0;
  if (lower.rightPlace < upper.rightPlace) return Orient2D(upper.leftPlace, upper.rightPlace, lower.rightPlace) >= 0;
  return false;
}

// Whether the nodes of the pieces ending at p (`leaving`, still in the status) lie side by
// side, with the pieces beside them strictly below and above p; if so, `below` is the node
// under them and `under` the sum of the weights before them.
bool LeaveSideBySide(const PieceOrder& status, const std::vector<PieceOrder::Node*>& leaving, const Place& p,
                     PieceOrder::Node*& below, int64_t& under) {
  if (leaving.empty()) return false;
  auto endsAtP = [&](const PieceOrder::Node* n) { return n != nullptr && n->segment->rightPlace == p; };
  // (Every piece ending at p is in `leaving`: the run of them is as long as the list, or
  // the list is not side by side.)
  PieceOrder::Node* lowest = leaving.front();
  for (size_t steps = 0; steps < leaving.size() && endsAtP(status.Previous(lowest)); ++steps)
    lowest = status.Previous(lowest);
  const PieceOrder::Node* highest = lowest;
  for (size_t run = 1; run < leaving.size(); ++run) {
    highest = status.Next(highest);
    if (!endsAtP(highest)) return false;
  }
  if (endsAtP(status.Next(highest)) || endsAtP(status.Previous(lowest))) return false;
  PieceOrder::Node* const lower = status.Previous(lowest);
  if (!ClearlyBetween(lower, status.Next(highest), p)) return false;
  below = lower;
  under = status.WeightBefore(lowest);
  return true;
}

// Contours that lie apart. A simple contour (star-shaped about a point: no two of its
// places coincide and no vertex lies on another edge) whose box, widened beyond any
// snapping reach, meets no other contour's box is met by nothing and lies around
// nothing and inside nothing: its outline is the contour itself, and neither sweep need
// look at it. (The sweeps' answer for the other contours is the same without it: its
// pieces add nothing to the windings beside them.)
struct ContourBox {
  double minX, maxX, minY, maxY;
  ClipVertex* contour;
  bool simple;
  bool meetsAnother;
};

// Whether the edge from v to w makes no piece: one without a defined place, which no
// sound input gives, is left out rather than let it break the sweep's orders.
bool MakesNoPiece(const ClipVertex& v, const ClipVertex& w) {
  return Same(v, w) || !std::isfinite(v.x + v.y + w.x + w.y);
}

// The contour's edges as the union makes its pieces, if they close on themselves as a
// loop of three or more, each with two places of its own and none undefined. (Into a
// list kept from contour to contour for its room.)
bool LoopVertices(ClipVertex* c, std::vector<ClipVertex*>& vertices) {
  vertices.assign(1, c);
  for (ClipVertex* v = c; v->next != nullptr && v->next != c; v = v->next) {
    ClipVertex* const w = v->next;
    if (MakesNoPiece(*v, *w)) return false;
    vertices.push_back(w);
  }
  return vertices.size() >= 4 && Same(*vertices.front(), *vertices.back());
}

// The outline of a simple contour that lies apart, as the sweep would give it: its first
// piece in the sweep's order is the lower of the two that start at its first place in
// (x, y) order, directed away from it, and the others follow round the contour. Each
// piece is emitted as its start, so the outline's vertices go onto `order` in that
// order. None (count 0) when the two pieces there run the same way (which no simple
// contour gives).
ApartOutline OutlineApart(ClipVertex* c, std::vector<ClipVertex*>& vertices, std::vector<ClipVertex*>& order) {
  ApartOutline outline{};
  if (!LoopVertices(c, vertices)) return outline;
  const size_t count = vertices.size() - 1;  // edges; the last vertex stands where the first does
  size_t lowest = 0;
  for (size_t i = 1; i < count; ++i)
    if (Place::Of(*vertices[i]) < Place::Of(*vertices[lowest])) lowest = i;
  const Place first = Place::Of(*vertices[lowest]);
  const ClipVertex* const ahead = vertices[lowest + 1];
  const ClipVertex* const behind = vertices[lowest == 0 ? count - 1 : lowest - 1];
  const int turn = Orient2D(first, Place::Of(*ahead), Place::Of(*behind));
  if (turn == 0) return outline;
  outline.first = first;
  outline.start = order.size();
  outline.count = count;
  // Starting at the contour's start, the last piece ends on the vertex left over.
  outline.leftOverEnds = lowest == 0;
  // (Grown by doubling over the contours apart, not to each one's size.)
  if (order.capacity() - order.size() < count) order.reserve(2 * (order.size() + count));
  if (turn > 0) {
    // The piece ahead is the lower: round the contour the way it runs.
    for (size_t k = 0; k < count; ++k) order.push_back(vertices[(lowest + k) % count]);
    outline.leftOver = vertices[count];
  } else {
    // Against the way it runs, from the vertex at the first place that ends the piece
    // behind (the last one when that place is the contour's start).
    for (size_t k = 0; k < count; ++k) order.push_back(vertices[(lowest + count - 1 - k) % count + 1]);
    outline.leftOver = vertices[0];
  }
  return outline;
}

// Takes the simple contours that lie apart out of the chain (into `apart`, in its order,
// and their outlines into `outlines`, in the order of their first places, with their
// vertices on `order`) and answers
// the chain of the others, with the regions where they may meet. None is taken out where
// a box is not finite, nor where the boxes overlap along x too often to be compared in
// a few steps each.
template <typename RecordOf>
ClipVertex* TakeOutContoursApart(ClipVertex* path, std::vector<ClipVertex*> simple, RecordOf&& recordOf,
                                 std::vector<ClipVertex*>& apart, std::vector<ApartOutline>& outlines,
                                 std::vector<ClipVertex*>& order, ContactRegions& regions) {
  apart.clear();
  outlines.clear();
  order.clear();
  regions = ContactRegions{};
  if (simple.empty()) return path;
  std::sort(simple.begin(), simple.end(), std::less<ClipVertex*>());
  size_t contours = 0;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) ++contours;
  std::vector<ContourBox> boxes;
  boxes.reserve(contours);
  regions.boxes.reserve(contours);
  double magnitude = 0;
  size_t candidates = 0;  // simple contours not yet known to meet another
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    ContourBox box{c->x, c->x, c->y, c->y, c, false, false};
    box.simple = std::binary_search(simple.begin(), simple.end(), c, std::less<ClipVertex*>());
    if (box.simple) {
      // (A star-shaped contour is still the chain the text made, or that chain with
      // repeated places taken out: the parser's box holds it.)
      const ContourRecord& r = recordOf(c);
      box.minX = r.minX, box.maxX = r.maxX, box.minY = r.minY, box.maxY = r.maxY;
      ++candidates;
    } else {
      // From the contour's own places: the steps before may have split or moved vertices
      // without widening a record's box.
      for (const ClipVertex* v = c; v != nullptr; v = v->next) {
        box.minX = std::min(box.minX, v->x), box.maxX = std::max(box.maxX, v->x);
        box.minY = std::min(box.minY, v->y), box.maxY = std::max(box.maxY, v->y);
        if (v->next == c) break;
      }
      // Every edge swept: the region holds the places and the record's box, which the
      // sweep asks first.
      const ContourRecord& r = recordOf(c);
      regions.boxes.push_back({std::min(box.minX, r.minX), std::min(box.minY, r.minY), std::max(box.maxX, r.maxX),
                               std::max(box.maxY, r.maxY), 0});
    }
    if (!std::isfinite(box.minX) || !std::isfinite(box.maxX) || !std::isfinite(box.minY) || !std::isfinite(box.maxY))
      return path;
    magnitude =
        std::max({magnitude, std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY), std::fabs(box.maxY)});
    boxes.push_back(box);
  }
  if (candidates == 0) return path;
  // Beyond any snapping reach (never above the everyday tolerance) and the room the
  // contact sweep adds for rounding.
  const double margin = 2 * kEverydayTolerance + 1e-9 * magnitude;
  std::sort(boxes.begin(), boxes.end(), [](const ContourBox& a, const ContourBox& b) { return a.minX < b.minX; });
  const size_t mostComparisons = 64 * boxes.size() + 1024;
  size_t comparisons = 0;
  auto meets = [&](ContourBox& box) {
    if (box.simple && !box.meetsAnother) --candidates;
    box.meetsAnother = true;
  };
  // Where the regions cover as much as the contours' boxes (as where every contour meets
  // many), they leave few edges out and the sweep asks them at every edge: the whole is
  // swept then.
  double boxArea = 0, regionArea = 0;
  for (const ContourBox& box : boxes) boxArea += (box.maxX - box.minX) * (box.maxY - box.minY);
  for (const BoxIndex::Box& region : regions.boxes)
    regionArea += (region.maxX - region.minX) * (region.maxY - region.minY);
  bool regionsPay = regionArea < boxArea;
  for (size_t i = 0; i < boxes.size() && (candidates > 0 || regionsPay); ++i) {
    for (size_t j = i + 1; j < boxes.size() && boxes[j].minX <= boxes[i].maxX + margin; ++j) {
      if (++comparisons > mostComparisons) return path;
      const ContourBox& a = boxes[i];
      const ContourBox& b = boxes[j];
      if (b.minY <= a.maxY + margin && a.minY <= b.maxY + margin) {
        meets(boxes[i]);
        meets(boxes[j]);
        // (Within the margin, far beyond any snapping reach, of both boxes.)
        if (regionsPay && (a.simple || b.simple)) {
          const BoxIndex::Box region{std::max(a.minX, b.minX) - margin, std::max(a.minY, b.minY) - margin,
                                     std::min(a.maxX, b.maxX) + margin, std::min(a.maxY, b.maxY) + margin, 0};
          regions.boxes.push_back(region);
          regionArea += (region.maxX - region.minX) * (region.maxY - region.minY);
          regionsPay = regionArea < boxArea;
        }
      }
    }
  }
  regions.known = regionsPay;
  std::vector<ClipVertex*> lone;
  std::vector<ClipVertex*> vertices;
  for (const ContourBox& box : boxes) {
    if (!box.simple || box.meetsAnother) continue;
    const ApartOutline outline = OutlineApart(box.contour, vertices, order);
    if (outline.count == 0) continue;
    lone.push_back(box.contour);
    outlines.push_back(outline);
  }
  if (lone.empty()) return path;
  std::sort(lone.begin(), lone.end(), std::less<ClipVertex*>());
  ClipVertex* rest = nullptr;
  ClipVertex* tail = nullptr;
  for (ClipVertex* c = path; c != nullptr;) {
    ClipVertex* const following = c->nextContour;
    c->nextContour = nullptr;
    if (std::binary_search(lone.begin(), lone.end(), c, std::less<ClipVertex*>())) {
      apart.push_back(c);
    } else {
      (tail == nullptr ? rest : tail->nextContour) = c;
      tail = c;
    }
    c = following;
  }
  std::sort(outlines.begin(), outlines.end(),
            [](const ApartOutline& a, const ApartOutline& b) { return a.first < b.first; });
  return rest;
}

// Over few edges the contact search tests pairs directly rather than sweep, and the two
// ways need not find the same near misses: the first contours of the chain are swept
// whole until the edges taken are more than that, and where the chain has no more, the
// regions are not used.
template <typename RecordOf>
void SweepWholeContours(ClipVertex* path, RecordOf&& recordOf, ContactRegions& regions) {
  size_t taken = 0;
  for (ClipVertex* c = path; c != nullptr && taken <= SelfCrossingResolver::kFewSegments; c = c->nextContour) {
    const ContourRecord& r = recordOf(c);
    BoxIndex::Box box{std::min(r.minX, c->x), std::min(r.minY, c->y), std::max(r.maxX, c->x), std::max(r.maxY, c->y),
                      0};
    for (const ClipVertex* v = c; v->next != nullptr && v->next != c; v = v->next) {
      const ClipVertex* const w = v->next;
      box.minX = std::min(box.minX, w->x), box.maxX = std::max(box.maxX, w->x);
      box.minY = std::min(box.minY, w->y), box.maxY = std::max(box.maxY, w->y);
      if (!Same(*v, *w)) ++taken;
    }
    regions.boxes.push_back(box);
  }
  if (taken <= SelfCrossingResolver::kFewSegments) regions.known = false;
}

}  // namespace

namespace {

// The sweep over the pieces, which notes the outline's pieces as it meets them. (Made
// by the union with `charge`, the engine's work count, which it charges as it goes.)
template <typename Charge>
class PieceSweep {
 public:
  PieceSweep(std::pmr::memory_resource* memory, Charge charge)
      : mPieces(memory),
        mEdges(memory),
        mOrder(memory),
        mEndingWhereStarts(memory),
        mMergedInto(memory),
        mEndingHere(memory),
        mFoundThroughStart(memory),
        mEndings(memory),
        mNoted(memory),
        mCharge(charge) {}

  // The pieces of the chain's edges, sorted by their two places; pieces with the same
  // two ends become one, their windings added, and the endings found through a start are
  // noted.
  void MakePieces(ClipVertex* path);
  bool HasRepeatedPiece() const { return mHasRepeatedPiece; }
  // Events in (x, y) order, pieces ending before pieces starting at one place: the pieces
  // are in the order of their starts already, so only the endings not found through a
  // start are sorted, and the sweep takes from the two lists in turn.
  void SortEndings();
  // The outline's pieces, each directed with the union on its left, in the order the
  // sweep notes them.
  void Run(std::pmr::vector<OutlineEdge>& outline);
  // Whether two pieces were found to meet elsewhere than at a shared end. Pieces meet
  // nothing where every meeting point was put in; but each meeting point is rounded on
  // its own, and where three contours or more run within a rounding of one another, the
  // pieces cut at the rounded points may cross, or end on one another, where their edges
  // did not. Two pieces that meet lie side by side in the status before they first do,
  // and every pair that comes side by side is asked; past such a place the status order
  // is no order, and the outline not the union's. (The sweep stops there.)
  bool PiecesMeet() const { return mPiecesMeet; }

 private:
  struct Ending {
    Place place;
    int64_t piece;  // ~piece
  };

  void ListContourEdges(ClipVertex* c);
  void MakeMergedPieces();
  [[gnu::always_inline]] inline bool TakeOverRunningOn(const Place& p, size_t nextStart);
  [[gnu::always_inline]] inline size_t TakeEndingsAt(const Place& p, size_t nextEnding);
  [[gnu::always_inline]] inline size_t TakeStartsAt(const Place& p, size_t nextStart);
  void PlaceStartingAt(const Place& p);
  void NoteIfOutline(const Piece& piece, int64_t under);
  void NoteSumsChange() { ++mSumsChanged; }
  [[gnu::always_inline]] void AskSideBySide(const PieceOrder::Node* lower, const PieceOrder::Node* upper) {
    if (lower != nullptr && upper != nullptr && MeetAhead(*lower->segment, *upper->segment)) mPiecesMeet = true;
  }

  std::pmr::vector<Piece> mPieces;
  // The edges that make pieces, by their numbers as made (as listed, contour by
  // contour), and the order of their pieces.
  struct Edge {
    ClipVertex* left;  // as the piece's ends
    ClipVertex* right;
    int32_t winding;
  };
  std::pmr::vector<Edge> mEdges;
  std::pmr::vector<uint32_t> mOrder;
  bool mHasRepeatedPiece = false;  // as sorted, before the repeated pieces merge
  // Where a contour runs on through a vertex (the vertex is the right end of one of its
  // two pieces and the left end of the other), the piece that ends there is found from
  // the one that starts there: the sweep then sorts only the other endings. By the
  // pieces' numbers as made.
  std::pmr::vector<uint32_t> mEndingWhereStarts;
  // Which merged piece each piece as made went into.
  std::pmr::vector<uint32_t> mMergedInto;
  // For each piece, the one that ends where it starts and is found through it, if any (a
  // merged piece may be found through several); the others are sorted.
  std::pmr::vector<uint32_t> mEndingHere;
  std::pmr::vector<uint8_t> mFoundThroughStart;
  size_t mSortedEndings = 0;
  std::pmr::vector<Ending> mEndings;
  // The windings below each piece as noted when it started, and the count of changes to
  // the status's sums then. The sums before a node change only where some change does
  // not put a run of nodes in place of a run of the same total weight (at a contour's
  // turn, at a crossing, where a contour runs on, one does): while none has, the sum
  // noted for the piece ending where a contour runs on is the status's sum there, and
  // needs no climb through the tree.
  struct Noted {
    // (Left as it is when the list is made: each entry is written before it is read.)
    Noted() {}
    Noted(int64_t under, uint64_t sumsChanged) : under(under), sumsChanged(sumsChanged) {}
    int64_t under;
    uint64_t sumsChanged;
  };
  std::pmr::vector<Noted> mNoted;
  uint64_t mSumsChanged = 0;
  PieceOrder mStatus;
  bool mPiecesMeet = false;
  std::vector<size_t> mStarting;
  std::vector<PieceOrder::Node*> mLeaving;
  std::vector<PieceOrder::Node*> mBelowLeaving;
  std::pmr::vector<OutlineEdge>* mOutline = nullptr;
  Charge mCharge;
};

template <typename Charge>
void PieceSweep<Charge>::MakePieces(ClipVertex* path) {
  mPieces.clear();
  mEdges.clear();
  // Made to size: grown by doubling, the lists would be copied over and over into fresh
  // memory.
  size_t edges = 0;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour)
    for (ClipVertex* v = c; v->next != nullptr && v->next != c; v = v->next) ++edges;
  mEdges.reserve(edges);
  mEndingWhereStarts.assign(edges, kNoPiece);
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) ListContourEdges(c);
  const size_t count = mEdges.size();
  // (Charged once they are made, not piece by piece.)
  mCharge(count);
  // Of pieces with the same two ends, the first in this order gives the merged piece its
  // vertices. The order is found on the edges' ends, and the pieces are made in it: made
  // first and moved into it, every piece went through the cache twice more.
  mHasRepeatedPiece = OrderByTwoPlaces(
      count, [&](size_t i) { return std::make_pair(Place::Of(*mEdges[i].left), Place::Of(*mEdges[i].right)); }, mOrder);
  MakeMergedPieces();
}

// The pieces made in their order, each merged into the one before where the two have
// the same two ends (which then lie side by side).
template <typename Charge>
void PieceSweep<Charge>::MakeMergedPieces() {
  const size_t count = mEdges.size();
  mMergedInto.assign(count, kNoPiece);
  mEndingHere.assign(count, kNoPiece);
  mFoundThroughStart.assign(count, 0);
  mPieces.reserve(count);
  size_t found = 0;
  for (const uint32_t made : mOrder) {
    const Edge& edge = mEdges[made];
    const Place leftPlace = Place::Of(*edge.left), rightPlace = Place::Of(*edge.right);
    if (mHasRepeatedPiece && !mPieces.empty() && mPieces.back().leftPlace == leftPlace &&
        mPieces.back().rightPlace == rightPlace) {
      mPieces.back().winding += edge.winding;
      mMergedInto[made] = static_cast<uint32_t>(mPieces.size() - 1);
      continue;
    }
    const uint32_t kept = static_cast<uint32_t>(mPieces.size());
    // (Filled in place: a whole record built aside and copied in costs a stall on every
    // piece, its halves read back from where they were just written.)
    Piece& piece = mPieces.emplace_back();
    piece.leftPlace = leftPlace;
    piece.rightPlace = rightPlace;
    piece.left = edge.left;
    piece.right = edge.right;
    piece.winding = edge.winding;
    piece.cut = edge.left->contourId < 0 || edge.right->contourId < 0;
    piece.node = nullptr;
    mMergedInto[made] = kept;
    // The piece that ends where this one starts, if it is found so: its left end lies
    // before this one's, so it came earlier and its merged number is known.
    const uint32_t before = mEndingWhereStarts[made];
    if (before != kNoPiece) {
      const uint32_t ending = mEndingHere[kept] = mMergedInto[before];
      found += mFoundThroughStart[ending] == 0 ? 1 : 0;
      mFoundThroughStart[ending] = 1;
    }
  }
  mSortedEndings = mPieces.size() - found;
}

template <typename Charge>
void PieceSweep<Charge>::ListContourEdges(ClipVertex* c) {
  bool runsOn = false;  // whether the contour's last edge listed ends at v
  bool lastReversed = false;
  for (ClipVertex* v = c; v->next != nullptr && v->next != c; v = v->next) {
    ClipVertex* w = v->next;
    if (MakesNoPiece(*v, *w)) {
      runsOn = false;
      continue;
    }
    const bool reversed = Before(*w, *v);
    const uint32_t made = static_cast<uint32_t>(mEdges.size());
    if (runsOn && reversed == lastReversed) {
      if (reversed) {
        mEndingWhereStarts[made - 1] = made;
      } else {
        mEndingWhereStarts[made] = made - 1;
      }
    }
    runsOn = true;
    lastReversed = reversed;
    mEdges.push_back(Edge{reversed ? w : v, reversed ? v : w, reversed ? -1 : 1});
  }
}

template <typename Charge>
void PieceSweep<Charge>::SortEndings() {
  DealTotallyByX(
      mEndings, mSortedEndings,
      [&](auto&& sink) {
        for (size_t i = 0; i < mPieces.size(); ++i)
          if (mFoundThroughStart[i] == 0) sink(Ending{mPieces[i].rightPlace, ~static_cast<int64_t>(i)});
      },
      [](const Ending& e) { return e.place; },
      [](const Ending& a, const Ending& b) {
        if (a.place < b.place) return true;
        if (b.place < a.place) return false;
        return a.piece < b.piece;
      });
}

template <typename Charge>
void PieceSweep<Charge>::Run(std::pmr::vector<OutlineEdge>& outline) {
  mOutline = &outline;
  // Every piece starts once and ends once (a sorted ending is taken once, one found
  // through a start by the first start that finds it): charged at once, not event by
  // event.
  mCharge(2 * mPieces.size());
  mNoted.resize(mPieces.size());
  // A crowded weld's outline is a third of its pieces or so, one of shapes that mostly
  // overlap nothing most of them: grown from nothing by doubling, it was copied some ten
  // times over, into memory not yet in the cache.
  outline.reserve(outline.size() + mPieces.size() / 2);
  for (size_t nextStart = 0, nextEnding = 0;
       !mPiecesMeet && (nextStart < mPieces.size() || nextEnding < mEndings.size());) {
    // (A place is the first sorted ending's there, if any sorted ending is there.)
    const bool endingFirst =
        nextEnding < mEndings.size() &&
        (nextStart == mPieces.size() || !(mPieces[nextStart].leftPlace < mEndings[nextEnding].place));
    const Place p = endingFirst ? mEndings[nextEnding].place : mPieces[nextStart].leftPlace;
    if (!endingFirst && TakeOverRunningOn(p, nextStart)) {
      ++nextStart;
      continue;
    }
    mStarting.clear();
    mLeaving.clear();
    nextEnding = TakeEndingsAt(p, nextEnding);
    nextStart = TakeStartsAt(p, nextStart);
    // Where nothing starts, the pieces ending at p only leave the status. (At a
    // contour's turn the two leave side by side, their windings adding up to 0.)
    if (mStarting.empty()) {
      const bool sideBySide = mLeaving.size() == 2 &&
                              (mStatus.Next(mLeaving[0]) == mLeaving[1] || mStatus.Next(mLeaving[1]) == mLeaving[0]);
      int64_t weight = 0;
      for (PieceOrder::Node* node : mLeaving) weight += node->weight;
      if (weight != 0 || !(mLeaving.empty() || sideBySide)) NoteSumsChange();
      // The pieces below and above the leaving ones come side by side.
      mBelowLeaving.clear();
      for (PieceOrder::Node* node : mLeaving) {
        PieceOrder::Node* const below = mStatus.Previous(node);
        if (below != nullptr && std::find(mLeaving.begin(), mLeaving.end(), below) == mLeaving.end())
          mBelowLeaving.push_back(below);
      }
      for (PieceOrder::Node* node : mLeaving) mStatus.Erase(node);
      for (const PieceOrder::Node* below : mBelowLeaving) AskSideBySide(below, mStatus.Next(below));
      continue;
    }
    PlaceStartingAt(p);
  }
}

// Most places are where a contour runs on: one piece ends, the contour's next piece
// starts, and nothing else has an end there. When the pieces beside the ending one lie
// clearly below and above p, the walk down would find the ending piece's own place, so
// the new piece takes over its node, with the same windings below.
template <typename Charge>
bool PieceSweep<Charge>::TakeOverRunningOn(const Place& p, size_t nextStart) {
  if (mEndingHere[nextStart] == kNoPiece || (nextStart + 1 != mPieces.size() && mPieces[nextStart + 1].leftPlace == p))
    return false;
  Piece& ending = mPieces[mEndingHere[nextStart]];
  Piece& piece = mPieces[nextStart];
  PieceOrder::Node* const node = ending.node;
  if (node == nullptr || !ClearlyBetween(mStatus.Previous(node), mStatus.Next(node), p)) return false;
  const Noted& noted = mNoted[mEndingHere[nextStart]];
  const int64_t under = noted.sumsChanged == mSumsChanged ? noted.under : mStatus.WeightBefore(node);
  assert(under == mStatus.WeightBefore(node));
  ending.node = nullptr;
  piece.node = node;
  node->segment = &piece;
  if (piece.winding != ending.winding) {
    mStatus.SetWeight(node, piece.winding);
    NoteSumsChange();
  }
  NoteIfOutline(piece, under);
  AskSideBySide(mStatus.Previous(node), node);
  AskSideBySide(node, mStatus.Next(node));
  return true;
}

// The sorted endings at p leave (into mLeaving, those still in the status).
template <typename Charge>
size_t PieceSweep<Charge>::TakeEndingsAt(const Place& p, size_t nextEnding) {
  for (; nextEnding < mEndings.size() && mEndings[nextEnding].place == p; ++nextEnding) {
    Piece& ending = mPieces[static_cast<size_t>(~mEndings[nextEnding].piece)];
    if (ending.node != nullptr) mLeaving.push_back(ending.node);
    ending.node = nullptr;
  }
  return nextEnding;
}

// The pieces starting at p (into mStarting), and the endings found through them leave.
template <typename Charge>
size_t PieceSweep<Charge>::TakeStartsAt(const Place& p, size_t nextStart) {
  for (; nextStart < mPieces.size() && mPieces[nextStart].leftPlace == p; ++nextStart) {
    mStarting.push_back(nextStart);
    if (mEndingHere[nextStart] == kNoPiece) continue;
    Piece& ending = mPieces[mEndingHere[nextStart]];
    if (ending.node == nullptr) continue;
    mLeaving.push_back(ending.node);
    ending.node = nullptr;
  }
  return nextStart;
}

// The new pieces go into the status at p, lowest direction first. Where the ending pieces
// lie side by side with clearly lower and upper neighbours (as at a crossing), the walk
// down would find their place: the new pieces go there, taking over their nodes.
template <typename Charge>
void PieceSweep<Charge>::PlaceStartingAt(const Place& p) {
  PieceOrder::Node* below = nullptr;
  int64_t under = 0;
  const bool placed = LeaveSideBySide(mStatus, mLeaving, p, below, under);
  // Side by side, the ending pieces' nodes are given to the new pieces, lowest first.
  PieceOrder::Node* spare = placed ? (below != nullptr ? mStatus.Next(below) : mStatus.First()) : nullptr;
  size_t spares = placed ? mLeaving.size() : 0;
  // Side by side, the new pieces take the ending ones' run; else, with none ending, they
  // make a run of their own where the walk puts them.
  int64_t leavingWeight = 0, startingWeight = 0;
  for (const PieceOrder::Node* node : mLeaving) leavingWeight += node->weight;
  for (size_t i : mStarting) startingWeight += mPieces[i].winding;
  if (leavingWeight != startingWeight || !(placed || mLeaving.empty())) NoteSumsChange();
  if (!placed)
    for (PieceOrder::Node* node : mLeaving) mStatus.Erase(node);
  // (Orientations are asked of the places the pieces carry: the status is walked
  // without reading a vertex.)
  if (mStarting.size() > 1) {
    std::sort(mStarting.begin(), mStarting.end(), [&](size_t a, size_t b) {
      const int o = Orient2D(p, mPieces[a].rightPlace, mPieces[b].rightPlace);
      return o != 0 ? o > 0 : a < b;
    });
  }
  // The place of p along the sweep line: after every piece p lies above. (The walk
  // changes nothing, so its steps are charged once it ends.) On the way down it adds up
  // the windings of the pieces below p, so that inserting needs no climb back.
  size_t steps = 0;
  for (PieceOrder::Node* n = placed ? nullptr : mStatus.Root(); n != nullptr; ++steps) {
    const Piece& s = *n->segment;
    int side = Orient2D(s.leftPlace, s.rightPlace, p);
    // A piece through p (rounding left it uncut) is below p when it rises less steeply
    // than the lowest new piece.
    if (side == 0 && !mStarting.empty())
      side = Orient2D(s.leftPlace, s.rightPlace, mPieces[mStarting.front()].rightPlace);
    if (side > 0) {
      below = n;
      under += n->weight + (n->left != nullptr ? n->left->sum : 0);
      n = n->right;
    } else {
      n = n->left;
    }
  }
  mCharge(steps);
  PieceOrder::Node* after = below;
  for (size_t i : mStarting) {
    Piece& piece = mPieces[i];
    if (spares > 0) {
      after = spare;
      spare = mStatus.Next(spare), --spares;
      after->segment = &piece;
      if (after->weight != piece.winding) mStatus.SetWeight(after, piece.winding);
    } else {
      after = mStatus.InsertAfter(after, &piece, piece.winding);
    }
    piece.node = after;
    NoteIfOutline(piece, under);
    // The next new piece goes right above this one.
    under += piece.winding;
  }
  for (; spares > 0; --spares) spare = mStatus.Erase(spare);
  const PieceOrder::Node* const lowest = mPieces[mStarting.front()].node;
  AskSideBySide(mStatus.Previous(lowest), lowest);
  AskSideBySide(after, mStatus.Next(after));
}

// A piece is on the outline when the windings below it add up to 0 and those above it do
// not, or the other way round.
template <typename Charge>
void PieceSweep<Charge>::NoteIfOutline(const Piece& piece, int64_t under) {
  mNoted[static_cast<size_t>(&piece - mPieces.data())] = {under, mSumsChanged};
  const int64_t over = under + piece.winding;
  if ((under != 0) == (over != 0)) return;
  // (The ends' places are the piece's own, read beside it rather than from the vertices.)
  const OutlineEnd left{piece.leftPlace, piece.left->curveT, piece.left->curveIndex,
                        reinterpret_cast<uintptr_t>(piece.left)};
  const OutlineEnd right{piece.rightPlace, piece.right->curveT, piece.right->curveIndex,
                         reinterpret_cast<uintptr_t>(piece.right)};
  if (over != 0) {
    mOutline->push_back(OutlineEdge{left, right});
  } else {
    mOutline->push_back(OutlineEdge{right, left});
  }
}

// The outline pieces as the links between them read them. (Through the input's
// vertices, each of which holds a number for it meanwhile; then they are given back.)
struct OutlineForLinks {
  std::pmr::vector<OutlineEdge>& edges;
  size_t size() const { return edges.size(); }
  const Place& From(size_t i) const { return edges[i].from.at; }
  const Place& To(size_t i) const { return edges[i].to.at; }
  uintptr_t FromVertex(size_t i) const { return edges[i].from.vertex; }
  uintptr_t ToVertex(size_t i) const { return edges[i].to.vertex; }
  // The number is kept in the vertex's label, which nothing reads until it is freed.
  struct LabelSlot {
    ClipVertex* vertex;
    LabelSlot& operator=(int32_t number) {
      vertex->label = static_cast<VertexLabel>(number);
      return *this;
    }
    operator int32_t() const { return static_cast<int32_t>(vertex->label); }
  };
  LabelSlot Slot(uintptr_t vertex) const { return {reinterpret_cast<ClipVertex*>(vertex)}; }
};

// Where a piece gives way to a piece of another curve (or a straight piece to a curve),
// both ends are kept, so that the text shows each curve from its first point.
bool OnAnotherCurve(const OutlineEnd& end, const OutlineEnd& start) {
  return end.vertex != start.vertex && end.curveIndex != start.curveIndex;
}

}  // namespace

// One union of oriented contours, phase by phase: the simple contours that lie apart set
// aside, contacts inserted where the others meet, the outline found by the sweep over
// the pieces, its pieces linked where they meet and traced into the result's contours.
class PathBooleanEngine::UnionRun {
 public:
  UnionRun(PathBooleanEngine& engine, ClipVertex* path)
      : mEngine(engine), mPath(path), mOutline(engine.Scratch()), mFollowing(engine.Scratch()) {}
  void SetContoursApart(const std::vector<ClipVertex*>& simpleContours);
  void InsertContacts(bool snapNearMisses);
  void FindOutline();
  bool PiecesMeet() const { return mPiecesMeet; }
  void GiveBack();
  // False, with the input kept, where the pieces at some place do not pair up.
  bool LinkOutline();
  ClipVertex* TraceContours();

 private:
  void SweepContoursApartAfterAll();
  void NoteSimpleSources(const std::vector<ClipVertex*>& simpleContours);
  template <typename Edges, typename Following>
  ClipVertex* TraceContour(Edges& edges, Following&& following, size_t s);
  ClipVertex* CloseTraced(GrowingContour& made);
  void Append(ClipVertex* contour);
  void AppendApartBefore(const Place* limit);
  ClipVertex* TraceApart(const ApartOutline& outline);
  void TakeOver(ClipVertex* v, GrowingContour& made, ContourRecord& record, uint32_t number, bool ending);

  PathBooleanEngine& mEngine;
  ClipVertex* mPath;
  std::vector<ClipVertex*> mEveryContour;  // in the chain's order, should all be swept after all
  std::vector<ClipVertex*> mApart;
  // The sources (sorted) each of which is one simple contour of the chain, as the
  // contact search takes them.
  std::vector<int32_t> mSimpleSources;
  std::vector<ApartOutline> mApartOutlines;
  std::vector<ClipVertex*> mApartOrder;
  ContactRegions mRegions;
  // The sweep's lists are given back before the outline is joined, which then works in
  // their memory.
  std::pmr::vector<OutlineEdge> mOutline;
  std::pmr::vector<size_t> mFollowing;
  ClipVertex* mResult = nullptr;
  ClipVertex* mResultTail = nullptr;
  size_t mNextApart = 0;
  bool mPiecesMeet = false;
};

// Simple contours that lie apart are their own outline: the sweeps take the others.
void PathBooleanEngine::UnionRun::SetContoursApart(const std::vector<ClipVertex*>& simpleContours) {
  if (!simpleContours.empty())
    for (ClipVertex* c = mPath; c != nullptr; c = c->nextContour) mEveryContour.push_back(c);
  NoteSimpleSources(simpleContours);
  mPath = TakeOutContoursApart(
      mPath, simpleContours, [&](ClipVertex* c) -> const ContourRecord& { return mEngine.RecordOf(c); }, mApart,
      mApartOutlines, mApartOrder, mRegions);
  if (!mApart.empty()) NoteEngineRoute(EngineRoute::kOwnOutline);
}

void PathBooleanEngine::UnionRun::NoteSimpleSources(const std::vector<ClipVertex*>& simpleContours) {
  for (const ClipVertex* c : simpleContours) mSimpleSources.push_back(mEngine.RecordOf(c).source);
  std::sort(mSimpleSources.begin(), mSimpleSources.end());
  // (A source that holds another contour of the chain besides is no simple contour.)
  std::vector<int32_t> others;
  for (const ClipVertex* c : mEveryContour) others.push_back(mEngine.RecordOf(c).source);
  std::sort(others.begin(), others.end());
  const auto held = [&](int32_t source) {
    const auto [from, to] = std::equal_range(others.begin(), others.end(), source);
    return to - from;
  };
  mSimpleSources.erase(std::unique(mSimpleSources.begin(), mSimpleSources.end()), mSimpleSources.end());
  mSimpleSources.erase(
      std::remove_if(mSimpleSources.begin(), mSimpleSources.end(), [&](int32_t source) { return held(source) != 1; }),
      mSimpleSources.end());
}

void PathBooleanEngine::UnionRun::InsertContacts(bool snapNearMisses) {
  if (mPath == nullptr) return;
  if (mRegions.known)
    SweepWholeContours(
        mPath, [&](ClipVertex* c) -> const ContourRecord& { return mEngine.RecordOf(c); }, mRegions);
  BoxIndex regionIndex;
  if (mRegions.known) regionIndex.Build(mRegions.boxes);
  if (mRegions.known) NoteEngineRoute(EngineRoute::kContactsNearBoxesOnly);
  mEngine.mCrossings.InsertContacts(mPath, nullptr, snapNearMisses, mRegions.known ? &regionIndex : nullptr,
                                    &mSimpleSources);
  PATH_ENGINE_CHECK(path_engine::Invariants::AfterUnionContacts(mEngine, mPath));
}

void PathBooleanEngine::UnionRun::FindOutline() {
  PieceSweep sweep(mEngine.Scratch(), [this](size_t units) { mEngine.ChargeWork(units); });
  sweep.MakePieces(mPath);
  // Among pieces with the same two ends the sort's choice depends on every piece it
  // sorts: where there are such, the contours apart are swept with the others after all,
  // so that the choice is the one made over them all.
  if (!mApart.empty() && sweep.HasRepeatedPiece()) {
    NoteEngineRoute(EngineRoute::kApartSweptAfterAll);
    SweepContoursApartAfterAll();
    sweep.MakePieces(mPath);
  }
  sweep.SortEndings();
  sweep.Run(mOutline);
  mPiecesMeet = sweep.PiecesMeet();
}

// The input given back without an outline.
void PathBooleanEngine::UnionRun::GiveBack() {
  mEngine.FreePath(mPath);
  for (ClipVertex* c : mApart) mEngine.FreePath(c);
  mPath = nullptr;
  mApart.clear();
}

void PathBooleanEngine::UnionRun::SweepContoursApartAfterAll() {
  for (size_t i = 0; i < mEveryContour.size(); ++i)
    mEveryContour[i]->nextContour = i + 1 < mEveryContour.size() ? mEveryContour[i + 1] : nullptr;
  mPath = mEveryContour.front();
  mApart.clear();
  mApartOutlines.clear();
  mApartOrder.clear();
}

// The outline pieces joined into contours: which follows which; then the input is given
// back. Where the pieces at some place do not pair up (as where contours run within a
// rounding of one line and their contacts round apart), some piece has no follower.
bool PathBooleanEngine::UnionRun::LinkOutline() {
  OutlineForLinks links{mOutline};
  // Every end is matched once, at its place.
  mEngine.ChargeWork(2 * mOutline.size());
  mFollowing.assign(mOutline.size(), SIZE_MAX);
  outline_links::LinkThroughVertices(links, AngleBefore, mEngine.Scratch(), mFollowing);
  if (std::any_of(mFollowing.begin(), mFollowing.end(), [&](size_t n) { return n >= mOutline.size(); })) return false;
  PATH_ENGINE_CHECK(path_engine::Invariants::AfterLinkingOutline(links, mFollowing));
  mEngine.ChargeWork(mApartOutlines.size());
  for (const ApartOutline& o : mApartOutlines) mEngine.ChargeWork(o.count);
  // (The contours apart are given back as their outlines are traced.)
  mEngine.FreePath(mPath);
  mPath = nullptr;
  return true;
}

// Contours in the order the sweep met them: an outer contour before its holes. Those
// apart come where the sweep would have met their first places.
ClipVertex* PathBooleanEngine::UnionRun::TraceContours() {
  for (size_t s = 0; s < mOutline.size(); ++s) {
    if (mOutline[s].used) continue;
    // (The sweep notes a piece at its left end.)
    const Place noted = std::min(mOutline[s].from.at, mOutline[s].to.at);
    AppendApartBefore(&noted);
    Append(TraceContour(
        mOutline, [&](size_t i) { return mFollowing[i]; }, s));
  }
  AppendApartBefore(nullptr);
  return mResult;
}

void PathBooleanEngine::UnionRun::AppendApartBefore(const Place* limit) {
  for (; mNextApart < mApartOutlines.size() && (limit == nullptr || mApartOutlines[mNextApart].first < *limit);
       ++mNextApart)
    Append(TraceApart(mApartOutlines[mNextApart]));
}

// The outline of a contour apart traced as TraceContour traces the pieces of any other:
// the same vertices in the same order, but the contour's own taken over rather than made
// anew and the input's given back (a weld of shapes that mostly overlap nothing spent
// much of its time copying them). The first is made anew, so that its new record is
// opened as for any traced contour.
ClipVertex* PathBooleanEngine::UnionRun::TraceApart(const ApartOutline& outline) {
  ClipVertex* const* const order = mApartOrder.data() + outline.start;
  ClipVertex* const start = order[0];
  ClipVertex* const leftOver = outline.leftOver;
  const uint32_t input = start->contourNumber;
  GrowingContour made;
  made.Add(mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, start->x, start->y, 0,
                             start->curveT, VertexSide::kInside, 0, start->curveIndex, 0));
  const bool leftOverEmitted = outline.leftOverEnds && leftOver->curveIndex != start->curveIndex;
  // (The first's record is the new contour's, and the work of every vertex taken over is
  // charged at once.)
  const uint32_t number = made.Last()->contourNumber;
  ContourRecord& record = mEngine.mContours.at(number);
  mEngine.ChargeWork(outline.count - 1 + (leftOverEmitted ? 1 : 0));
  for (size_t k = 1; k < outline.count; ++k) TakeOver(order[k], made, record, number, false);
  if (leftOverEmitted) TakeOver(leftOver, made, record, number, true);
  // The input's vertices not taken over go back to the pool directly: their neighbours
  // are the outline's now, and the input's record, opened again by nothing, points at
  // none of them.
  mEngine.mContours.at(input).firstVertex = nullptr;
  mEngine.mVertexPool.Release(start);
  if (!leftOverEmitted) mEngine.mVertexPool.Release(leftOver);
  return CloseTraced(made);
}

// The vertex made the next of the contour growing, as NewVertex would make one at its
// place and on its curve.
void PathBooleanEngine::UnionRun::TakeOver(ClipVertex* v, GrowingContour& made, ContourRecord& record, uint32_t number,
                                           bool ending) {
  ClipVertex* const last = made.Last();
  const double x = v->x, y = v->y, curveT = v->curveT;
  const int32_t curveIndex = v->curveIndex;
  *v = ClipVertex{};
  v->x = v->x0 = x;
  v->y = v->y0 = y;
  v->prev = last;
  v->label = VertexLabel::kPlain;
  v->inside = VertexSide::kInside;
  v->curveT = curveT;
  v->curveIndex = curveIndex;
  v->snapDistance2 = mEngine.mTolerance * mEngine.mTolerance;
  v->contourId = ending ? -static_cast<int32_t>(number) : static_cast<int32_t>(number);
  v->contourNumber = number;
  last->next = v;
  ++mEngine.mVerticesMade;
  if (record.minX > x) record.minX = x;
  if (record.maxX < x) record.maxX = x;
  if (record.minY > y) record.minY = y;
  if (record.maxY < y) record.maxY = y;
  made.Add(v);
}

void PathBooleanEngine::UnionRun::Append(ClipVertex* contour) {
  if (contour == nullptr) return;
  (mResultTail == nullptr ? mResult : mResultTail->nextContour) = contour;
  mResultTail = contour;
}

// A contour from an outline piece not yet used, on through the pieces that follow.
template <typename Edges, typename Following>
ClipVertex* PathBooleanEngine::UnionRun::TraceContour(Edges& edges, Following&& following, size_t s) {
  GrowingContour made;
  auto emit = [&](const OutlineEnd& v, bool ending) {
    // A piece's end emitted beside the next piece's start (same place, another curve) is
    // marked as inserted so that the two are not taken for a duplicate.
    ClipVertex* const last = made.Last();
    const int32_t number = last != nullptr ? static_cast<int32_t>(last->contourNumber) : 0;
    made.Add(mEngine.NewVertex(nullptr, last, nullptr, nullptr, VertexLabel::kPlain, v.at.x, v.at.y, 0, v.curveT,
                               VertexSide::kInside, 0, v.curveIndex, ending && number != 0 ? -number : number));
  };
  size_t i = s, lastEdge = s;
  for (; i != SIZE_MAX && !edges[i].used; i = following(i)) {
    edges[i].used = true;
    lastEdge = i;
    emit(edges[i].from, false);
    const size_t n = following(i);
    if (n != SIZE_MAX && n != s && !edges[n].used && OnAnotherCurve(edges[i].to, edges[n].from))
      emit(edges[i].to, true);
  }
  if (made.First() != nullptr && i == s) {
    // Back at the start: the last piece's end beside the first piece's start.
    if (OnAnotherCurve(edges[lastEdge].to, edges[s].from)) emit(edges[lastEdge].to, true);
  }
  return CloseTraced(made);
}

// The union lies on the left of every piece: outer contours turn one way (direction 1),
// holes the other.
ClipVertex* PathBooleanEngine::UnionRun::CloseTraced(GrowingContour& made) {
  ClipVertex* contour = made.First();
  double sum = 0;
  if (made.Clean()) {
    sum = made.ClosedSum();
  } else {
    contour = mEngine.CleanContour(mEngine.RemoveContourDuplicates(contour, true));
    if (contour == nullptr) return nullptr;
    const ClipVertex* const end = LastVertex(contour);
    sum = TrapezoidSum(contour) + (contour->y + end->y) * (contour->x - end->x);
  }
  mEngine.RecordOf(contour).direction = DirectionOfTrapezoidSum(sum);
  contour->nextContour = nullptr;
  return contour;
}

ClipVertex* PathBooleanEngine::UniteOriented(ClipVertex* path, bool snapNearMisses,
                                             const std::vector<ClipVertex*>& simpleContours, bool& piecesMeet) {
  piecesMeet = false;
  if (path == nullptr) return nullptr;
  // The contact sweep's lists and the union's take turns in the same blocks.
  const ScratchMemory::Stage stage(mScratch);
  UnionRun run(*this, path);
  run.SetContoursApart(simpleContours);
  run.InsertContacts(snapNearMisses);
  run.FindOutline();
  // Pieces meeting where they were not cut, or an outline whose pieces do not pair up:
  // the weld is folded in pairs instead.
  if ((piecesMeet = run.PiecesMeet() || !run.LinkOutline())) {
    run.GiveBack();
    return nullptr;
  }
  ClipVertex* const united = run.TraceContours();
  PATH_ENGINE_CHECK(path_engine::Invariants::ResultLinked(*this, united, "tracing the union"));
  return united;
}
