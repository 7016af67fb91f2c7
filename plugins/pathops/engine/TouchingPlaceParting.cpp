// Where an operand's contours touch (a place several of their vertices share), each vertex
// that can leave the place by a sliver into its contour's inside is moved there for the
// operation, so that the touching contours meet the other operand apart; the moves are
// undone in the answer.
#include <algorithm>
#include <bit>
#include <cmath>
#include <memory_resource>
#include <utility>
#include <vector>

#include "BoxGrid.h"
#include "ExactPredicates.h"
#include "PathBooleanEngine.h"
#include "PlaceOrder.h"
#include "SegmentGeometry.h"
#include "SelfCrossingContacts.h"
#include "SharedPlaces.h"
#include "VertexChain.h"

using self_crossings::Contact;
using self_crossings::SamePlace;

namespace {

// Whether direction d (from the origin) lies strictly inside the counter-clockwise sweep
// from direction a to direction b.
// (`turn` is Orient2D(origin, a, b), the same for every d asked about one sweep.)
// (Inline: every vertex at a shared place asks it of each edge of the others there.)
[[gnu::always_inline]] inline bool InsideSweep(const ClipVertex& origin, const ClipVertex& a, const ClipVertex& b,
                                               int turn, double dx, double dy) {
  auto orient = [](const ClipVertex& p, double qx, double qy, double rx, double ry) {
    return Orient2D(p.x, p.y, qx, qy, rx, ry);
  };
  if (turn > 0) return orient(origin, a.x, a.y, dx, dy) > 0 && orient(origin, dx, dy, b.x, b.y) > 0;
  // A sweep of half a turn or more: inside unless within the other side.
  return !(orient(origin, b.x, b.y, dx, dy) >= 0 && orient(origin, dx, dy, a.x, a.y) >= 0);
}

// The moves of vertices to their slivers, found by the place each moved to through a
// hash of the places: an answer looks up its vertices among every move of the operation,
// far fewer than the moves, which sorting would all put in order. Build answers false,
// and the moves are looked up in the sorted list as before, where the place alone does
// not tell which move that finds: two moves to one place from different places (the
// sort's choice among them decides) or a place that is not a number.
template <typename Move>
class MovesByPlace {
 public:
  explicit MovesByPlace(std::pmr::memory_resource* memory) : mFirstTo(memory) {}

  bool Build(const std::pmr::vector<Move>& moves) {
    const size_t n = moves.size();
    if (n >= PlaceSlots::kEmpty) return false;
    mFirstTo.Reset(n, kProbesPerMove);
    mMoves = moves.data();
    for (uint32_t i = 0; i < n; ++i) {
      const Move& move = moves[i];
      if (std::isnan(move.x) || std::isnan(move.y)) return false;
      auto isAt = [&](uint32_t held) { return MovedTo(held, move.x, move.y); };
      uint32_t* const slot = mFirstTo.SlotFor(move.x, move.y, isAt);
      if (slot == nullptr) return false;
      if (*slot == PlaceSlots::kEmpty) {
        *slot = i;
        continue;
      }
      const Move& other = moves[*slot];
      if (std::bit_cast<uint64_t>(other.fromX) != std::bit_cast<uint64_t>(move.fromX) ||
          std::bit_cast<uint64_t>(other.fromY) != std::bit_cast<uint64_t>(move.fromY))
        return false;
    }
    return true;
  }

  // The move to (x, y), or null.
  const Move* Find(double x, double y) const {
    const uint32_t held = mFirstTo.Find(x, y, [&](uint32_t i) { return MovedTo(i, x, y); });
    return held == PlaceSlots::kEmpty ? nullptr : &mMoves[held];
  }

 private:
  bool MovedTo(uint32_t i, double x, double y) const { return mMoves[i].x == x && mMoves[i].y == y; }

  static constexpr size_t kProbesPerMove = 8;
  const Move* mMoves = nullptr;
  PlaceSlots mFirstTo;
};

}  // namespace

// The parting of an operand's touching places: its vertices grouped by place, and each
// that can leave its place by a sliver into its contour's inside moved there.
class SelfCrossingResolver::TouchingPlaceParting {
 public:
  TouchingPlaceParting(PathBooleanEngine& engine, std::pmr::vector<SeparatedPlace>& separated,
                       const BoxGrid* otherEdges)
      : mEngine(engine), mSeparated(separated), mFirstMove(separated.size()), mOtherEdges(otherEdges) {}
  void ListVertices(ClipVertex* path);
  void FindMoves();
  void MakeMoves();

 private:
  // A vertex numbered as its chain's first is listed with the chain's position among
  // the path's chains, whose record and ends are then looked up once for all of them
  // (the loops of a dense outline touch others at nearly every vertex).
  static constexpr uint32_t kOwnRecord = ~uint32_t{0};
  struct Standing {
    ClipVertex* vertex;
    Place at;
    uint32_t chain;  // kOwnRecord: looked up through the vertex
  };
  // A vertex's record and the first vertex and closing repeat of its contour.
  struct ContourEnds {
    const ContourRecord* record;
    ClipVertex* first;
    ClipVertex* repeat;
  };
  struct Move {
    ClipVertex* vertex;
    ClipVertex* repeat;  // the closing repeat that moves with it, when it is its contour's first
  };
  ClipVertex* RepeatOf(const ClipVertex* first) const;
  ContourEnds EndsThrough(const ClipVertex* v) const;
  ContourEnds EndsOf(const Standing& standing);
  void PartIfClear(const std::vector<size_t>& members, size_t at);
  void ListSliver(const ClipVertex& v, const ClipVertex& from, const ClipVertex& to, int turn);
  // Whether the box of the two edges at v meets one of the other operand's edge boxes.
  bool NearOtherEdges(const ClipVertex& before, const ClipVertex& v, const ClipVertex& after) const {
    bool near = false;
    mOtherEdges->Query(std::min({before.x, v.x, after.x}), std::min({before.y, v.y, after.y}),
                       std::max({before.x, v.x, after.x}), std::max({before.y, v.y, after.y}), [&](uint32_t) {
                         near = true;
                         return false;
                       });
    return near;
  }

  PathBooleanEngine& mEngine;
  std::pmr::vector<SeparatedPlace>& mSeparated;
  const size_t mFirstMove;
  const BoxGrid* const mOtherEdges;
  std::vector<Standing> mVertices;
  // By contour number: the contour's first vertex and its closing repeat.
  std::vector<std::pair<const ClipVertex*, ClipVertex*>> mRepeats;
  // Looked up at the first of the chain's vertices asked about, once every repeat is known.
  std::vector<ContourEnds> mEndsOfChain;
  // Each move is listed among the separated places as it is found (where it goes and
  // where from), the vertex moved only once all are found: each vertex's test reads the
  // others where they stand.
  std::vector<Move> mMoves;
};

// The vertices of the path (a contour's closing repeat stands at its first vertex's
// place by construction and is left out), each with its place, and each contour's
// closing repeat. (The places are grouped from the list: the vertices lie all over
// memory, and finding which share a place would wait on one at nearly every step.)
void SelfCrossingResolver::TouchingPlaceParting::ListVertices(ClipVertex* path) {
  // (The path's vertices are among those out of the pool: reserved, the list is written
  // once, never copied as it grows.)
  mVertices.reserve(mEngine.mVertexPool.Live());
  mRepeats.assign(mEngine.mContours.size(), {nullptr, nullptr});
  uint32_t chains = 0;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour, ++chains) {
    ClipVertex* v = c;
    for (; v != nullptr; v = v->next) {
      if (v->next == nullptr && v != c && SamePlace(*v, c->x, c->y)) break;
      mVertices.push_back({v, Place::Of(*v), v->contourNumber == c->contourNumber ? chains : kOwnRecord});
    }
    if (v != nullptr) mRepeats.at(c->contourNumber) = {c, v};
  }
  mEngine.ChargeWork(mVertices.size());
  mEndsOfChain.assign(chains, {nullptr, nullptr, nullptr});
}

[[gnu::always_inline]] inline ClipVertex* SelfCrossingResolver::TouchingPlaceParting::RepeatOf(
    const ClipVertex* first) const {
  if (first == nullptr) return nullptr;
  const auto& entry = mRepeats.at(first->contourNumber);
  return entry.first == first ? entry.second : nullptr;
}

[[gnu::always_inline]] inline SelfCrossingResolver::TouchingPlaceParting::ContourEnds
SelfCrossingResolver::TouchingPlaceParting::EndsThrough(const ClipVertex* v) const {
  const ContourRecord& record = mEngine.RecordOf(v);
  return {&record, record.firstVertex, RepeatOf(record.firstVertex)};
}

[[gnu::always_inline]] inline SelfCrossingResolver::TouchingPlaceParting::ContourEnds
SelfCrossingResolver::TouchingPlaceParting::EndsOf(const Standing& standing) {
  if (standing.chain == kOwnRecord) return EndsThrough(standing.vertex);
  ContourEnds& ends = mEndsOfChain[standing.chain];
  if (ends.record == nullptr) ends = EndsThrough(standing.vertex);
  return ends;
}

void SelfCrossingResolver::TouchingPlaceParting::FindMoves() {
  SharedPlaces(mEngine.Scratch())
      .ForEach(
          mVertices, [](const Standing& standing) { return &standing.at; },
          [&](const std::vector<size_t>& members) {
            mEngine.ChargeWork(members.size() * members.size());
            for (const size_t at : members) PartIfClear(members, at);
          });
}

// The member at `at` of a place's members leaves it where no other's edges there enter
// its contour's inside.
[[gnu::always_inline]] inline void SelfCrossingResolver::TouchingPlaceParting::PartIfClear(
    const std::vector<size_t>& members, size_t at) {
  ClipVertex* const v = mVertices[at].vertex;
  const auto [recordOfV, first, repeat] = EndsOf(mVertices[at]);
  const ContourRecord& record = *recordOfV;
  // Its neighbours along its contour (past the closing repeat at either end).
  ClipVertex* const last = repeat != nullptr ? repeat : LastVertex(first);
  const ClipVertex* before = v->prev != nullptr ? v->prev : (last != v ? last->prev : nullptr);
  const ClipVertex* after = v->next != nullptr && v->next != last ? v->next : first->next;
  if (v->next == last) after = last;  // the edge into the repeat ends at the first place
  if (before == nullptr || after == nullptr || SamePlace(*before, v->x, v->y) || SamePlace(*after, v->x, v->y)) return;
  if (mOtherEdges != nullptr && !NearOtherEdges(*before, *v, *after)) return;
  // The contour's inside near v: counter-clockwise from the leaving edge to the
  // arriving one when the contour turns counter-clockwise, else the other way.
  const bool counterClockwise = record.direction == ContourDirection::kCounterClockwise;
  const ClipVertex& from = counterClockwise ? *after : *before;
  const ClipVertex& to = counterClockwise ? *before : *after;
  const int turn = Orient2D(*v, from, to);
  auto enters = [&](const ClipVertex* n) {
    return n != nullptr && !SamePlace(*n, v->x, v->y) && InsideSweep(*v, from, to, turn, n->x, n->y);
  };
  bool clear = true;
  for (auto o = members.begin(); o != members.end() && clear; ++o) {
    const ClipVertex* const other = mVertices[*o].vertex;
    clear = other == v || (!enters(other->prev) && !enters(other->next));
  }
  if (!clear) return;
  ListSliver(*v, from, to, turn);
  mMoves.push_back({v, v == first && repeat != first ? repeat : nullptr});
}

// Into the inside, along the middle of the two edges, by a sliver far below any
// size that matters yet well above the rounding of the points computed near it.
// Those points lie on the two edges, rounded to their ends' magnitude: a vertex
// at the origin takes its neighbours' (by its own it would move by a denormal,
// which the exact orientation tests underflow on). Four snapping distances:
// beyond snapping reach of each other, while the edges beside the vertex, which
// follow it and stay moved where the other operand crosses them, stray by no
// more than a snap would (a drawing of one unit ten million units away would
// lose a ten-thousandth of its size by the 2^-36 it once was).
[[gnu::always_inline]] inline void SelfCrossingResolver::TouchingPlaceParting::ListSliver(const ClipVertex& v,
                                                                                          const ClipVertex& from,
                                                                                          const ClipVertex& to,
                                                                                          int turn) {
  const double ux = from.x - v.x, uy = from.y - v.y, wx = to.x - v.x, wy = to.y - v.y;
  const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
  double dx = ux / lu + wx / lw, dy = uy / lu + wy / lw;
  double length = std::hypot(dx, dy);  // the same after turning round
  const bool straight = length < 1e-12;
  if (straight || !InsideSweep(v, from, to, turn, v.x + dx, v.y + dy)) {
    if (straight) {
      dx = -uy / lu, dy = ux / lu;  // a straight angle: a quarter turn from `from`
      length = std::hypot(dx, dy);
    } else {
      dx = -dx, dy = -dy;
    }
  }
  const double magnitude = std::max(
      {std::fabs(v.x), std::fabs(v.y), std::fabs(from.x), std::fabs(from.y), std::fabs(to.x), std::fabs(to.y), 1e-300});
  const double step = std::min(magnitude * 0x1p-42, 1e-3 * std::min(lu, lw));
  mSeparated.push_back({v.x + dx / length * step, v.y + dy / length * step, v.x, v.y});
}

void SelfCrossingResolver::TouchingPlaceParting::MakeMoves() {
  for (size_t k = 0; k < mMoves.size(); ++k) {
    const SeparatedPlace& to = mSeparated[mFirstMove + k];
    const Move& m = mMoves[k];
    m.vertex->x = to.x, m.vertex->y = to.y;
    if (m.repeat != nullptr) m.repeat->x = to.x, m.repeat->y = to.y;
  }
}

void SelfCrossingResolver::SeparateTouchingPlaces(ClipVertex* path, const BoxGrid* otherEdges) {
  TouchingPlaceParting parting(mEngine, mSeparatedPlaces, otherEdges);
  parting.ListVertices(path);
  parting.FindMoves();
  parting.MakeMoves();
}

void SelfCrossingResolver::RestoreSeparatedPlaces(ClipVertex* chain) {
  if (mSeparatedPlaces.empty() || chain == nullptr) return;
  MovesByPlace<SeparatedPlace> byPlace(mEngine.Scratch());
  const bool hashed = byPlace.Build(mSeparatedPlaces);
  auto before = [](const SeparatedPlace& a, const SeparatedPlace& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
  // (An answer restores its closed and its open contours in turn: the list is sorted once.)
  if (!hashed && !std::is_sorted(mSeparatedPlaces.begin(), mSeparatedPlaces.end(), before))
    std::sort(mSeparatedPlaces.begin(), mSeparatedPlaces.end(), before);
  auto movedTo = [&](double x, double y) -> const SeparatedPlace* {
    if (hashed) return byPlace.Find(x, y);
    const SeparatedPlace probe{x, y, 0, 0};
    const auto at = std::lower_bound(mSeparatedPlaces.begin(), mSeparatedPlaces.end(), probe, before);
    return at == mSeparatedPlaces.end() || at->x != x || at->y != y ? nullptr : &*at;
  };
  // Where a vertex at (x, y) was first moved from: a place moved from may have been
  // moved again by a later union of the same operation.
  auto origin = [&](double& x, double& y) {
    bool moved = false;
    for (size_t steps = mSeparatedPlaces.size(); steps > 0; --steps) {
      const SeparatedPlace* const at = movedTo(x, y);
      if (at == nullptr) break;
      x = at->fromX, y = at->fromY;
      moved = true;
    }
    return moved;
  };
  // The chain's vertices standing where a vertex was moved, with their contours (a
  // contour's closing repeat goes with its first vertex).
  struct Found {
    ClipVertex* vertex;
    ClipVertex* repeat;
    double x, y;
    size_t contour;
  };
  std::pmr::vector<Found> found(mEngine.Scratch());
  size_t contour = 0;
  for (ClipVertex* c = chain; c != nullptr; c = c->nextContour, ++contour) {
    ClipVertex* v = c;
    for (size_t guard = WalkLimit(mEngine.mVerticesMade); v != nullptr && guard > 0; --guard) {
      if (v != c && v->next == nullptr && SamePosition(*v, *c)) {
        if (!found.empty() && found.back().vertex == c) found.back().repeat = v;
        break;
      }
      double x = v->x, y = v->y;
      if (origin(x, y)) found.push_back({v, nullptr, x, y, contour});
      v = v->next;
      if (v == c) break;
    }
  }
  // Two vertices of one contour put back at one place would have it pass there twice:
  // where its passes cross there, the non-zero rule would fill it differently from the
  // even-odd one. Those stay apart; across contours a shared place is only a touch.
  // (Grouped by place through a hash of the places, then by contour within each place:
  // the chain's vertices are in no order of their places, and a sort of them all by
  // place costs a logarithm more.)
  std::pmr::vector<uint8_t> keptApart(found.size(), 0, mEngine.Scratch());
  std::vector<std::pair<size_t, size_t>> byContour;  // one place's entries: (contour, position)
  SharedPlaces(mEngine.Scratch())
      .ForEach(
          found, [](const Found& f) { return &f; },
          [&](const std::vector<size_t>& members) {
            byContour.clear();
            for (const size_t at : members) byContour.emplace_back(found[at].contour, at);
            std::sort(byContour.begin(), byContour.end());
            for (size_t k = 0; k + 1 < byContour.size(); ++k) {
              if (byContour[k].first == byContour[k + 1].first)
                keptApart[byContour[k].second] = keptApart[byContour[k + 1].second] = 1;
            }
          });
  for (size_t i = 0; i < found.size(); ++i) {
    if (keptApart[i] != 0) continue;
    for (ClipVertex* v : {found[i].vertex, found[i].repeat}) {
      if (v != nullptr) v->x = found[i].x, v->y = found[i].y;
    }
  }
}
