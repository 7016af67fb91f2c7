// Contours that cross or touch themselves or each other, split into simple loops. A
// sweep of the contours against each other finds where they meet; a vertex goes in at each such
// point on every pass; at each point where passes meet, every arriving pass is joined to
// a leaving one so that no two joined pairs cross (keeping the contour's own pairing
// when it crosses nothing). The loops that result touch at those points but never cross,
// and together they wind around every point as the contour did: a point lies inside an
// odd number of them exactly when the contour's even-odd rule fills it.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BoxGrid.h"
#include "BoxIndex.h"
#include "ExactPredicates.h"
#include "IntersectionSweep.h"
#include "LoopRings.h"
#include "NearBoxPairs.h"
#include "PathBooleanEngine.h"
#include "PlaceOrder.h"
#include "SegmentGeometry.h"
#include "SelfCrossingResolver.h"
#include "SharedPlaces.h"
#include "VertexChain.h"

// The records the search for contacts hands to the steps that put them in.
namespace self_crossings {

// A point where the contour meets itself, on the edge that starts at `start` (in chain
// order), at `alpha` along it.
struct Contact {
  ClipVertex* start;
  double alpha;
  double x, y;
};

}  // namespace self_crossings

using self_crossings::Contact;

namespace {

// Edges on either side of a vertex (and of an edge) looked at for a crossing by which the
// two pass each other closely.
constexpr size_t kGapWindow = 8;

// The pairs of boxes looked at, beyond which the contact search sweeps instead: this
// many per edge and this many more. Looked at side by side, this many cost as much as
// one pair handed on.
constexpr size_t kPairedPerEdge = 32;
constexpr size_t kPairedAtLeast = 1024;
constexpr size_t kPairsLookedAtPerUnit = 16;

bool SamePlace(const ClipVertex& a, double x, double y) { return a.x == x && a.y == y; }

// Contacts are dealt to their edges before they are sorted when there are more than this
// many and this many on an edge on average.
constexpr size_t kFewContacts = 2048;
constexpr size_t kContactsPerEdgeDealt = 16;

// Sorts one edge's contacts along it, as a stable sort by alpha does. The sweep tends to
// find an edge's crossings in their order along the sweep, so that the run comes in
// order already, or reversed where the edge runs against the sweep: one pass tells
// (equal alphas are then in the order found, and none is not a number, for whose order
// only the sort itself answers).
template <typename Iterator>
void SortRunAlongEdge(Iterator begin, Iterator end) {
  bool ascending = true, descending = true;
  for (Iterator i = begin; i != end && i + 1 != end && (ascending || descending); ++i) {
    ascending = ascending && i->alpha <= (i + 1)->alpha;
    descending = descending && (i + 1)->alpha < i->alpha;
  }
  if (ascending) return;
  if (descending) {
    std::reverse(begin, end);
    return;
  }
  std::stable_sort(begin, end, [](const Contact& a, const Contact& b) { return a.alpha < b.alpha; });
}

// Sorts contacts by the edge they lie on (by the address of its start), then along it,
// contacts that compare equal in the order found: as a stable sort by both does, but with
// many contacts on each of `edges` edges their positions are first dealt into one run
// per edge, so that only the contacts on one edge are compared with each other (a dense
// self-crossing outline has hundreds on every edge). (Dealt are the positions, not the
// contacts: the runs are written all over at once, and a position is an eighth of a
// contact; the contacts are then read in their order, written one after the other, and
// each run is put in order where it lies.)
template <typename Contacts>
void SortAlongEdges(Contacts& contacts, size_t edges) {
  auto alongEdge = [](const Contact& a, const Contact& b) { return a.alpha < b.alpha; };
  auto sortWhole = [&] {
    std::stable_sort(contacts.begin(), contacts.end(), [&](const Contact& a, const Contact& b) {
      return a.start != b.start ? a.start < b.start : alongEdge(a, b);
    });
  };
  if (contacts.size() <= kFewContacts || contacts.size() < kContactsPerEdgeDealt * edges) {
    sortWhole();
    return;
  }
  // Each contact's edge, numbered in the order the edges first appear: looked up in an
  // open-addressed table of the starts, which a lookup reaches by a mask where a hashed
  // map would divide by its prime size at every contact.
  std::vector<const ClipVertex*> starts;
  std::vector<uint32_t> edge(contacts.size());
  {
    constexpr uint32_t kFree = ~uint32_t{0};
    size_t slots = 16;
    while (slots < 2 * edges) slots *= 2;
    std::vector<uint32_t> slotEdge(slots, kFree);
    const size_t mask = slots - 1;
    for (size_t i = 0; i < contacts.size(); ++i) {
      const ClipVertex* const start = contacts[i].start;
      size_t slot = (reinterpret_cast<uintptr_t>(start) * 0x9e3779b97f4a7c15ull >> 32) & mask;
      while (slotEdge[slot] != kFree && starts[slotEdge[slot]] != start) slot = (slot + 1) & mask;
      if (slotEdge[slot] == kFree) {
        // (The contacts lie on the `edges` edges, which fill half the table at most; were
        // more met, the contacts are sorted whole.)
        if (2 * (starts.size() + 1) > slots) {
          sortWhole();
          return;
        }
        slotEdge[slot] = static_cast<uint32_t>(starts.size());
        starts.push_back(start);
      }
      edge[i] = slotEdge[slot];
    }
  }
  // The runs in the order of their starts' addresses.
  std::vector<uint32_t> byAddress(starts.size());
  for (uint32_t k = 0; k < byAddress.size(); ++k) byAddress[k] = k;
  std::sort(byAddress.begin(), byAddress.end(), [&](uint32_t a, uint32_t b) { return starts[a] < starts[b]; });
  std::vector<size_t> count(starts.size(), 0);
  for (const uint32_t e : edge) ++count[e];
  std::vector<size_t> at(starts.size());
  size_t next = 0;
  for (const uint32_t k : byAddress) {
    at[k] = next;
    next += count[k];
  }
  // (Contacts past four billion would outgrow any memory long before.)
  std::vector<uint32_t> order(contacts.size());
  for (size_t i = 0; i < contacts.size(); ++i) order[at[edge[i]]++] = static_cast<uint32_t>(i);
  Contacts dealt(contacts.get_allocator());
  dealt.reserve(contacts.size());
  for (const uint32_t i : order) dealt.push_back(contacts[i]);
  size_t from = 0;
  for (const uint32_t k : byAddress) {
    const size_t to = at[k];
    SortRunAlongEdge(dealt.begin() + static_cast<std::ptrdiff_t>(from),
                     dealt.begin() + static_cast<std::ptrdiff_t>(to));
    from = to;
  }
  contacts.swap(dealt);
}

// Puts each edge's run of contacts (sorted along it by alpha) in the order of their places
// along the edge: by the coordinate the edge runs along the more, in its direction, then
// by the other. Alphas are measured distances: two contacts closer than their rounding
// (a crossing computed beside the vertex it nearly meets) may tie or come out swapped,
// and the edge would then run there and back between them, crossing the contour that
// put them there. Places on the edge's line are in the order of either coordinate, so
// that two contours passing through the same two places take them in the same order.
template <typename Contacts>
void OrderRunsByPlace(Contacts& contacts) {
  for (size_t first = 0; first < contacts.size();) {
    const ClipVertex* const start = contacts[first].start;
    size_t last = first + 1;
    while (last < contacts.size() && contacts[last].start == start) ++last;
    if (last - first > 1) {
      const double dx = start->next->x - start->x, dy = start->next->y - start->y;
      const bool alongX = std::fabs(dx) >= std::fabs(dy);
      const bool majorRises = (alongX ? dx : dy) > 0, minorFalls = (alongX ? dy : dx) < 0;
      auto before = [&](const Contact& a, const Contact& b) {
        const double am = alongX ? a.x : a.y, bm = alongX ? b.x : b.y;
        if (am != bm) return majorRises ? am < bm : am > bm;
        const double an = alongX ? a.y : a.x, bn = alongX ? b.y : b.x;
        return minorFalls ? an > bn : an < bn;
      };
      const auto begin = contacts.begin() + static_cast<std::ptrdiff_t>(first);
      const auto end = contacts.begin() + static_cast<std::ptrdiff_t>(last);
      // (Nearly always in order already. A place that is not a number has no order: such
      // a run keeps the alphas'.)
      bool inOrder = true;
      for (auto c = begin; inOrder && c + 1 != end; ++c) inOrder = !before(*(c + 1), *c);
      if (!inOrder && std::none_of(begin, end, [](const Contact& c) { return std::isnan(c.x) || std::isnan(c.y); }))
        std::stable_sort(begin, end, before);
    }
    first = last;
  }
}

// Whether the edges of two passes through `origin` (each from one place to another)
// alternate around it, arriving and leaving: the passes may then be joined either way
// without crossing. (Exact where the places orient exactly; edges leaving in one
// direction answer no.)
bool PassesAlternate(const Place& origin, const Place& from1, const Place& to1, const Place& from2, const Place& to2) {
  struct End {
    const Place* towards;
    bool arriving;
  };
  std::array<End, 4> ends{{{&from1, true}, {&to1, false}, {&from2, true}, {&to2, false}}};
  for (const End& e : ends)
    if (*e.towards == origin) return false;
  auto before = [&](const End& a, const End& b) { return AngleBefore(origin, *a.towards, *b.towards); };
  std::sort(ends.begin(), ends.end(), before);
  for (size_t k = 0; k < ends.size(); ++k) {
    const End& a = ends[k];
    const End& b = ends[(k + 1) % ends.size()];
    if (a.arriving == b.arriving) return false;
    if (k + 1 < ends.size() && !before(a, b)) return false;
  }
  return true;
}

// Where one contour touches another at a vertex on its edge (an inner contour of a letter
// touching the outline), the vertex may lie off the edge by a unit in the last place,
// once the shape has been turned or scaled: its two edges then cross the other edge at
// points closer to each other and to the vertex than their own rounding, whose computed
// order along the edge is as likely as not reversed, and the loops split there would
// cross. A crossing point within the rounding of a computed crossing of an end of either
// edge is put at that end: the contours touch there, as they were meant to, and the
// passes through the place are joined by their exact order around it.
void MoveToNearEnd(const SweepSegment& s1, const SweepSegment& s2, double& x, double& y) {
  const double reach = kOnLineRelative * std::max(s1.endsMagnitude, s2.endsMagnitude);
  double nearest2 = reach * reach;
  const Place* nearestEnd = nullptr;
  for (const Place* end : {&s1.leftPlace, &s1.rightPlace, &s2.leftPlace, &s2.rightPlace}) {
    const double dx = end->x - x, dy = end->y - y;
    const double d2 = dx * dx + dy * dy;
    if (d2 <= nearest2) nearest2 = d2, nearestEnd = end;
  }
  if (nearestEnd != nullptr) x = nearestEnd->x, y = nearestEnd->y;
}

// Where a vertex of one operand's contours lies on another edge of them within the rounding
// of a computed crossing, without either of its edges crossing that edge (an inner contour
// of a letter touching its outline, once the shape has been turned or scaled), a contact
// at the vertex's own place on that edge: the contours touch there, as the vertex's
// meeting edges would have them where they cross (MoveToNearEnd), rather than passing
// each other by less than their own rounding, which the other operand could not tell
// apart where it passes between.
template <typename Contacts, typename Charge>
void FindNearTouches(const std::vector<SweepSegment*>& segments, Contacts& contacts, Charge&& charge) {
  std::vector<BoxIndex::Box> boxes;
  boxes.reserve(segments.size());
  for (uint32_t i = 0; i < segments.size(); ++i) {
    const SweepSegment& s = *segments[i];
    const double reach = kOnLineRelative * s.endsMagnitude * 2;
    boxes.push_back({s.leftPlace.x - reach, std::min(s.leftPlace.y, s.rightPlace.y) - reach, s.rightPlace.x + reach,
                     std::max(s.leftPlace.y, s.rightPlace.y) + reach, i});
  }
  BoxIndex index;
  index.Build(boxes);
  for (const SweepSegment* s : segments) {
    const ClipVertex& v = *s->OwnStart();
    index.Query(v.x, v.y, v.x, v.y, [&](uint32_t id) {
      charge(1);
      const SweepSegment& e = *segments[id];
      const Place& l = e.leftPlace;
      const Place& r = e.rightPlace;
      // Strictly between the edge's ends along it, and on its line within the rounding.
      const bool alongX = r.x - l.x >= std::fabs(r.y - l.y);
      const double at = alongX ? v.x : v.y, from = alongX ? l.x : l.y, to = alongX ? r.x : r.y;
      if (!(std::min(from, to) < at && at < std::max(from, to))) return;
      if (SideOfSegmentLine(l.x, l.y, r.x, r.y, v.x, v.y) != 0) return;
      const ClipVertex& a = *e.OwnStart();
      const ClipVertex& b = *e.OwnEnd();
      const double ex = b.x - a.x, ey = b.y - a.y;
      const double alpha = std::clamp(((v.x - a.x) * ex + (v.y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
      contacts.push_back({e.OwnStart(), alpha, v.x, v.y});
    });
  }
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

SelfCrossingResolver::SelfCrossingResolver(PathBooleanEngine& engine)
    : mEngine(engine), mSeparatedPlaces(engine.Scratch()) {}

struct SelfCrossingResolver::ContactList {
  explicit ContactList(std::pmr::memory_resource* memory) : contacts(memory) {}
  // Where the contours meet themselves and each other: every pair of edges that touch
  // anywhere but at the vertex they share as neighbours; sorted along their edges.
  std::pmr::vector<Contact> contacts;
  // The boxes of the edges bent to snapped vertices, grown by the snapping distance: the
  // bent edges stay inside them, so only edges meeting them can meet the bent ones anew.
  std::vector<BoxIndex::Box> bent;
};

// The state FindContacts's phases share: the sources' snapping reach, the pair the
// edges' meeting points are computed into, and the answers to whether two chains meet
// near a vertex.
class SelfCrossingResolver::ContactSearch {
 public:
  ContactSearch(SelfCrossingResolver& resolver, ContactList& found, bool snapNearMisses, bool crossingsToNearEnds)
      : mEngine(resolver.mEngine),
        mSplitSources(resolver.mSplitSources),
        mFound(found),
        mSnapNearMisses(snapNearMisses),
        mCrossingsToNearEnds(crossingsToNearEnds),
        mMeetsNear(&mMeetsNearMemory) {}
  void MeasureSources(ClipVertex* path);
  // Answers the number of edges that took part.
  size_t MeetEdges(ClipVertex* path, const BoxIndex* within);
  void SortContacts(size_t edges);

 private:
  // The edges nearest a vertex, alternating sides: the crossing looked for is almost
  // always between the nearest edges, and the search stops there.
  struct Window {
    std::array<std::pair<const ClipVertex*, const ClipVertex*>, 2 * kGapWindow> edges;
    size_t count = 0;
  };
  struct VertexPairHash {
    size_t operator()(const std::pair<const ClipVertex*, const ClipVertex*>& p) const {
      return std::hash<const ClipVertex*>()(p.first) * 31 + std::hash<const ClipVertex*>()(p.second);
    }
  };
  bool SameVertex(const ClipVertex* a, const ClipVertex* b);
  void ContactAt(SweepSegment* s1, SweepSegment* s2, int i);
  void Meet(SweepSegment* s1, SweepSegment* s2, bool crossProperly);
  double MagnitudeOf(int32_t source) const;
  bool Split(int32_t source) const;
  static void NearEdges(const ClipVertex* v, Window& near);
  static double RoomFor(const SweepSegment* s1, const SweepSegment* s2, double reach);
  static bool Apart(const SweepSegment* s1, const SweepSegment* s2, double reach);
  void Near(SweepSegment* s1, SweepSegment* s2);
  template <typename Terms>
  void NearOnTerms(SweepSegment* s1, SweepSegment* s2, const Terms& terms);
  // Near, with the test whether both segments' ends lie beyond the largest reach of the
  // other's line asked of `endsBeyondReach`.
  template <typename EndsBeyondReach>
  [[gnu::always_inline]] void NearGiven(SweepSegment* s1, SweepSegment* s2, const EndsBeyondReach& endsBeyondReach);
  bool MeetsNear(ClipVertex* vertex, const ClipVertex& a);
  template <typename MeetPair, typename NearPair>
  void MeetFewPairs(SweepRun& run, const MeetPair& meet, const NearPair& near);
  template <typename MeetPair>
  bool MeetNearBoxPairs(SweepRun& run, const MeetPair& meet);

  PathBooleanEngine& mEngine;
  const std::unordered_set<int32_t>& mSplitSources;
  ContactList& mFound;
  const bool mSnapNearMisses;
  const bool mCrossingsToNearEnds;
  // Each source's magnitude (the largest coordinate of its contours' boxes), for the
  // snapping distance of a pair, and whether it was split where it met itself, by the
  // source's number from the first (the engine numbers its sources one by one, so the
  // table is as long as the operation's steps are many). A weld of many shapes has as
  // many sources: each is looked up in place, never searched for.
  std::vector<double> mMagnitudes;
  std::vector<uint8_t> mSplitSource;
  int64_t mFirstSource = 0;
  double mNearDistance = 0;
  IntersectionPair mPair;
  Window mEdgesNearVertex, mEdgesNearSegment;
  // Whether the contours meet near a vertex and a segment's start, by the two. (Its
  // entries live as long as the search: they are handed out from blocks, not allocated
  // one by one.)
  std::pmr::monotonic_buffer_resource mMeetsNearMemory;
  std::pmr::unordered_map<std::pair<const ClipVertex*, const ClipVertex*>, bool, VertexPairHash> mMeetsNear;
};

void SelfCrossingResolver::ContactSearch::MeasureSources(ClipVertex* path) {
  if (!mSnapNearMisses || path == nullptr) return;
  int64_t lastSource = mEngine.RecordOf(path).source;
  mFirstSource = lastSource;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const int64_t source = mEngine.RecordOf(c).source;
    mFirstSource = std::min(mFirstSource, source), lastSource = std::max(lastSource, source);
  }
  mMagnitudes.assign(static_cast<size_t>(lastSource - mFirstSource + 1), 0.0);
  mSplitSource.assign(mMagnitudes.size(), 0);
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const ContourRecord& r = mEngine.RecordOf(c);
    double& magnitude = mMagnitudes[static_cast<size_t>(r.source - mFirstSource)];
    magnitude = std::max({magnitude, std::fabs(r.minX), std::fabs(r.maxX), std::fabs(r.minY), std::fabs(r.maxY)});
  }
  for (const double magnitude : mMagnitudes)
    mNearDistance = std::max(mNearDistance, SnappingDistance(magnitude, magnitude));
  for (const int32_t source : mSplitSources) {
    const int64_t at = source - mFirstSource;
    if (at >= 0 && at < static_cast<int64_t>(mSplitSource.size())) mSplitSource[static_cast<size_t>(at)] = 1;
  }
}

[[gnu::always_inline]] inline bool SelfCrossingResolver::ContactSearch::SameVertex(const ClipVertex* a,
                                                                                   const ClipVertex* b) {
  if (a == b) return true;
  if (a->contourNumber != b->contourNumber) return false;
  // Only the last vertex of a chain (which has no next) is its first one again.
  if (a->next != nullptr && b->next != nullptr) return false;
  const ClipVertex* first = mEngine.RecordOf(a).firstVertex;
  return (a->next == nullptr && b == first) || (b->next == nullptr && a == first);
}

[[gnu::always_inline]] inline void SelfCrossingResolver::ContactSearch::ContactAt(SweepSegment* s1, SweepSegment* s2,
                                                                                  int i) {
  mEngine.ChargeWork(mEngine.kMeetingPointWork);
  double x = mPair.points[i].x, y = mPair.points[i].y;
  if (mCrossingsToNearEnds) MoveToNearEnd(*s1, *s2, x, y);
  mFound.contacts.push_back({s1->OwnStart(), mPair.points[i].alpha, x, y});
  mFound.contacts.push_back({s2->OwnStart(), mPair.alphaOnSecond[i], x, y});
}

[[gnu::always_inline]] inline void SelfCrossingResolver::ContactSearch::Meet(SweepSegment* s1, SweepSegment* s2,
                                                                             bool crossProperly) {
  // A crossing the sweep found proper shares no end with the other edge (each end
  // lies off the other's line): one point, placed without the orientations again.
  if (crossProperly) {
    IntersectProperlyCrossingSegments(*s1->OwnStart(), *s1->OwnEnd(), *s2->OwnStart(), *s2->OwnEnd(), mPair);
    ContactAt(s1, s2, 0);
    return;
  }
  // Neighbouring edges meet at their shared vertex only, unless one runs back
  // along the other.
  const ClipVertex* const ends1[2] = {s1->OwnStart(), s1->OwnEnd()};
  const ClipVertex* const ends2[2] = {s2->OwnStart(), s2->OwnEnd()};
  // Most pairs are neighbouring edges, met at the event of their shared vertex: known
  // by their ends' addresses and let go on the places the segments carry, before any
  // vertex is read. (Whichever shared vertex is found first, the pair is let go.)
  const Place places1[2] = {s1->reversed ? s1->rightPlace : s1->leftPlace,
                            s1->reversed ? s1->leftPlace : s1->rightPlace};
  const Place places2[2] = {s2->reversed ? s2->rightPlace : s2->leftPlace,
                            s2->reversed ? s2->leftPlace : s2->rightPlace};
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k)
      if (ends1[j] == ends2[k] && Orient2D(places1[j], places1[1 - j], places2[1 - k]) != 0) return;
  bool same[2][2];
  // Only the last vertex of a chain (which has no next) stands for another one, its
  // contour's first. Where no end is such, the same vertex is the same address, and
  // those pairs passed the test above on the segments' copies of their places.
  const bool endsAtLast =
      ends1[0]->next == nullptr || ends1[1]->next == nullptr || ends2[0]->next == nullptr || ends2[1]->next == nullptr;
  for (int j = 0; j < 2; ++j) {
    for (int k = 0; k < 2; ++k) {
      if (!endsAtLast) {
        same[j][k] = ends1[j] == ends2[k];
        continue;
      }
      same[j][k] = SameVertex(ends1[j], ends2[k]);
      if (same[j][k] && Orient2D(*ends1[j], *ends1[1 - j], *ends2[1 - k]) != 0) return;
    }
  }
  IntersectSweepSegments(*s1, *s2, mPair);
  for (int i = 0; i < mPair.count; ++i) {
    const double x = mPair.points[i].x, y = mPair.points[i].y;
    bool shared = false;
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) shared = shared || (same[j][k] && SamePlace(*ends1[j], x, y));
    if (!shared) ContactAt(s1, s2, i);
  }
}

// The cross-product terms of each segment's line (from its left end) with the other's
// ends, which both the near-miss filter and the test whether the two meet read.
struct PairCrossTerms {
  EndCrossTerms ofFirst;   // the first's line, the second's ends
  EndCrossTerms ofSecond;  // the second's line, the first's ends
};
[[gnu::always_inline]] inline PairCrossTerms CrossTermsOf(const SweepSegment& s1, const SweepSegment& s2) {
  const Place &a1 = s1.leftPlace, &a2 = s1.rightPlace, &b1 = s2.leftPlace, &b2 = s2.rightPlace;
  return {CrossTermsOfEnds(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y),
          CrossTermsOfEnds(b1.x, b1.y, b2.x, b2.y, a1.x, a1.y, a2.x, a2.y)};
}

// Whether two segments surely share no point the pair handler would link: they turn at
// a vertex they share (which it lets go), or the ends of one lie surely on one side of
// the other's line. (Most pairs whose boxes meet are neighbours in their contour, or
// edges passing each other at an angle.)
template <typename Terms>
[[gnu::always_inline]] inline bool SurelyApart(const SweepSegment& s1, const SweepSegment& s2, const Terms& terms) {
  const Place &a1 = s1.leftPlace, &a2 = s1.rightPlace, &b1 = s2.leftPlace, &b2 = s2.rightPlace;
  auto turns = [&](const Place& other) {
    return SurelyOffLine(a1.x, a1.y, a2.x, a2.y, other.x, other.y) || Orient2D(a1, a2, other) != 0;
  };
  if (s1.left == s2.left || s1.right == s2.left) return turns(b2);
  if (s1.left == s2.right || s1.right == s2.right) return turns(b1);
  const PairCrossTerms& t = terms();
  return EndsSurelyOnOneSide(t.ofFirst) || EndsSurelyOnOneSide(t.ofSecond);
}

[[gnu::always_inline]] inline double SelfCrossingResolver::ContactSearch::MagnitudeOf(int32_t source) const {
  const int64_t at = source - mFirstSource;
  return at >= 0 && at < static_cast<int64_t>(mMagnitudes.size()) ? mMagnitudes[static_cast<size_t>(at)] : 0.0;
}

[[gnu::always_inline]] inline bool SelfCrossingResolver::ContactSearch::Split(int32_t source) const {
  const int64_t at = source - mFirstSource;
  return at >= 0 && at < static_cast<int64_t>(mSplitSource.size()) && mSplitSource[static_cast<size_t>(at)] != 0;
}

void SelfCrossingResolver::ContactSearch::NearEdges(const ClipVertex* v, Window& near) {
  near.count = 0;
  const ClipVertex* back = v;
  const ClipVertex* ahead = v;
  for (size_t k = 0; k < kGapWindow; ++k) {
    if (back != nullptr && back->prev != nullptr) {
      near.edges[near.count++] = {back->prev, back};
      back = back->prev;
    } else {
      back = nullptr;
    }
    if (ahead != nullptr && ahead->next != nullptr) {
      near.edges[near.count++] = {ahead, ahead->next};
      ahead = ahead->next;
    } else {
      ahead = nullptr;
    }
  }
}

// Segments whose boxes lie apart by more than the room have no end within `reach`
// of the other (the room added covers the rounding of the distances measured below).
[[gnu::always_inline]] inline double SelfCrossingResolver::ContactSearch::RoomFor(const SweepSegment* s1,
                                                                                  const SweepSegment* s2,
                                                                                  double reach) {
  return reach * (1 + 1e-6) + 1e-15 * std::max(s1->endsMagnitude, s2->endsMagnitude);
}

[[gnu::always_inline]] inline bool SelfCrossingResolver::ContactSearch::Apart(const SweepSegment* s1,
                                                                              const SweepSegment* s2, double reach) {
  const double room = RoomFor(s1, s2, reach);
  return s2->leftPlace.x - s1->rightPlace.x > room || s1->leftPlace.x - s2->rightPlace.x > room ||
         std::min(s2->leftPlace.y, s2->rightPlace.y) - std::max(s1->leftPlace.y, s1->rightPlace.y) > room ||
         std::min(s1->leftPlace.y, s1->rightPlace.y) - std::max(s2->leftPlace.y, s2->rightPlace.y) > room;
}

// A vertex passing an edge of another source within their snapping distance, where
// the two contours do not meet near by: a gap that snapping would close. (Where the
// contours cross at a shallow angle, vertices by the crossing pass the other contour
// as closely, but the crossing is found exactly and snapping changes nothing of
// consequence; it is looked for among the few edges on either side.)
[[gnu::always_inline]] inline void SelfCrossingResolver::ContactSearch::Near(SweepSegment* s1, SweepSegment* s2) {
  auto endsBeyondReach = [this](const SweepSegment& segment, const SweepSegment& other) {
    const Place& from = segment.reversed ? segment.rightPlace : segment.leftPlace;
    const Place& to = segment.reversed ? segment.leftPlace : segment.rightPlace;
    const BeyondReachFilter filter(from.x, from.y, to.x, to.y, mNearDistance, segment.endsMagnitude);
    return filter.SurelyBeyond(other.leftPlace.x, other.leftPlace.y) &&
           filter.SurelyBeyond(other.rightPlace.x, other.rightPlace.y);
  };
  NearGiven(s1, s2, [&] { return endsBeyondReach(*s2, *s1) && endsBeyondReach(*s1, *s2); });
}

// Near on the pair's cross-product terms, worked out for the test whether the two meet
// as well. (They are taken from each line's left end, where Near takes the edge's start:
// the filter holds from either end.)
template <typename Terms>
[[gnu::always_inline]] inline void SelfCrossingResolver::ContactSearch::NearOnTerms(SweepSegment* s1, SweepSegment* s2,
                                                                                    const Terms& terms) {
  auto endsBeyondReach = [this](const SweepSegment& segment, const EndCrossTerms& ends) {
    const Place &from = segment.leftPlace, &to = segment.rightPlace;
    const double bound =
        BeyondReachFilter::LineBound(to.x - from.x, to.y - from.y, mNearDistance, segment.endsMagnitude);
    return BeyondReachFilter::SurelyBeyond(bound, ends.leftR, ends.rightR) &&
           BeyondReachFilter::SurelyBeyond(bound, ends.leftT, ends.rightT);
  };
  NearGiven(s1, s2, [&] {
    const PairCrossTerms& t = terms();
    return endsBeyondReach(*s2, t.ofSecond) && endsBeyondReach(*s1, t.ofFirst);
  });
}

template <typename EndsBeyondReach>
[[gnu::always_inline]] inline void SelfCrossingResolver::ContactSearch::NearGiven(
    SweepSegment* s1, SweepSegment* s2, const EndsBeyondReach& endsBeyondReach) {
  // Most pairs offered lie apart even by the largest reach of any two sources, which
  // is known without looking the sources up.
  if (Apart(s1, s2, mNearDistance)) return;
  // Pairs whose boxes meet are mostly edges that cross or pass at an angle, each end far
  // off the other's line even by that largest reach: let go before any end is measured.
  if (endsBeyondReach()) return;
  const int32_t source1 = s1->source, source2 = s2->source;
  if (source1 == source2 || Split(source1) || Split(source2)) return;
  const double reach = SnappingDistance(MagnitudeOf(source1), MagnitudeOf(source2));
  if (Apart(s1, s2, reach)) return;
  const double room = RoomFor(s1, s2, reach);
  // (The segments carry their ends' places: no vertex is read until one lies within
  // reach.)
  struct Offered {
    const SweepSegment* segment;
    ClipVertex* vertex;
    Place at;
  };
  const Offered offered[4] = {{s2, s1->left, s1->leftPlace},
                              {s2, s1->right, s1->rightPlace},
                              {s1, s2->left, s2->leftPlace},
                              {s1, s2->right, s2->rightPlace}};
  for (const auto& [segment, vertex, at] : offered) {
    // (So is a vertex farther than the room from the segment's box.)
    if (at.x < segment->leftPlace.x - room || at.x > segment->rightPlace.x + room ||
        at.y < std::min(segment->leftPlace.y, segment->rightPlace.y) - room ||
        at.y > std::max(segment->leftPlace.y, segment->rightPlace.y) + room)
      continue;
    const Place& from = segment->reversed ? segment->rightPlace : segment->leftPlace;
    const Place& to = segment->reversed ? segment->leftPlace : segment->rightPlace;
    const double d2 = PointSegmentDistance2(from.x, from.y, to.x, to.y, at.x, at.y);
    if (!(d2 > 0) || !(d2 < reach * reach)) continue;
    const ClipVertex& a = *segment->OwnStart();
    const ClipVertex& b = *segment->OwnEnd();
    mEngine.ChargeWork(4 * kGapWindow * kGapWindow);
    if (MeetsNear(vertex, a)) continue;
    // The gap closed: the edge bent to pass through the vertex, by at most the
    // snapping distance.
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double length2 = ex * ex + ey * ey;
    if (!(length2 > 0)) continue;
    const double alpha = std::clamp(((vertex->x - a.x) * ex + (vertex->y - a.y) * ey) / length2, 0.0, 1.0);
    mFound.contacts.push_back({segment->OwnStart(), alpha, vertex->x, vertex->y});
    mFound.bent.push_back({std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::max(a.x, b.x) + reach,
                           std::max(a.y, b.y) + reach, 0});
  }
}

// Whether the chains of a vertex and of a segment's start `a` meet among the edges near
// the two. A vertex is offered with a segment again at the events of both its edges:
// the answer, which depends on the two chains alone, is kept from the first time.
bool SelfCrossingResolver::ContactSearch::MeetsNear(ClipVertex* vertex, const ClipVertex& a) {
  const auto known = mMeetsNear.try_emplace({vertex, &a}, false);
  bool& meets = known.first->second;
  if (!known.second) return meets;
  NearEdges(vertex, mEdgesNearVertex);
  NearEdges(&a, mEdgesNearSegment);
  // (Pairs nearest both first: the i-th edge near the vertex with the j-th near the
  // segment in the order of i + j. Whether any pair meets does not depend on the
  // order; the crossing is found after fewer tests.)
  const size_t nv = mEdgesNearVertex.count, ns = mEdgesNearSegment.count;
  for (size_t d = 0; !meets && nv > 0 && ns > 0 && d + 1 < nv + ns; ++d) {
    for (size_t i = d < ns ? 0 : d - ns + 1; i <= std::min(d, nv - 1); ++i) {
      const auto& [p, q] = mEdgesNearVertex.edges[i];
      const auto& [r, t] = mEdgesNearSegment.edges[d - i];
      if ((meets = SegmentsMeet(*p, *q, *r, *t))) break;
    }
  }
  return meets;
}

// Few edges (a single shape, or the few near bent ones): every pair whose boxes meet,
// without the sweep (the edges in the order of their left ends, each against those
// starting before its right end).
template <typename MeetPair, typename NearPair>
void SelfCrossingResolver::ContactSearch::MeetFewPairs(SweepRun& run, const MeetPair& meet, const NearPair& near) {
  std::vector<SweepSegment*> byLeft = run.AllSegments();
  std::sort(byLeft.begin(), byLeft.end(), [](const SweepSegment* a, const SweepSegment* b) {
    return a->leftPlace.x < b->leftPlace.x || (a->leftPlace.x == b->leftPlace.x && a->sequence < b->sequence);
  });
  const double reach = mNearDistance;
  for (size_t i = 0; i < byLeft.size(); ++i) {
    SweepSegment* a = byLeft[i];
    const double aMinY = std::min(a->leftPlace.y, a->rightPlace.y);
    const double aMaxY = std::max(a->leftPlace.y, a->rightPlace.y);
    for (size_t j = i + 1; j < byLeft.size() && byLeft[j]->leftPlace.x <= a->rightPlace.x + reach; ++j) {
      SweepSegment* b = byLeft[j];
      const double bMinY = std::min(b->leftPlace.y, b->rightPlace.y);
      const double bMaxY = std::max(b->leftPlace.y, b->rightPlace.y);
      if (bMinY > aMaxY + reach || aMinY > bMaxY + reach) continue;
      mEngine.ChargeWork(1);
      SweepSegment* first = b->sequence < a->sequence ? b : a;
      SweepSegment* second = first == a ? b : a;
      if (mSnapNearMisses) near(first, second);
      if (b->leftPlace.x <= a->rightPlace.x && bMinY <= aMaxY && aMinY <= bMaxY) meet(first, second);
    }
  }
}

// Many edges: the pairs whose boxes lie within reach, found by their boxes ordered once
// (NearBoxPairs.h); each pair is handed on as the sweep hands it, the one built first as
// s1. Every pair that touches, crosses or overlaps is among them, and every pair the
// sweep would offer for near misses (the reach is grown as the sweep's), so that every
// contact the sweep finds is found, and any near miss its neighbourhoods would pass
// over besides. False, with nothing handed on, where the boxes
// would be paired with too many others (long edges across many, as in a dense star):
// there the sweep's cost grows with the crossings, not with the pairs of boxes.
template <typename MeetPair>
bool SelfCrossingResolver::ContactSearch::MeetNearBoxPairs(SweepRun& run, const MeetPair& meet) {
  double magnitude = 0;
  BoxSpread spread;
  run.ForEachSegment([&](const SweepSegment& s) {
    spread.Add(s.leftPlace.x, s.rightPlace.x, std::min(s.leftPlace.y, s.rightPlace.y),
               std::max(s.leftPlace.y, s.rightPlace.y));
    magnitude = std::max(magnitude, s.endsMagnitude);
  });
  // (The room the sweep's near-miss search leaves around the boxes.)
  const double reach = mSnapNearMisses ? mNearDistance * (1 + 1e-3) + 1e-12 * magnitude : 0;
  const size_t budget = kPairedPerEdge * run.SegmentCount() + kPairedAtLeast;
  if (!(spread.EstimatedWork(reach) <= static_cast<double>(budget))) return false;
  const std::vector<SweepSegment*> built = run.AllSegments();
  std::pmr::vector<double> leftX(mEngine.Scratch());
  leftX.reserve(built.size());
  for (const SweepSegment* s : built) leftX.push_back(s->leftPlace.x);
  std::pmr::vector<uint32_t> order(mEngine.Scratch());
  if (!OrderByKey(leftX, spread.LowestLeftX(), spread.HighestLeftX(), order)) return false;
  // The boxes in that order, each beside its segment.
  std::pmr::vector<NearBox> boxes(mEngine.Scratch());
  std::pmr::vector<SweepSegment*> segments(mEngine.Scratch());
  boxes.reserve(built.size());
  segments.reserve(built.size());
  for (const uint32_t k : order) {
    SweepSegment* const s = built[k];
    boxes.push_back({s->leftPlace.x, s->rightPlace.x, std::min(s->leftPlace.y, s->rightPlace.y),
                     std::max(s->leftPlace.y, s->rightPlace.y)});
    segments.push_back(s);
  }
  std::pmr::vector<NearPair> pairs(mEngine.Scratch());
  const size_t work = ListNearBoxPairs(boxes, reach, budget, pairs);
  if (work == 0) return false;
  // (A unit for each pair handed on, all charged before the first: a search over the
  // budget fails as it failed pair by pair, only before the work.)
  mEngine.ChargeWork(work / kPairsLookedAtPerUnit + pairs.size());
  for (const auto& [i, j] : pairs) {
    const NearBox& a = boxes[i];
    const NearBox& b = boxes[j];
    SweepSegment* first = segments[i];
    SweepSegment* second = segments[j];
    if (second->sequence < first->sequence) std::swap(first, second);
    // (Worked out once, for whichever of the two tests below reads them first.)
    bool termsKnown = false;
    PairCrossTerms known;
    const auto terms = [&]() -> const PairCrossTerms& {
      if (!termsKnown) known = CrossTermsOf(*first, *second), termsKnown = true;
      return known;
    };
    // (The near handler lets go of pairs of one source before it measures anything.)
    if (mSnapNearMisses && first->source != second->source) NearOnTerms(first, second, terms);
    const bool boxesMeet = b.leftX <= a.rightX && b.lowY <= a.highY && a.lowY <= b.highY;
    if (boxesMeet && !SurelyApart(*first, *second, terms)) meet(first, second);
  }
  return true;
}

size_t SelfCrossingResolver::ContactSearch::MeetEdges(ClipVertex* path, const BoxIndex* within) {
  const auto meet = [this](SweepSegment* s1, SweepSegment* s2, bool crossProperly = false) {
    Meet(s1, s2, crossProperly);
  };
  const auto near = [this](SweepSegment* s1, SweepSegment* s2) { Near(s1, s2); };
  SweepRun run(mEngine);
  run.BuildSweepEvents(path, nullptr, 0, 0, within);
  const size_t edges = run.SegmentCount();
  if (run.SegmentCount() <= kFewSegments) {
    MeetFewPairs(run, meet, near);
  } else if (!MeetNearBoxPairs(run, meet)) {
    run.Run(meet, mSnapNearMisses ? &near : nullptr, mNearDistance);
  }
  if (mCrossingsToNearEnds)
    FindNearTouches(run.AllSegments(), mFound.contacts, [&](size_t units) { mEngine.ChargeWork(units); });
  return edges;
}

void SelfCrossingResolver::ContactSearch::SortContacts(size_t edges) {
  SortAlongEdges(mFound.contacts, edges);
  OrderRunsByPlace(mFound.contacts);
}

void SelfCrossingResolver::FindContacts(ClipVertex* path, bool snapNearMisses, const BoxIndex* within,
                                        ContactList& found, bool crossingsToNearEnds) {
  ContactSearch search(*this, found, snapNearMisses, crossingsToNearEnds);
  search.MeasureSources(path);
  const size_t edges = search.MeetEdges(path, within);
  search.SortContacts(edges);
}

std::vector<ClipVertex*> SelfCrossingResolver::InsertContacts(ClipVertex* path, bool* met, bool snapNearMisses,
                                                              const BoxIndex* within) {
  ContactList found(mEngine.Scratch());
  FindContacts(path, snapNearMisses, within, found);
  if (met != nullptr) *met = !found.contacts.empty();
  std::vector<ClipVertex*> inserted = PutInContacts(found);
  if (!found.bent.empty()) {
    // Edges bent to snapped vertices may meet others where they did not.
    BoxIndex bentIndex;
    bentIndex.Build(std::move(found.bent));
    const std::vector<ClipVertex*> more = InsertContacts(path, nullptr, false, &bentIndex);
    inserted.insert(inserted.end(), more.begin(), more.end());
  }
  return inserted;
}

std::vector<ClipVertex*> SelfCrossingResolver::PutInContacts(const ContactList& found) {
  const std::pmr::vector<Contact>& contacts = found.contacts;
  // A vertex at each contact on each pass (unless one stands there already).
  std::vector<ClipVertex*> inserted;
  for (size_t i = 0; i < contacts.size();) {
    ClipVertex* const start = contacts[i].start;
    ClipVertex* const end = start->next;
    ClipVertex* before = start;
    for (; i < contacts.size() && contacts[i].start == start; ++i) {
      const Contact& c = contacts[i];
      if (SamePlace(*before, c.x, c.y) || SamePlace(*end, c.x, c.y)) continue;
      const CurvePlace on = CurvePlaceOnEdge(*start, *end, c.alpha, WalkLimit(mEngine.mVerticesMade), mEngine.mCurves);
      before = mEngine.NewVertex(end, before, nullptr, nullptr, VertexLabel::kPlain, c.x, c.y, c.alpha, on.curveT,
                                 start->inside, 0, on.curveIndex, -static_cast<int32_t>(start->contourNumber));
      inserted.push_back(before);
    }
  }
  return inserted;
}

void SelfCrossingResolver::PutInPendingContacts(const std::vector<RingEntry>& ring, size_t begin, size_t end,
                                                const std::function<ClipVertex*(const RingEntry&)>& contactVertex) {
  const ClipVertex* edge = nullptr;
  ClipVertex* before = nullptr;
  for (size_t i = begin; i < end; ++i) {
    if (ring[i].vertex != nullptr) continue;
    // (The ring lists an edge's contacts after its start, in their order along it.)
    if (ring[i].edgeStart != edge) edge = ring[i].edgeStart, before = const_cast<ClipVertex*>(edge);
    ClipVertex* const v = contactVertex(ring[i]);
    // (A vertex of the contour from now on, as a vertex the text made: the steps after
    // take an inserted one for a meeting point of theirs.)
    v->contourId = static_cast<int32_t>(v->contourNumber);
    v->prev = before;
    v->next = before->next;
    before->next->prev = v;
    before->next = v;
    before = v;
  }
}

// The state SplitIntoLoops's phases share: the contacts, the rings of places made of the
// contours and them, and how the passes are joined at each place.
class SelfCrossingResolver::LoopSplit {
 public:
  LoopSplit(SelfCrossingResolver& resolver, ClipVertex* path, bool keepTouchingPlaces)
      : mResolver(resolver),
        mEngine(resolver.mEngine),
        mPath(path),
        mKeepTouchingPlaces(keepTouchingPlaces),
        mFound(resolver.mEngine.Scratch()) {}
  bool FindContacts();
  void PrepareContactVertices();
  void ListRings();
  bool CancelRetracedEdges(ClipVertex*& loops);
  void JoinPassesAtPlaces();
  void NoteSplitSources();
  ClipVertex* LayLoops();
  void SettleInsertedVertices();
  void ReleaseOldVertices();

 private:
  // Per edge (in the order of the contacts) the contacts whose vertices are still to be
  // made, with the start of the edge.
  struct EdgeContacts {
    const ClipVertex* start;
    uint32_t begin, end;  // into mPending
  };
  // A position a loop has taken is marked in its join (the walk reads the join there
  // anyway); the joins of a rejoined contour's positions lead only to rejoined ones.
  static constexpr size_t kTaken = ~size_t{0};
  std::pair<uint32_t, uint32_t> PendingOn(const ClipVertex* start) const;
  ClipVertex* ContactVertex(const RingEntry& c);
  void ListRing(ClipVertex* c);
  void JoinAt(const std::vector<size_t>& passing);
  void Rejoin(size_t k) {
    if (mRejoined[k] == 0) mRejoined[k] = 1, ++mContoursRejoined;
  }
  void Cross(size_t k) {
    if (mCrossed[k] == 0) mCrossed[k] = 1, ++mContoursCrossed;
  }
  ClipVertex* LayLoopFrom(size_t s, int32_t source);
  void Append(ClipVertex* c);

  SelfCrossingResolver& mResolver;
  PathBooleanEngine& mEngine;
  ClipVertex* const mPath;
  const bool mKeepTouchingPlaces;
  ContactList mFound;
  std::vector<ClipVertex*> mInserted;
  std::vector<EdgeContacts> mEdgesMet;
  std::vector<uint32_t> mPending;
  // Every contour as a ring of places (without its closing repeat or consecutive repeats),
  // all rings in one list: a vertex of the chain, or a contact whose vertex is to be made.
  std::vector<RingEntry> mRing;
  std::vector<size_t> mNext, mPrevious, mRingOf;
  std::vector<ClipVertex*> mContours;
  // The loops are made of copies of the ring's vertices, laid out in each loop's order:
  // a loop of a contour that crosses itself often hops between distant edges at every
  // vertex, and every later walk along it would wait on memory at each step. (Not when
  // a vertex is linked to a partner, which would still point at the original.)
  bool mCopyLoops = true;
  bool mOrientExactly = false;
  RingPlaces mPlaces;
  // Places passed more than once, and the joins there.
  std::vector<size_t> mJoined;
  std::vector<uint8_t> mRejoined;
  // (Once every contour is rejoined, no pass needs its contour looked up: a lookup at
  // a random place in the rings, at nearly every place of a dense outline.)
  size_t mContoursRejoined = 0;
  // Rejoined where passes of theirs cross (not only where a contour touching itself is
  // parted): such contours' loops meet at crossings computed exactly, which snapping the
  // operation's near misses would contradict.
  std::vector<uint8_t> mCrossed;
  size_t mContoursCrossed = 0;
  std::vector<Pass> mAround;
  JoinScratch mScratch;
  ClipVertex* mHead = nullptr;
  ClipVertex* mTail = nullptr;
  // The vertices of the contours to be rejoined; those the loops do not take (closing
  // repeats, repeats of one place) are freed afterwards.
  std::vector<ClipVertex*> mOld;
};

bool SelfCrossingResolver::LoopSplit::FindContacts() {
  mResolver.FindContacts(mPath, false, nullptr, mFound, true);
  return !mFound.contacts.empty();
}

// Where every contact lies on a straight edge (its curve parameter is then 0), its
// vertex is made only once its loop is laid out: no vertex is put in a chain only to
// be copied or taken out again. Otherwise the vertices are put in first, as
// InsertContacts puts them. Either way the contacts count as the vertices they are.
void SelfCrossingResolver::LoopSplit::PrepareContactVertices() {
  const std::pmr::vector<Contact>& contacts = mFound.contacts;
  const bool straight = std::all_of(contacts.begin(), contacts.end(), [](const Contact& c) {
    return c.start->curveIndex < 0 && c.start->next->curveIndex < 0 && c.start->contourNumber != 0;
  });
  if (!straight) {
    mInserted = mResolver.PutInContacts(mFound);
    return;
  }
  mPending.reserve(contacts.size());
  for (size_t i = 0; i < contacts.size();) {
    const ClipVertex* const start = contacts[i].start;
    const ClipVertex* const end = start->next;
    double beforeX = start->x, beforeY = start->y;
    mEdgesMet.push_back({start, static_cast<uint32_t>(mPending.size()), 0});
    ContourRecord& record = mEngine.mContours.at(start->contourNumber);
    for (; i < contacts.size() && contacts[i].start == start; ++i) {
      const Contact& c = contacts[i];
      if ((beforeX == c.x && beforeY == c.y) || SamePlace(*end, c.x, c.y)) continue;
      mEngine.ChargeWork(1);
      ++mEngine.mVerticesMade;
      record.minX = std::min(record.minX, c.x), record.maxX = std::max(record.maxX, c.x);
      record.minY = std::min(record.minY, c.y), record.maxY = std::max(record.maxY, c.y);
      beforeX = c.x, beforeY = c.y;
      mPending.push_back(static_cast<uint32_t>(i));
    }
    mEdgesMet.back().end = static_cast<uint32_t>(mPending.size());
  }
}

// (The contacts are sorted by the address of their edges' starts.)
[[gnu::always_inline]] inline std::pair<uint32_t, uint32_t> SelfCrossingResolver::LoopSplit::PendingOn(
    const ClipVertex* start) const {
  const auto at = std::lower_bound(mEdgesMet.begin(), mEdgesMet.end(), start,
                                   [](const EdgeContacts& e, const ClipVertex* s) { return e.start < s; });
  if (at == mEdgesMet.end() || at->start != start) return {0, 0};
  return {at->begin, at->end};
}

// A contact's vertex, as InsertContacts makes it on a straight edge.
[[gnu::always_inline]] inline ClipVertex* SelfCrossingResolver::LoopSplit::ContactVertex(const RingEntry& c) {
  const ClipVertex& start = *c.edgeStart;
  ClipVertex* const v = mEngine.mVertexPool.Make();
  v->x = v->x0 = c.at.x;
  v->y = v->y0 = c.at.y;
  v->alpha = c.alpha;
  v->curveT = 0;
  v->inside = start.inside;
  v->curveIndex = start.curveIndex;
  v->snapDistance2 = mEngine.mTolerance * mEngine.mTolerance;
  v->contourId = -static_cast<int32_t>(start.contourNumber);
  v->contourNumber = start.contourNumber;
  return v;
}

void SelfCrossingResolver::LoopSplit::ListRings() {
  size_t places = mPending.size();
  for (const ClipVertex* c = mPath; c != nullptr; c = c->nextContour)
    for (const ClipVertex* v = c; v != nullptr; v = v->next) ++places;
  mRing.reserve(places);
  mNext.reserve(places);
  mRingOf.reserve(places);
  for (ClipVertex* c = mPath; c != nullptr; c = c->nextContour) ListRing(c);
  const size_t n = mRing.size();
  mPrevious.resize(n);
  for (size_t i = 0; i < n; ++i) mPrevious[mNext[i]] = i;
  mOrientExactly = RingsOrientExactly(mRing);
  const RingPasses passes{mNext, mPrevious};
  mPlaces = RingPlacesOf(mRing, mEngine.Scratch(), mOrientExactly ? &passes : nullptr);
}

[[gnu::always_inline]] inline void SelfCrossingResolver::LoopSplit::ListRing(ClipVertex* c) {
  const std::pmr::vector<Contact>& contacts = mFound.contacts;
  const size_t begin = mRing.size();
  auto add = [&](const RingEntry& entry) {
    if (mRing.size() > begin && mRing.back().at == entry.at) return;
    mRing.push_back(entry);
  };
  for (ClipVertex* v = c; v != nullptr; v = v->next) {
    if (v->next == nullptr && v != c && SamePlace(*v, c->x, c->y)) break;
    add({Place::Of(*v), v, nullptr, 0});
    if (v->partner != nullptr) mCopyLoops = false;
    if (mEdgesMet.empty()) continue;
    const auto [from, to] = PendingOn(v);
    for (uint32_t k = from; k < to; ++k) {
      const Contact& contact = contacts[mPending[k]];
      add({{contact.x, contact.y}, nullptr, contact.start, contact.alpha});
    }
  }
  while (mRing.size() > begin + 1 && mRing.back().at == mRing[begin].at) mRing.pop_back();
  for (size_t i = begin; i < mRing.size(); ++i) {
    mNext.push_back(i + 1 < mRing.size() ? i + 1 : begin);
    mRingOf.push_back(mContours.size());
  }
  mContours.push_back(c);
}

bool SelfCrossingResolver::LoopSplit::CancelRetracedEdges(ClipVertex*& loops) {
  return mResolver.SplitRetracedIntoLoops(
      mRing, mPlaces, mNext, mPrevious, mRingOf, mContours, [this](const RingEntry& c) { return ContactVertex(c); },
      loops);
}

void SelfCrossingResolver::LoopSplit::JoinPassesAtPlaces() {
  mJoined = mNext;
  mRejoined.assign(mContours.size(), 0);
  mCrossed.assign(mContours.size(), 0);
  mPlaces.ForEach([&](const std::vector<size_t>& passing) { JoinAt(passing); });
}

[[gnu::always_inline]] inline void SelfCrossingResolver::LoopSplit::JoinAt(const std::vector<size_t>& passing) {
  mEngine.ChargeWork(passing.size());
  // (Whether two passes cross was mostly told as their place was found.)
  const int twoCross = passing.size() == 2 ? mPlaces.TwoPassesCrossAt(passing.front()) : -1;
  if (twoCross >= 0) {
    JoinTwoPasses(twoCross != 0, mScratch);
  } else {
    mAround.clear();
    for (size_t at : passing) mAround.push_back({&mRing[mPrevious[at]].at, &mRing[mNext[at]].at});
    JoinPasses(mRing[passing.front()].at, mAround, mScratch, mOrientExactly);
  }
  // A contour of an operand that touches itself there is parted into two loops where
  // the other pairing crosses nothing either: as one, its inside would hold the other
  // pass's edges on both sides, and the place could not be parted for the operation.
  bool touchOnly = false;
  if (mKeepTouchingPlaces && passing.size() == 2 && mScratch.leavingFor[0] == 0 && mOrientExactly &&
      mRingOf[passing[0]] == mRingOf[passing[1]]) {
    const size_t p0 = passing[0], p1 = passing[1];
    touchOnly = PassesAlternate(mRing[p0].at, mRing[mPrevious[p0]].at, mRing[mNext[p0]].at, mRing[mPrevious[p1]].at,
                                mRing[mNext[p1]].at);
    if (touchOnly) JoinTwoPasses(true, mScratch);
  }
  const size_t contours = mContours.size();
  for (size_t p = 0; p < passing.size(); ++p) {
    const size_t arriving = passing[p], leaving = passing[mScratch.leavingFor[p]];
    mJoined[arriving] = mNext[leaving];
    if (arriving != leaving && mContoursRejoined < contours) {
      Rejoin(mRingOf[arriving]);
      Rejoin(mRingOf[leaving]);
    }
    if (arriving != leaving && !touchOnly && mContoursCrossed < contours) {
      Cross(mRingOf[arriving]);
      Cross(mRingOf[leaving]);
    }
  }
}

void SelfCrossingResolver::LoopSplit::NoteSplitSources() {
  for (size_t k = 0; k < mContours.size(); ++k) {
    if (!mCrossed[k]) continue;
    mResolver.mOperandsSplit = true;
    const int32_t source = mEngine.RecordOf(mContours[k]).source;
    mResolver.mSplitSources.insert(source);
  }
}

void SelfCrossingResolver::LoopSplit::Append(ClipVertex* c) {
  c->nextContour = nullptr;
  if (mTail == nullptr) {
    mHead = c;
  } else {
    mTail->nextContour = c;
  }
  mTail = c;
}

// Contours not rejoined stay as they were (the contact vertices on them taken out);
// the rest become loops, each a contour of its own, in the order of their first place.
ClipVertex* SelfCrossingResolver::LoopSplit::LayLoops() {
  for (size_t k = 0; k < mContours.size(); ++k) {
    if (!mRejoined[k]) continue;
    for (ClipVertex* v = mContours[k]; v != nullptr; v = v->next) mOld.push_back(v);
    mContours[k]->nextContour = nullptr;
  }
  const size_t n = mRing.size();
  size_t begin = 0;
  for (size_t k = 0; k < mContours.size(); ++k) {
    ClipVertex* const c = mContours[k];
    size_t end = begin;
    while (end < n && mRingOf[end] == k) ++end;
    if (!mRejoined[k]) {
      if (mKeepTouchingPlaces && !mEdgesMet.empty())
        mResolver.PutInPendingContacts(mRing, begin, end, [this](const RingEntry& e) { return ContactVertex(e); });
      Append(c);
    } else {
      const int32_t source = mEngine.RecordOf(c).source;
      for (size_t s = begin; s < end; ++s)
        if (mJoined[s] != kTaken) Append(LayLoopFrom(s, source));
    }
    begin = end;
  }
  return mHead;
}

// The ring's own vertices, relinked in the loop's order under a new contour (the one
// CloseLoop makes next).
[[gnu::always_inline]] inline ClipVertex* SelfCrossingResolver::LoopSplit::LayLoopFrom(size_t s, int32_t source) {
  LoopBeingLaid loop(mEngine.mContourCounter + 1);
  for (size_t i = s; mJoined[i] != kTaken;) {
    const size_t following = mJoined[i];
    mJoined[i] = kTaken;
    ClipVertex* v = mRing[i].vertex;
    if (v == nullptr) {
      v = ContactVertex(mRing[i]);
    } else if (mCopyLoops) {
      ClipVertex* const copy = mEngine.mVertexPool.Make();
      *copy = *v;
      copy->visited = 0;
      v = copy;
    } else {
      v->visited = 1;  // taken by a loop
    }
    if (following != mNext[i]) LeaveCurveAtSwitch(*v, CurveIndexOf(mRing[following]));
    loop.Append(v);
    i = following;
  }
  return mResolver.CloseLoop(loop, source);
}

// The vertices put in at contacts on contours left as they were stay theirs where the
// touching places are kept, and are taken out otherwise.
void SelfCrossingResolver::LoopSplit::SettleInsertedVertices() {
  std::unordered_map<uint32_t, size_t> indexOfContour;
  for (size_t k = 0; k < mContours.size(); ++k) indexOfContour[mContours[k]->contourNumber] = k;
  for (ClipVertex* v : mInserted) {
    const auto found = indexOfContour.find(v->contourNumber);
    if (found == indexOfContour.end() || mRejoined[found->second]) continue;
    if (mKeepTouchingPlaces) {
      v->contourId = static_cast<int32_t>(v->contourNumber);  // a vertex of its contour from now on
    } else {
      mEngine.DeleteVertex(v);
    }
  }
}

void SelfCrossingResolver::LoopSplit::ReleaseOldVertices() {
  for (ClipVertex* v : mOld) {
    if (v->visited != 0 && !mCopyLoops) {
      v->visited = 0;
      continue;
    }
    v->prev = v->next = nullptr;
    mEngine.FreeVertex(v);
  }
}

ClipVertex* SelfCrossingResolver::SplitIntoLoops(ClipVertex* path, bool cancelRetracedEdges, bool keepTouchingPlaces) {
  mLoopSums.clear();
  mFirstLoopClosed = mEngine.mContourCounter + 1;
  if (path == nullptr) return nullptr;
  LoopSplit split(*this, path, keepTouchingPlaces);
  // Contours that meet nowhere, the common case, stay as they are.
  if (!split.FindContacts()) return path;
  split.PrepareContactVertices();
  split.ListRings();
  // Edges run over more than once take a pairing of their own, in the even-odd sense.
  ClipVertex* loops = nullptr;
  if (cancelRetracedEdges && split.CancelRetracedEdges(loops)) return loops;
  split.JoinPassesAtPlaces();
  split.NoteSplitSources();
  ClipVertex* const head = split.LayLoops();
  split.SettleInsertedVertices();
  split.ReleaseOldVertices();
  return head;
}

ClipVertex* SelfCrossingResolver::ResolveSelfCrossings(ClipVertex* path) {
  ClipVertex* head = nullptr;
  ClipVertex* tail = nullptr;
  for (ClipVertex* loop = SplitIntoLoops(path, mCancelRetracedEdges, true); loop != nullptr;) {
    ClipVertex* const following = loop->nextContour;
    {
      loop->nextContour = nullptr;
      // Loops are dropped by their own area: a contour that crosses itself may enclose
      // area with none in its net sum. (A loop the split closed has its sum from then:
      // summed again, each loop would be walked once more, long after it was made.)
      const uint32_t number = loop->contourNumber;
      const bool closed = number >= mFirstLoopClosed && number - mFirstLoopClosed < mLoopSums.size();
      if (closed ? SumHasNoArea(mLoopSums[number - mFirstLoopClosed]) : LoopHasNoArea(loop)) {
        mEngine.FreeContour(loop);
      } else {
        if (tail == nullptr) {
          head = loop;
        } else {
          tail->nextContour = loop;
        }
        tail = loop;
      }
    }
    loop = following;
  }
  return head;
}

bool SelfCrossingResolver::LoopHasNoArea(const ClipVertex* first) { return SumHasNoArea(TrapezoidSum(first)); }

bool SelfCrossingResolver::SumHasNoArea(double trapezoidSum) {
  // A simple loop without area is degenerate; the bound is the parser's for contours.
  return std::fabs(trapezoidSum) < path_engine::kDoubleEpsilon;
}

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
  void TurnRecordsWithTheirContours();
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
  TurnRecordsWithTheirContours();
}

// Where a contour's inside at a moved vertex is narrower than the sliver (it passes within
// a rounding of itself there, a needle beside the vertex), the move turns the contour
// over: its record takes the way it runs now, which its orientation and nesting read.
// (Only where the sum tells it beyond the rounding of its terms.)
void SelfCrossingResolver::TouchingPlaceParting::TurnRecordsWithTheirContours() {
  std::vector<uint32_t> moved;
  moved.reserve(mMoves.size());
  for (const Move& m : mMoves) moved.push_back(m.vertex->contourNumber);
  std::sort(moved.begin(), moved.end());
  moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
  const size_t limit = WalkLimit(mEngine.mVerticesMade);
  for (const uint32_t number : moved) {
    ContourRecord& record = mEngine.mContours.at(number);
    const ClipVertex* const first = record.firstVertex;
    if (first == nullptr) continue;
    double sum = 0, terms = 0;
    size_t steps = 0;
    const ClipVertex* last = first;
    for (const ClipVertex* v = first->next; v != nullptr && v != first && steps < limit; v = v->next, ++steps) {
      const double term = (v->y + v->prev->y) * (v->x - v->prev->x);
      sum += term, terms += std::fabs(term);
      last = v;
    }
    const double closing = (first->y + last->y) * (first->x - last->x);
    sum += closing, terms += std::fabs(closing);
    mEngine.ChargeWork(steps);
    if (std::fabs(sum) > static_cast<double>(steps + 4) * path_engine::kDoubleEpsilon * terms)
      record.direction = DirectionOfTrapezoidSum(sum);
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

ClipVertex* SelfCrossingResolver::CloseLoop(const LoopBeingLaid& loop, int32_t source) {
  ClipVertex* const first = loop.first;
  ContourRecord record;
  record.minX = loop.minX, record.maxX = loop.maxX;
  record.minY = loop.minY, record.maxY = loop.maxY;
  record.source = source;
  record.ordinal = static_cast<int32_t>(mEngine.mContourCounter);
  record.firstVertex = first;
  mEngine.mContours.push_back(record);
  const uint32_t number = ++mEngine.mContourCounter;
  if (loop.number != number) {
    for (ClipVertex* v = first; v != nullptr; v = v->next) {
      v->contourId = static_cast<int32_t>(number);
      v->contourNumber = number;
    }
  }
  ClipVertex* repeat =
      mEngine.NewVertex(nullptr, loop.last, nullptr, nullptr, VertexLabel::kPlain, first->x, first->y, 0, first->curveT,
                        first->inside, 0, first->curveIndex, static_cast<int32_t>(number));
  repeat->x0 = first->x0, repeat->y0 = first->y0, repeat->jointMark = first->jointMark;
  const double sum = loop.trapezoidSum + (repeat->y + loop.last->y) * (repeat->x - loop.last->x);
  mEngine.RecordOf(first).direction = DirectionOfTrapezoidSum(sum);
  if (number == mFirstLoopClosed + mLoopSums.size()) mLoopSums.push_back(sum);
  return first;
}
