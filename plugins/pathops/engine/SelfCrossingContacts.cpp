// Where an operand's contours meet themselves and each other, found before the operation:
// a sweep of the contours against each other (or, over many edges, a pairing of their
// boxes) lists each contact on the edge it lies on, sorted along the edges, and the
// contacts then go in as vertices so that the contours can be parted there.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "BoxIndex.h"
#include "ExactPredicates.h"
#include "IntersectionSweep.h"
#include "LoopRings.h"
#include "NearBoxPairs.h"
#include "PathBooleanEngine.h"
#include "PlaceOrder.h"
#include "SegmentGeometry.h"
#include "SelfCrossingContacts.h"
#include "VertexChain.h"

using self_crossings::Contact;
using self_crossings::SamePlace;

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

}  // namespace

SelfCrossingResolver::SelfCrossingResolver(PathBooleanEngine& engine)
    : mEngine(engine), mSeparatedPlaces(engine.Scratch()) {}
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
  void NoteSimpleSources(const std::vector<int32_t>& sources);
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
  bool Simple(int32_t source) const;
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
  // Whether a source is one simple contour (NoteSimpleSources), by its number from the
  // first such.
  std::vector<uint8_t> mSimpleSource;
  int64_t mFirstSimpleSource = 0;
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

void SelfCrossingResolver::ContactSearch::NoteSimpleSources(const std::vector<int32_t>& sources) {
  if (sources.empty()) return;
  mFirstSimpleSource = sources.front();
  mSimpleSource.assign(static_cast<size_t>(static_cast<int64_t>(sources.back()) - mFirstSimpleSource + 1), 0);
  for (const int32_t source : sources) mSimpleSource[static_cast<size_t>(source - mFirstSimpleSource)] = 1;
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

[[gnu::always_inline]] inline bool SelfCrossingResolver::ContactSearch::Simple(int32_t source) const {
  const int64_t at = source - mFirstSimpleSource;
  return at >= 0 && at < static_cast<int64_t>(mSimpleSource.size()) && mSimpleSource[static_cast<size_t>(at)] != 0;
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
    // (Two edges of one simple contour meet nothing the handlers would keep: the near
    // handler lets go of pairs of one source, and they meet only where they share a
    // vertex.)
    if (first->source == second->source && Simple(first->source)) continue;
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
                                        ContactList& found, bool crossingsToNearEnds,
                                        const std::vector<int32_t>* simpleSources) {
  ContactSearch search(*this, found, snapNearMisses, crossingsToNearEnds);
  search.MeasureSources(path);
  if (simpleSources != nullptr) search.NoteSimpleSources(*simpleSources);
  const size_t edges = search.MeetEdges(path, within);
  search.SortContacts(edges);
}

std::vector<ClipVertex*> SelfCrossingResolver::InsertContacts(ClipVertex* path, bool* met, bool snapNearMisses,
                                                              const BoxIndex* within,
                                                              const std::vector<int32_t>* simpleSources) {
  ContactList found(mEngine.Scratch());
  FindContacts(path, snapNearMisses, within, found, false, simpleSources);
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
