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
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "ExactPredicates.h"
#include "IntersectionSweep.h"
#include "PathBooleanEngine.h"
#include "OrderedTree.h"
#include "OutlineLinks.h"
#include "PlaceOrder.h"
#include "VertexChain.h"

namespace {

bool Before(const ClipVertex& a, const ClipVertex& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }
bool Same(const ClipVertex& a, const ClipVertex& b) { return a.x == b.x && a.y == b.y; }

// Pieces with the same two ends are one piece of the arrangement; their windings add.
struct Piece;
using PieceOrder = OrderedTree<Piece>;
struct Piece {
  Place leftPlace, rightPlace;
  ClipVertex* left;   // the end with the smaller x (at equal x the smaller y)
  ClipVertex* right;
  int32_t winding;
  uint32_t made;  // the piece's number in the order the contours were walked
  PieceOrder::Node* node;
};

constexpr uint32_t kNoPiece = UINT32_MAX;

// An end of an outline piece: what joining the pieces and making the result's vertices
// read of the input's vertex, which is given back before the result's vertices are
// made (they then take its place in memory instead of fresh pages).
struct OutlineEnd {
  Place at;
  double curveT;
  int32_t curveIndex;
  uintptr_t vertex;  // which vertex it was: compared, and read only while the input lives

  static OutlineEnd Of(const ClipVertex& v) { return {Place::Of(v), v.curveT, v.curveIndex, reinterpret_cast<uintptr_t>(&v)}; }
};

// A piece of the outline, directed with the union on its left.
struct OutlineEdge {
  OutlineEnd from;
  OutlineEnd to;
  bool used = false;
};

// Counter-clockwise order of directions from a common point, from the positive x axis.
bool AngleBefore(const Place& origin, const Place& a, const Place& b) {
  auto upper = [&](const Place& p) { return p.y > origin.y || (p.y == origin.y && p.x > origin.x); };
  const bool ua = upper(a), ub = upper(b);
  if (ua != ub) return ua;
  return Orient2D(origin, a, b) > 0;
}

// Whether the piece of `lower` lies strictly below p and that of `upper` strictly above
// (either may be missing: the end of the status). (Inline: asked at nearly every place.)
[[gnu::always_inline]] inline bool ClearlyBetween(const PieceOrder::Node* lower, const PieceOrder::Node* upper, const Place& p) {
  if (lower != nullptr && Orient2D(lower->segment->leftPlace, lower->segment->rightPlace, p) <= 0) return false;
  return upper == nullptr || Orient2D(upper->segment->leftPlace, upper->segment->rightPlace, p) < 0;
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

}  // namespace

ClipVertex* PathBooleanEngine::UniteOriented(ClipVertex* path, bool snapNearMisses) {
  if (path == nullptr) return nullptr;
  // The contact sweep's lists and the union's take turns in the same blocks.
  const ScratchMemory::Stage stage(mScratch);
  mCrossings.InsertContacts(path, nullptr, snapNearMisses);

  // The outline, from a sweep over the pieces; the sweep's lists are given back before
  // the outline is joined, which then works in their memory.
  std::pmr::vector<OutlineEdge> outline(Scratch());
  {
    // The pieces, merged where two contours run along each other (same two ends).
    std::pmr::vector<Piece> pieces(Scratch());
    // Made to size: grown by doubling, the list would be copied over and over into
    // fresh memory.
    size_t edges = 0;
    for (ClipVertex* c = path; c != nullptr; c = c->nextContour)
      for (ClipVertex* v = c; v->next != nullptr && v->next != c; v = v->next) ++edges;
    pieces.reserve(edges);
    // Where a contour runs on through a vertex (the vertex is the right end of one of its
    // two pieces and the left end of the other), the piece that ends there is found from
    // the one that starts there: the sweep then sorts only the other endings. By the
    // pieces' numbers as made.
    std::pmr::vector<uint32_t> endingWhereStarts(edges, kNoPiece, Scratch());
    for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
      bool runsOn = false;  // whether the contour's last piece made ends at v
      bool lastReversed = false;
      for (ClipVertex* v = c; v->next != nullptr && v->next != c; v = v->next) {
        ClipVertex* w = v->next;
        // (A piece without a defined place, which no sound input gives, is left out
        // rather than let it break the orders below.)
        if (Same(*v, *w) || !std::isfinite(v->x + v->y + w->x + w->y)) {
          runsOn = false;
          continue;
        }
        ChargeWork(1);
        const bool reversed = Before(*w, *v);
        const uint32_t made = static_cast<uint32_t>(pieces.size());
        if (runsOn && reversed == lastReversed) {
          if (reversed) {
            endingWhereStarts[made - 1] = made;
          } else {
            endingWhereStarts[made] = made - 1;
          }
        }
        runsOn = true;
        lastReversed = reversed;
        ClipVertex* const left = reversed ? w : v;
        ClipVertex* const right = reversed ? v : w;
        // (Filled in place: a whole record built aside and copied in costs a stall on
        // every piece, its halves read back from where they were just written.)
        Piece& piece = pieces.emplace_back();
        piece.leftPlace = Place::Of(*left);
        piece.rightPlace = Place::Of(*right);
        piece.left = left;
        piece.right = right;
        piece.winding = reversed ? -1 : 1;
        piece.made = made;
        piece.node = nullptr;
      }
    }
    // Of pieces with the same two ends, the first in this order gives the merged piece
    // its vertices.
    SortByTwoPlaces(pieces, [](const Piece& piece) { return std::make_pair(piece.leftPlace, piece.rightPlace); });
    // Which merged piece each piece as made went into.
    std::pmr::vector<uint32_t> mergedInto(pieces.size(), kNoPiece, Scratch());
    size_t kept = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (kept > 0 && pieces[kept - 1].leftPlace == pieces[i].leftPlace &&
          pieces[kept - 1].rightPlace == pieces[i].rightPlace) {
        pieces[kept - 1].winding += pieces[i].winding;
      } else {
        // (Until two pieces merge, each is in its place already.)
        if (kept != i) pieces[kept] = pieces[i];
        ++kept;
      }
      mergedInto[pieces[i].made] = static_cast<uint32_t>(kept - 1);
    }
    pieces.resize(kept);
    // For each piece, the one that ends where it starts and is found through it, if any
    // (a merged piece may be found through several); the others are sorted.
    std::pmr::vector<uint32_t> endingHere(kept, kNoPiece, Scratch());
    std::pmr::vector<uint8_t> foundThroughStart(kept, 0, Scratch());
    size_t sortedEndings = kept;
    for (size_t i = 0; i < kept; ++i) {
      const uint32_t before = endingWhereStarts[pieces[i].made];
      if (before == kNoPiece) continue;
      const uint32_t ending = endingHere[i] = mergedInto[before];
      sortedEndings -= foundThroughStart[ending] == 0 ? 1 : 0;
      foundThroughStart[ending] = 1;
    }

    // Events in (x, y) order, pieces ending before pieces starting at one place: the
    // pieces are in the order of their starts already, so only the endings not found
    // through a start are sorted, and the sweep takes from the two lists in turn.
    struct Ending {
      Place place;
      int64_t piece;  // ~piece
    };
    std::pmr::vector<Ending> endings(Scratch());
    DealTotallyByX(
        endings, sortedEndings,
        [&](auto&& sink) {
          for (size_t i = 0; i < pieces.size(); ++i)
            if (foundThroughStart[i] == 0) sink(Ending{pieces[i].rightPlace, ~static_cast<int64_t>(i)});
        },
        [](const Ending& e) { return e.place; },
        [](const Ending& a, const Ending& b) {
          if (a.place < b.place) return true;
          if (b.place < a.place) return false;
          return a.piece < b.piece;
        });

    PieceOrder status;
    // A piece is on the outline when the windings below it add up to 0 and those above it
    // do not, or the other way round.
    auto noteIfOutline = [&](const Piece& piece, int64_t under) {
      const int64_t over = under + piece.winding;
      if ((under != 0) == (over != 0)) return;
      if (over != 0) {
        outline.push_back({OutlineEnd::Of(*piece.left), OutlineEnd::Of(*piece.right)});
      } else {
        outline.push_back({OutlineEnd::Of(*piece.right), OutlineEnd::Of(*piece.left)});
      }
    };
    std::vector<size_t> starting;
    std::vector<PieceOrder::Node*> leaving;
    for (size_t nextStart = 0, nextEnding = 0; nextStart < pieces.size() || nextEnding < endings.size();) {
      // (A place is the first sorted ending's there, if any sorted ending is there.)
      const bool endingFirst =
          nextEnding < endings.size() &&
          (nextStart == pieces.size() || !(pieces[nextStart].leftPlace < endings[nextEnding].place));
      const Place p = endingFirst ? endings[nextEnding].place : pieces[nextStart].leftPlace;
      // Most places are where a contour runs on: one piece ends, the contour's next piece
      // starts, and nothing else has an end there. When the pieces beside the ending one
      // lie clearly below and above p, the walk down would find the ending piece's own
      // place, so the new piece takes over its node, with the same windings below.
      if (!endingFirst && endingHere[nextStart] != kNoPiece &&
          (nextStart + 1 == pieces.size() || !(pieces[nextStart + 1].leftPlace == p))) {
        Piece& ending = pieces[endingHere[nextStart]];
        Piece& piece = pieces[nextStart];
        PieceOrder::Node* const node = ending.node;
        if (node != nullptr && ClearlyBetween(status.Previous(node), status.Next(node), p)) {
          ChargeWork(2);
          ++nextStart;
          ending.node = nullptr;
          piece.node = node;
          node->segment = &piece;
          if (piece.winding != ending.winding) status.SetWeight(node, piece.winding);
          noteIfOutline(piece, status.WeightBefore(node));
          continue;
        }
      }
      starting.clear();
      leaving.clear();
      for (; nextEnding < endings.size() && endings[nextEnding].place == p; ++nextEnding) {
        ChargeWork(1);
        Piece& ending = pieces[static_cast<size_t>(~endings[nextEnding].piece)];
        if (ending.node != nullptr) leaving.push_back(ending.node);
        ending.node = nullptr;
      }
      for (; nextStart < pieces.size() && pieces[nextStart].leftPlace == p; ++nextStart) {
        ChargeWork(1);
        starting.push_back(nextStart);
        if (endingHere[nextStart] == kNoPiece) continue;
        Piece& ending = pieces[endingHere[nextStart]];
        if (ending.node == nullptr) continue;
        ChargeWork(1);
        leaving.push_back(ending.node);
        ending.node = nullptr;
      }
      // Where nothing starts, the pieces ending at p only leave the status. Where the
      // ending pieces lie side by side with clearly lower and upper neighbours (as at a
      // crossing), the walk down would find their place, and the new pieces go there.
      if (starting.empty()) {
        for (PieceOrder::Node* node : leaving) status.Erase(node);
        continue;
      }
      PieceOrder::Node* below = nullptr;
      int64_t under = 0;
      const bool placed = LeaveSideBySide(status, leaving, p, below, under);
      // Side by side, the ending pieces' nodes are given to the new pieces, lowest first.
      PieceOrder::Node* spare = placed ? (below != nullptr ? status.Next(below) : status.First()) : nullptr;
      size_t spares = placed ? leaving.size() : 0;
      if (!placed)
        for (PieceOrder::Node* node : leaving) status.Erase(node);
      // New pieces from p, lowest direction first. (Orientations are asked of the places
      // the pieces carry: the status is walked without reading a vertex.)
      if (starting.size() > 1) {
        std::sort(starting.begin(), starting.end(), [&](size_t a, size_t b) {
          const int o = Orient2D(p, pieces[a].rightPlace, pieces[b].rightPlace);
          return o != 0 ? o > 0 : a < b;
        });
      }
      // The place of p along the sweep line: after every piece p lies above. (The walk
      // changes nothing, so its steps are charged once it ends.) On the way down it adds
      // up the windings of the pieces below p, so that inserting needs no climb back.
      size_t steps = 0;
      for (PieceOrder::Node* n = placed ? nullptr : status.Root(); n != nullptr; ++steps) {
        const Piece& s = *n->segment;
        int side = Orient2D(s.leftPlace, s.rightPlace, p);
        // A piece through p (rounding left it uncut) is below p when it rises less steeply
        // than the lowest new piece.
        if (side == 0 && !starting.empty())
          side = Orient2D(s.leftPlace, s.rightPlace, pieces[starting.front()].rightPlace);
        if (side > 0) {
          below = n;
          under += n->weight + (n->left != nullptr ? n->left->sum : 0);
          n = n->right;
        } else {
          n = n->left;
        }
      }
      ChargeWork(steps);
      PieceOrder::Node* after = below;
      for (size_t i : starting) {
        Piece& piece = pieces[i];
        if (spares > 0) {
          after = spare;
          spare = status.Next(spare), --spares;
          after->segment = &piece;
          if (after->weight != piece.winding) status.SetWeight(after, piece.winding);
        } else {
          after = status.InsertAfter(after, &piece, piece.winding);
        }
        piece.node = after;
        noteIfOutline(piece, under);
        // The next new piece goes right above this one.
        under += piece.winding;
      }
      for (; spares > 0; --spares) spare = status.Erase(spare);
    }
  }

  // The outline pieces joined into contours: which follows which. (Through the input's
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
  OutlineForLinks links{outline};
  // Every end is matched once, at its place.
  ChargeWork(2 * outline.size());
  std::pmr::vector<size_t> following(outline.size(), SIZE_MAX, Scratch());
  outline_links::LinkThroughVertices(links, AngleBefore, Scratch(), following);
  FreePath(path);

  // Contours in the order the sweep met them: an outer contour before its holes.
  ClipVertex* result = nullptr;
  ClipVertex* resultTail = nullptr;
  for (size_t s = 0; s < outline.size(); ++s) {
    if (outline[s].used) continue;
    GrowingContour made;
    auto emit = [&](const OutlineEnd& v, bool ending) {
      // A piece's end emitted beside the next piece's start (same place, another curve)
      // is marked as inserted so that the two are not taken for a duplicate.
      ClipVertex* const last = made.Last();
      const int32_t number = last != nullptr ? static_cast<int32_t>(last->contourNumber) : 0;
      made.Add(NewVertex(nullptr, last, nullptr, nullptr, VertexLabel::kPlain, v.at.x, v.at.y, 0, v.curveT,
                         VertexSide::kInside, 0, v.curveIndex, ending && number != 0 ? -number : number));
    };
    // Where a piece gives way to a piece of another curve (or a straight piece to a
    // curve), both ends are kept, so that the text shows each curve from its first point.
    auto onAnotherCurve = [](const OutlineEnd& end, const OutlineEnd& start) {
      return end.vertex != start.vertex && end.curveIndex != start.curveIndex;
    };
    size_t i = s, lastEdge = s;
    for (; i != SIZE_MAX && !outline[i].used; i = following[i]) {
      outline[i].used = true;
      lastEdge = i;
      emit(outline[i].from, false);
      const size_t n = following[i];
      if (n != SIZE_MAX && n != s && !outline[n].used && onAnotherCurve(outline[i].to, outline[n].from))
        emit(outline[i].to, true);
    }
    if (made.First() != nullptr && i == s) {
      // Back at the start: the last piece's end beside the first piece's start.
      if (onAnotherCurve(outline[lastEdge].to, outline[s].from)) emit(outline[lastEdge].to, true);
    }
    // The union lies on the left of every piece: outer contours turn one way (direction
    // 1), holes the other.
    ClipVertex* contour = made.First();
    double sum = 0;
    if (made.Clean()) {
      sum = made.ClosedSum();
    } else {
      contour = CleanContour(RemoveContourDuplicates(contour, true));
      if (contour == nullptr) continue;
      const ClipVertex* const end = LastVertex(contour);
      sum = TrapezoidSum(contour) + (contour->y + end->y) * (contour->x - end->x);
    }
    RecordOf(contour).direction = DirectionOfTrapezoidSum(sum);
    contour->nextContour = nullptr;
    if (resultTail == nullptr) {
      result = contour;
    } else {
      resultTail->nextContour = contour;
    }
    resultTail = contour;
  }
  return result;
}
