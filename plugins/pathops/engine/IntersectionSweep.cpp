// The intersection sweep: finds the pairs of edges of the contours of two operands that
// may meet, for a handler that links them (PathIntersector.cpp) or collects them.
//
// A Bentley-Ottmann sweep over increasing x (then y). The status is a balanced tree in
// the order of the segments along the sweep line; every side-of-segment question is
// answered by exact orientation, with one allowance: a computed crossing point counts as
// lying on a segment that passes within rounding distance of it (PointOnSegmentLine). At
// each event the segments through the point are taken out, every pair among them and the
// segments starting there is tested, and the survivors go back in the order of their
// directions from the point; only new neighbours are tested for crossings ahead. Most
// events of a flattened outline are vertices where one edge of a contour hands over to
// the next and nothing else meets: there the next edge takes the ending one's place in
// the status without a search; two neighbours that cross where nothing else meets
// exchange their places alike. Each event point is passed once and each pair is handed
// on once, so the sweep takes O((n + k) log n) for n segments and k meeting points.
#include "IntersectionSweep.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "BoxIndex.h"
#include "ExactPredicates.h"
#include "PathBooleanEngine.h"
#include "VertexChain.h"

namespace {

uint64_t PairKey(const SweepSegment* a, const SweepSegment* b) {
  const uint32_t lo = static_cast<uint32_t>(std::min(a->sequence, b->sequence));
  const uint32_t hi = static_cast<uint32_t>(std::max(a->sequence, b->sequence));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

bool LexicographicallyAfter(double x, double y, double px, double py) { return x > px || (x == px && y > py); }

// Whether the extents in y of two segments lie apart: then they do not meet.
bool ApartInY(const SweepSegment& a, const SweepSegment& b) {
  return std::max(a.leftPlace.y, a.rightPlace.y) < std::min(b.leftPlace.y, b.rightPlace.y) ||
         std::max(b.leftPlace.y, b.rightPlace.y) < std::min(a.leftPlace.y, a.rightPlace.y);
}

// Both segments cross inside both (no end of either lies on the other), b passing from
// above a's line to below it. (b's right end is asked first: a pair where it lies above
// is let go before b's line is asked anything. Inline: asked of every pair of new
// neighbours.)
[[gnu::always_inline]] inline bool CrossDownwardProperly(const SweepSegment& a, const SweepSegment& b) {
  if (Orient2D(a.leftPlace, a.rightPlace, b.rightPlace) >= 0) return false;
  if (Orient2D(a.leftPlace, a.rightPlace, b.leftPlace) <= 0) return false;
  const int o3 = Orient2D(b.leftPlace, b.rightPlace, a.leftPlace);
  const int o4 = Orient2D(b.leftPlace, b.rightPlace, a.rightPlace);
  return o3 * o4 < 0;
}

// Whether any of the tests holds, all of them taken and joined in one branch: for tests
// each as likely as the others to decide, which no predictor guesses one by one.
bool AnyOf(bool a, bool b, bool c, bool d = false) { return (int{a} | int{b} | int{c} | int{d}) != 0; }

// Whether the boxes of two segments lie farther apart than `distance`, with room far
// beyond the rounding of any distance a near handler measures between them: such a pair
// has no end within that distance of the other.
// (Inline: asked of every neighbour offered at every event.)
[[gnu::always_inline]] inline bool BoxesApart(const SweepSegment& a, const SweepSegment& b, double distance) {
  const double room = distance * (1 + 1e-3) + 1e-12 * std::max(a.endsMagnitude, b.endsMagnitude);
  // (Which side a pair lies apart on is as good as random.)
  return AnyOf(b.leftPlace.x - a.rightPlace.x > room, a.leftPlace.x - b.rightPlace.x > room,
               std::min(b.leftPlace.y, b.rightPlace.y) - std::max(a.leftPlace.y, a.rightPlace.y) > room,
               std::min(a.leftPlace.y, a.rightPlace.y) - std::max(b.leftPlace.y, b.rightPlace.y) > room);
}

// Whether a leaves p below b: the order in which segments passing p go back into the
// status (total: segments leaving along one line go by their sequence).
bool LeavesBelow(const Place& p, const SweepSegment& a, const SweepSegment& b) {
  const int o = Orient2D(p.x, p.y, a.rightPlace.x, a.rightPlace.y, b.rightPlace.x, b.rightPlace.y);
  if (o != 0) return o > 0;
  return a.sequence < b.sequence;
}

}  // namespace

SweepRun::SweepRun(PathBooleanEngine& engine)
    : mEngine(engine), mEnds(engine.Scratch()), mStartsAhead(engine.Scratch()) {}

void IntersectSweepSegments(const SweepSegment& s1, const SweepSegment& s2, IntersectionPair& pair) {
  IntersectSegments(*s1.OwnStart(), *s1.OwnEnd(), *s2.OwnStart(), *s2.OwnEnd(), pair);
}

int32_t SweepRun::BuildSweepEvents(ClipVertex* path, ClipVertex* other, int32_t sequence, double margin,
                                   const BoxIndex* within) {
  double minX = -DBL_MAX, maxX = DBL_MAX, minY = -DBL_MAX, maxY = DBL_MAX;
  if (other != nullptr) {
    minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
    mEngine.PathBounds(other, minX, maxX, minY, maxY, true);
  }
  auto apart = [&](const ContourRecord& box) {
    return box.minX > maxX + margin || minX - margin > box.maxX || box.minY > maxY + margin || minY - margin > box.maxY;
  };
  // The chains are walked once, into a list of the edges taken; the segments' block is
  // then made to size (grown by doubling, it would copy its segments over and over on a
  // large weld, and a block that grew would move its segments).
  struct Taken {
    ClipVertex* from;
    ClipVertex* to;
    int32_t sequence;
  };
  std::pmr::vector<Taken> taken(mEngine.Scratch());
  // (Room made at once for the edges of the vertices made, up to kTakenReserved: grown
  // from nothing, the list would be copied and reallocated ten times over on a weld.)
  taken.reserve(std::min(mEngine.mVerticesMade, kTakenReserved));
  BoxIndex::Nearby nearContour;  // within's boxes that meet the contour's
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const ContourRecord& box = mEngine.RecordOf(c);
    if (apart(box)) continue;
    // A contour whose box meets none of within's boxes has no edge that does.
    if (within != nullptr) nearContour.Gather(*within, box.minX, box.minY, box.maxX, box.maxY);
    const bool contourWithin = within == nullptr || !nearContour.Empty();
    // (Charged for the whole contour once it is walked: nothing else is charged meanwhile.)
    size_t edges = 0;
    for (ClipVertex* v = c; v->next != nullptr && v->next != c; v = v->next) {
      ClipVertex* w = v->next;
      if (v->x == w->x && v->y == w->y) continue;
      ++edges;
      if (within != nullptr && (!contourWithin || !nearContour.Meets(std::min(v->x, w->x), std::min(v->y, w->y),
                                                                     std::max(v->x, w->x), std::max(v->y, w->y)))) {
        ++sequence;
        continue;
      }
      taken.push_back({v, w, sequence++});
    }
    mEngine.ChargeWork(edges);
    ++sequence;
  }
  std::pmr::vector<SweepSegment>& block = mSegmentBlocks.emplace_back(mEngine.Scratch());
  block.reserve(taken.size());
  mSegmentCount += taken.size();
  // (Consecutive edges are mostly of one contour: a source is looked up only where the
  // contour number changes.)
  int64_t sourceOfContour = -1;  // the contour number `source` was looked up for
  int32_t source = 0;
  for (const auto& [v, w, number] : taken) {
    const bool wIsLeft = w->x < v->x || (w->x == v->x && w->y < v->y);
    ClipVertex* const left = wIsLeft ? w : v;
    ClipVertex* const right = wIsLeft ? v : w;
    if (left->contourNumber != sourceOfContour) {
      sourceOfContour = left->contourNumber;
      source = mEngine.RecordOf(left).source;
    }
    // (Made whole in one go: a segment made empty and then filled in is written twice.)
    block.push_back(
        {.left = left,
         .right = right,
         .leftPlace = Place::Of(*left),
         .rightPlace = Place::Of(*right),
         .endsMagnitude = std::max({std::fabs(left->x), std::fabs(left->y), std::fabs(right->x), std::fabs(right->y)}),
         .reversed = wIsLeft,
         .sequence = number,
         .source = source});
  }
  return sequence;
}

std::vector<SweepSegment*> SweepRun::AllSegments() {
  std::vector<SweepSegment*> all;
  all.reserve(mSegmentCount);
  for (std::pmr::vector<SweepSegment>& block : mSegmentBlocks)
    for (SweepSegment& segment : block) all.push_back(&segment);
  return all;
}

SweepStatus::Node* SweepRun::StatusErase(SweepSegment* segment) {
  SweepStatus::Node* following = mStatus.Erase(segment->node);
  segment->node = nullptr;
  return following;
}

namespace {

// The side of a point that lies within rounding of a segment's line: 0 when it also lies
// within the segment's extent, else the exact side. The line of a nearly upright segment
// passes within rounding of points far beyond its ends; such a point is not on the
// segment but above or below it, and taking the segment out there would put it back on
// the wrong side of the segments in between. (The sweep asks only about points within
// the segment's extent in x; lowY and highY are its extent in y, which p lies outside.)
int SideOfPointNearLine(const SweepSegment& s, const Place& p, double lowY, double highY) {
  const double reach = kOnLineRelative * std::max({s.endsMagnitude, std::fabs(p.x), std::fabs(p.y)});
  if (p.y >= lowY - reach && p.y <= highY + reach) return 0;
  const int exact = Orient2D(s.leftPlace, s.rightPlace, p);
  if (exact != 0) return exact;
  // On the line of an upright segment, past one end: above it past the right end.
  return s.rightPlace < p ? 1 : -1;
}

}  // namespace

// +1 when p lies above the segment, -1 below, 0 on it (or as near as rounding puts a
// computed crossing point).
inline int SweepRun::SideOf(const SweepSegment& s, const Place& p) const {
  // (The extent and the length are worked out at each question rather than kept with
  // every segment: the arithmetic costs less than the memory.)
  const double dx = s.rightPlace.x - s.leftPlace.x, dy = s.rightPlace.y - s.leftPlace.y;
  const int side =
      SideOfSegmentLine(s.leftPlace.x, s.leftPlace.y, dx, dy, dx * dx + dy * dy, s.endsMagnitude, p.x, p.y);
  if (side != 0) [[likely]]
    return side;
  // (A crossing point, asked of its own two segments at its event, lies within their
  // extent in y: that answer is given here, without the call.)
  const double lowY = std::min(s.leftPlace.y, s.rightPlace.y), highY = std::max(s.leftPlace.y, s.rightPlace.y);
  if (p.y >= lowY && p.y <= highY) return 0;
  return SideOfPointNearLine(s, p, lowY, highY);
}

int SweepRun::SideWhileLocating(SweepSegment& s, const Place& p) {
  if (s.askedAt != mLocating) return SideAnew(s, p);
  return s.sideAsked;
}

int SweepRun::SideAnew(SweepSegment& s, const Place& p) {
  s.askedAt = mLocating;
  s.sideAsked = static_cast<int8_t>(SideOf(s, p));
  return s.sideAsked;
}

// Takes every segment through p out of the status (into `near`) and answers the place
// below p: the node after which segments starting at p go in (null: at the front).
SweepStatus::Node* SweepRun::Locate(const Place& p, std::vector<SweepSegment*>& near) {
  // Numbers are never 0 (a segment never asked holds 0).
  if (++mLocating == 0) {
    for (std::pmr::vector<SweepSegment>& block : mSegmentBlocks)
      for (SweepSegment& segment : block) segment.askedAt = 0;
    mLocating = 1;
  }
  for (bool firstDescent = true;; firstDescent = false) {
    SweepStatus::Node* below = nullptr;
    SweepStatus::Node* on = nullptr;
    // Each node walked is a unit of work, charged when the descent ends (it changes
    // nothing on the way).
    size_t walked = 0;
    for (SweepStatus::Node* n = mStatus.Root(); n != nullptr;) {
      ++walked;
      // (A locating's first descent asks each node it walks once, and before anything
      // else: it finds no side asked yet.)
      const int side = firstDescent ? SideAnew(*n->segment, p) : SideWhileLocating(*n->segment, p);
      if (side == 0) {
        on = n;
        break;
      }
      // (Chosen by index, not by a branch: the side is as good as random at every level.)
      const int above = side > 0;
      SweepStatus::Node* const belowChoice[2] = {below, n};
      SweepStatus::Node* const nextChoice[2] = {n->left, n->right};
      below = belowChoice[above];
      n = nextChoice[above];
    }
    mEngine.ChargeWork(walked);
    if (on == nullptr) return below;
    // The segments through p lie next to each other; rounding may hide some from one
    // descent, so the search repeats until it finds none.
    SweepStatus::Node* lo = on;
    for (SweepStatus::Node* n = mStatus.Previous(lo); n != nullptr && SideWhileLocating(*n->segment, p) == 0;
         n = mStatus.Previous(n))
      lo = n;
    SweepStatus::Node* n = lo;
    while (n != nullptr && (n == lo || SideWhileLocating(*n->segment, p) == 0)) {
      mEngine.ChargeWork(1);
      SweepSegment* s = n->segment;
      n = mStatus.Erase(n);
      s->node = nullptr;
      near.push_back(s);
    }
  }
}

// (Inline: asked for every pair at every event.)
[[gnu::always_inline]] inline void SweepRun::Candidate(SweepSegment* a, SweepSegment* b, bool crossProperly) {
  if (a == b) return;
  mEngine.ChargeWork(4);
  if (b->sequence < a->sequence) std::swap(a, b);
  (*mHandler)(a, b, crossProperly);
}

// Tests two segments that have just become neighbours (lower below upper). A crossing
// ahead becomes an event; a crossing the sweep has already passed (its point rounded
// behind the current one) puts the two in their order after it at once. (Inline: twice
// at every event, and nearly always answered by the first tests.)
[[gnu::always_inline]] inline void SweepRun::CheckNeighbours(SweepStatus::Node* lower, SweepStatus::Node* upper,
                                                             const Place& p, int depth) {
  if (lower == nullptr || upper == nullptr) return;
  const SweepSegment* a = lower->segment;
  const SweepSegment* b = upper->segment;
  // Consecutive edges of one contour meet only at their shared vertex.
  if (std::abs(static_cast<int64_t>(a->sequence) - b->sequence) <= 1) return;
  // Touching and overlapping neighbours are met again at an event they share: where one
  // starts or ends on the other. Only proper crossings need an event of their own.
  // Neighbours along the sweep line overlap in x; most lie apart in y, and such a pair
  // is let go here, before the call that asks orientations.
  if (ApartInY(*a, *b)) return;
  // After a crossing, a lies below b exactly when b's right end is above a's line: then
  // the two are in their order after it already.
  if (!CrossDownwardProperly(*a, *b)) return;
  OrderCrossingNeighbours(lower, upper, p, depth);
}

void SweepRun::OrderCrossingNeighbours(SweepStatus::Node* lower, SweepStatus::Node* upper, const Place& p, int depth) {
  SweepSegment* a = lower->segment;
  SweepSegment* b = upper->segment;
  double x, y;
  ProperCrossingPoint(a->leftPlace.x, a->leftPlace.y, a->rightPlace.x, a->rightPlace.y, b->leftPlace.x, b->leftPlace.y,
                      b->rightPlace.x, b->rightPlace.y, x, y);
  // The two cross inside both, before either's right end. A point rounded past one of
  // those ends (a nearly upright segment's crossing taken to its end's x, and beyond the
  // end in y) would come after that segment has left, and the crossing would be lost:
  // it is kept at the end, and met just before it.
  Place at{x, y};
  const Place& firstEnd = b->rightPlace < a->rightPlace ? b->rightPlace : a->rightPlace;
  const bool pastEnd = firstEnd < at;
  if (pastEnd) at = firstEnd;
  if (LexicographicallyAfter(at.x, at.y, p.x, p.y)) {
    // Two neighbours parted by a third and neighbours again are scheduled once: the
    // point is the same (the same arithmetic on the same places, a below b until they
    // cross), and it is still ahead, for the sweep never reaches it before they cross.
    // A copy would only make the crossing an event of many entries that asks the full
    // search.
    if (a->scheduledAbove == b->sequence || b->scheduledBelow == a->sequence) return;
    a->scheduledAbove = b->sequence;
    b->scheduledBelow = a->sequence;
    mCrossings.push({{at.x, at.y}, a, b, pastEnd});
    return;
  }
  if (depth > 64 || !mSwappedPairs.insert(PairKey(a, b)).second) return;
  // (Only neighbours that cross properly come here.)
  Candidate(a, b, true);
  SweepStatus::SwapSegments(lower, upper);
  lower->segment->node = lower;
  upper->segment->node = upper;
  CheckNeighbours(mStatus.Previous(lower), lower, p, depth + 1);
  CheckNeighbours(upper, mStatus.Next(upper), p, depth + 1);
}

// Where one edge of a contour hands over to the next and nothing else meets: when the
// ending edge's neighbours in the status pass strictly below and above the vertex, a
// search would find the ending edge alone there and put the next edge back between the
// same two neighbours, so the next edge takes its place as it is. The pair and the
// neighbours are tested as at any other event, in the same order. (Inlined into the
// run's loop: most events are hand-overs, and a call's own cost, with the full search's
// around it, was a large part of theirs.)
[[gnu::always_inline]] inline bool SweepRun::HandOverInPlace(const PointKey& at, const SweepEvent& event) {
  if (event.starting.size() != 1 || event.ending.size() != 1 || !event.crossing.empty()) return false;
  SweepSegment* const ending = event.ending.front();
  SweepSegment* const starting = event.starting.front();
  SweepStatus::Node* const node = ending->node;
  if (node == nullptr || std::abs(static_cast<int64_t>(ending->sequence) - starting->sequence) != 1) return false;
  const Place p{at.x, at.y};
  SweepStatus::Node* const lower = mStatus.Previous(node);
  SweepStatus::Node* const upper = mStatus.Next(node);
  if (lower != nullptr && SideOf(*lower->segment, p) <= 0) return false;
  if (upper != nullptr && SideOf(*upper->segment, p) >= 0) return false;
  SweepSegment* const lowerNeighbour = lower != nullptr ? lower->segment : nullptr;
  SweepSegment* const upperNeighbour = upper != nullptr ? upper->segment : nullptr;
  mEngine.ChargeWork(1);
  ending->node = nullptr;
  // Two edges that turn at the vertex they share meet there only, which is no meeting
  // any handler links: the pair is charged as if handed on, and let go. (One running
  // back along the other, or a zero-length edge left out between them, is handed on.)
  const bool shareVertex = ending->OwnEnd() == starting->OwnStart() || starting->OwnEnd() == ending->OwnStart();
  if (shareVertex && Orient2D(ending->leftPlace, p, starting->rightPlace) != 0) {
    mEngine.ChargeWork(4);
  } else {
    Candidate(starting, ending);
  }
  node->segment = starting;
  starting->node = node;
  CheckNeighbours(lower, node, p, 0);
  // The first check may have moved segments; the place after the node is asked anew.
  CheckNeighbours(node, mStatus.Next(node), p, 0);
  // (The next edge starts at p, which the sides asked above put off both neighbours'
  // lines, exactly: nothing along either neighbour lies on the next edge's side of it,
  // and their bundles end at its node, unless a crossing the checks found behind p
  // moved segments.)
  if (mNearHandler != nullptr)
    OfferNearMisses(at, event, lowerNeighbour, upperNeighbour, node->segment == starting ? node : nullptr);
  return true;
}

// Where two neighbours in the status cross and nothing else meets: when both pass
// through the crossing point and on past it, and their other neighbours pass strictly
// below and above it, a search would find the two alone and put them back between the
// same neighbours in the order they leave the point, so they are put in that order in
// their own places. The pair and the new neighbours are tested as at any other event.
bool SweepRun::CrossInPlace(const PointKey& at, const Crossing& crossing) {
  SweepStatus::Node* lowerNode = crossing.a->node;
  SweepStatus::Node* upperNode = crossing.b->node;
  if (lowerNode == nullptr || upperNode == nullptr) return false;
  if (mStatus.Next(lowerNode) != upperNode) std::swap(lowerNode, upperNode);
  if (mStatus.Next(lowerNode) != upperNode) return false;
  const Place p{at.x, at.y};
  SweepSegment* const low = lowerNode->segment;
  SweepSegment* const high = upperNode->segment;
  for (const SweepSegment* s : {low, high})
    if (SideOf(*s, p) != 0 || !LexicographicallyAfter(s->rightPlace.x, s->rightPlace.y, p.x, p.y)) return false;
  SweepStatus::Node* const lower = mStatus.Previous(lowerNode);
  SweepStatus::Node* const upper = mStatus.Next(upperNode);
  if (lower != nullptr && SideOf(*lower->segment, p) <= 0) return false;
  if (upper != nullptr && SideOf(*upper->segment, p) >= 0) return false;
  // (A crossing is scheduled only for neighbours that cross properly.)
  Candidate(low, high, true);
  mEngine.ChargeWork(2);
  if (LeavesBelow(p, *high, *low)) {
    SweepStatus::SwapSegments(lowerNode, upperNode);
    high->node = lowerNode;
    low->node = upperNode;
  }
  CheckNeighbours(lower, lowerNode, p, 0);
  // The first check may have moved segments; the place after the upper node is asked anew.
  CheckNeighbours(upperNode, mStatus.Next(upperNode), p, 0);
  return true;
}

void SweepRun::CrossBeforeRightEnd(const PointKey& at, const Crossing& crossing) {
  SweepStatus::Node* const lower = crossing.a->node;
  SweepStatus::Node* const upper = crossing.b->node;
  if (lower == nullptr || upper == nullptr) return;
  Candidate(crossing.a, crossing.b, true);
  // Parted by a segment started since, the two are put in order when they meet again.
  if (mStatus.Next(lower) != upper) return;
  mEngine.ChargeWork(2);
  SweepStatus::SwapSegments(lower, upper);
  lower->segment->node = lower;
  upper->segment->node = upper;
  const Place p{at.x, at.y};
  CheckNeighbours(mStatus.Previous(lower), lower, p, 0);
  CheckNeighbours(upper, mStatus.Next(upper), p, 0);
}

void SweepRun::Process(const PointKey& at, const SweepEvent& event) {
  const Place p{at.x, at.y};
  // The segments through p in their order along the sweep line, then any that rounding
  // kept the search from (the ones ending here and the crossings scheduled here).
  std::vector<SweepSegment*>& through = mThrough;
  through.clear();
  SweepStatus::Node* below = Locate(p, through);
  bool missed = false;
  for (const std::vector<SweepSegment*>* known : {&event.ending, &event.crossing}) {
    for (SweepSegment* s : *known) {
      if (s->node == nullptr) continue;
      StatusErase(s);
      through.push_back(s);
      missed = true;
    }
  }
  if (missed) below = Locate(p, through);

  // As the segments meet here: the new ones with those passing through, then those
  // passing through among themselves, then the new ones among themselves. A later test
  // of a pair overrides an earlier link, so overlaps tested last win over touches.
  for (SweepSegment* s : event.starting)
    for (SweepSegment* t : through) Candidate(s, t);
  for (size_t i = 0; i < through.size(); ++i)
    for (size_t j = i + 1; j < through.size(); ++j) Candidate(through[i], through[j]);
  for (size_t i = 0; i < event.starting.size(); ++i)
    for (size_t j = i + 1; j < event.starting.size(); ++j) Candidate(event.starting[i], event.starting[j]);

  // The neighbours of p's place before anything goes back: their segments, and those
  // starting just ahead, are where near misses of the new segments are looked for.
  SweepSegment* const lowerNeighbour = below != nullptr ? below->segment : nullptr;
  SweepStatus::Node* const aboveNode = below != nullptr ? mStatus.Next(below) : mStatus.First();
  SweepSegment* const upperNeighbour = aboveNode != nullptr ? aboveNode->segment : nullptr;

  // The survivors and the new segments go back in the order of their directions from p.
  std::vector<SweepSegment*>& back = mBack;
  back.clear();
  for (SweepSegment* s : through) {
    if (s->rightPlace.x == p.x && s->rightPlace.y == p.y) continue;
    if (!LexicographicallyAfter(s->rightPlace.x, s->rightPlace.y, p.x, p.y)) continue;
    back.push_back(s);
  }
  back.insert(back.end(), event.starting.begin(), event.starting.end());
  // (Most events put one segment back.)
  if (back.size() > 1) {
    std::sort(back.begin(), back.end(),
              [&p](const SweepSegment* a, const SweepSegment* b) { return LeavesBelow(p, *a, *b); });
  }
  mEngine.ChargeWork(back.size());
  SweepStatus::Node* after = below;
  for (SweepSegment* s : back) after = s->node = mStatus.InsertAfter(after, s);
  if (back.empty()) {
    CheckNeighbours(below, below != nullptr ? mStatus.Next(below) : mStatus.First(), p, 0);
  } else {
    SweepStatus::Node* first = back.front()->node;
    SweepStatus::Node* last = back.back()->node;
    CheckNeighbours(mStatus.Previous(first), first, p, 0);
    // The first check may have moved segments; the last one's place is asked anew.
    CheckNeighbours(last, mStatus.Next(last), p, 0);
  }
  if (mNearHandler != nullptr && !event.starting.empty()) {
    // The segments through p pass within rounding of the new segments' start: the
    // nearest near misses of all, and no neighbour's bundle holds them.
    for (SweepSegment* s : event.starting)
      for (SweepSegment* t : through) OfferBundleMember(s, t);
    OfferNearMisses(at, event, lowerNeighbour, upperNeighbour);
  }
}

// The segments lying along a neighbour (on its line, overlapping it) form its bundle:
// visit sees the neighbour, then those along it below, then those along it above.
// (Inlined: most bundles are the neighbour alone, and a call's own cost was most of
// theirs.)
template <typename Visit>
[[gnu::always_inline]] inline void SweepRun::ForEachInBundle(SweepSegment* neighbour, const Visit& visit,
                                                             const SweepStatus::Node* offLine) const {
  if (neighbour == nullptr) return;
  visit(neighbour);
  const SweepStatus::Node* const node = neighbour->node;
  if (node == nullptr) return;
  const Place from = neighbour->leftPlace, to = neighbour->rightPlace;
  auto alongside = [&](const SweepStatus::Node* n) {
    if (n == nullptr || n == offLine) return false;
    const Place& left = n->segment->leftPlace;
    return !SurelyOffLine(from.x, from.y, to.x, to.y, left.x, left.y) && Orient2D(from, to, left) == 0 &&
           Orient2D(from, to, n->segment->rightPlace) == 0;
  };
  for (SweepStatus::Node* n = mStatus.Previous(node); alongside(n); n = mStatus.Previous(n)) visit(n->segment);
  for (SweepStatus::Node* n = mStatus.Next(node); alongside(n); n = mStatus.Next(n)) visit(n->segment);
}

// A segment near the event (a member of a neighbour's bundle, or one through the event's
// place), offered with a segment starting there.
[[gnu::always_inline]] inline void SweepRun::OfferBundleMember(SweepSegment* s, SweepSegment* member) {
  if (member->source == s->source) return;  // the neighbours' bundles may be of any source
  mEngine.ChargeWork(1);
  // Most neighbours lie far from the new segment across the sweep line.
  if (BoxesApart(*s, *member, mNearDistance)) return;
  (*mNearHandler)(s, member);
}

// Near misses of the segments starting at p: the bundles of the neighbours of p's place
// and the segments that start within the near distance ahead in x. (A neighbour whose box
// lies clearly farther than the near distance from the segment's is not offered.)
void SweepRun::OfferNearMisses(const PointKey& p, const SweepEvent& event, SweepSegment* lower, SweepSegment* upper,
                               const SweepStatus::Node* handedOver) {
  // The starts ahead within the near distance in x follow the current event in the
  // sorted list; when they are few they are looked at one by one, else through the
  // index. (Only the starts that could be scanned are searched for the window's end.)
  // (The list's size and the ends' count are read once: the walks below run at every
  // event.)
  const size_t startCount = mStartsAhead.size();
  const size_t endsPassed = mNextEnd;
  size_t firstAhead = mNextStartAhead;
  while (firstAhead < startCount && mStartsAhead[firstAhead].end < endsPassed) ++firstAhead;
  mNextStartAhead = firstAhead;
  const auto windowStart = mStartsAhead.begin() + static_cast<std::ptrdiff_t>(firstAhead);
  const size_t scannableEnd = std::min(startCount, firstAhead + kScannedWindow + 1);
  const auto scannable = mStartsAhead.begin() + static_cast<std::ptrdiff_t>(scannableEnd);
  const double reachX = p.x + mNearDistance;
  auto windowEnd = scannable;
  if (mStartsInOrderOfX && reachX >= mWindowReachX) {
    // The events come in the order of x as the starts do: the window's end only moves
    // on, from where the last event's window ended.
    size_t end = std::max(mWindowEnd, firstAhead);
    while (end < scannableEnd && !(reachX < mStartsAhead[end].x)) ++end;
    mWindowEnd = end;
    mWindowReachX = reachX;
    windowEnd = mStartsAhead.begin() + static_cast<std::ptrdiff_t>(end);
  } else {
    windowEnd = std::upper_bound(windowStart, scannable, reachX, [](double x, const StartAhead& e) { return x < e.x; });
  }
  const bool scan = windowEnd - windowStart <= static_cast<std::ptrdiff_t>(kScannedWindow);
  if (!scan && mStarts.empty()) BuildStartIndexes();
  // (Most windows are empty: then there is nothing to look at, nor to charge, and the
  // starts ahead are not offered at all.)
  const bool noneAhead = scan && windowStart == windowEnd;
  const StartWindow window{firstAhead, static_cast<size_t>(windowEnd - mStartsAhead.begin()), scan};
  if (event.starting.size() == 1) {
    // (Most events start one segment: its neighbours' bundles are offered as they are
    // walked, without being gathered first.)
    SweepSegment* const s = event.starting.front();
    ForEachInBundle(
        lower, [&](SweepSegment* member) { OfferBundleMember(s, member); }, handedOver);
    ForEachInBundle(
        upper, [&](SweepSegment* member) { OfferBundleMember(s, member); }, handedOver);
    if (!noneAhead) OfferStartsAhead(p, s, window);
    return;
  }
  // The neighbours' bundles are the same for every segment starting here.
  std::vector<SweepSegment*>& bundles = mBundles;
  bundles.clear();
  auto gather = [&](SweepSegment* member) { bundles.push_back(member); };
  ForEachInBundle(lower, gather, handedOver);
  ForEachInBundle(upper, gather, handedOver);
  for (SweepSegment* s : event.starting) {
    for (SweepSegment* member : bundles) OfferBundleMember(s, member);
    if (!noneAhead) OfferStartsAhead(p, s, window);
  }
}

// A candidate whose extent in y stays farther than the near distance from the
// segment's has no end near the segment, nor the segment an end near it: of the
// segments starting ahead within the near distance in x, only those starting near
// the segment's extent in y are asked (the others would answer no). (Out of the event's
// walk, which most events end without: the index's query made it save and restore
// more registers at every event.)
[[gnu::noinline]] void SweepRun::OfferStartsAhead(const PointKey& p, SweepSegment* s, const StartWindow& window) {
  std::vector<SweepSegment*>& candidates = mCandidates;
  const auto windowStart = mStartsAhead.begin() + static_cast<std::ptrdiff_t>(window.first);
  const auto windowEnd = mStartsAhead.begin() + static_cast<std::ptrdiff_t>(window.end);
  const bool scan = window.scan;
  const double sLow = std::min(s->leftPlace.y, s->rightPlace.y) - mNearDistance;
  const double sHigh = std::max(s->leftPlace.y, s->rightPlace.y) + mNearDistance;
  const int32_t source = s->source;
  candidates.clear();
  // (Every start looked at is charged, those let go as well: a crowd of starts at one
  // x, none of them near, would otherwise be searched for free at every event.)
  if (scan) mEngine.ChargeWork(static_cast<size_t>(windowEnd - windowStart) / kScannedPerUnit);
  for (auto e = windowStart; scan && e != windowEnd; ++e) {
    if (AnyOf(e->high<sLow, e->low> sHigh, e->source == source)) continue;
    candidates.push_back(e->segment);
  }
  for (const auto& [otherSource, index] : mStarts) {
    if (scan) break;
    if (otherSource == source) continue;
    index.Query(p.x, sLow, p.x + mNearDistance, sHigh, [&](uint32_t i) {
      mEngine.ChargeWork(1);
      const EndPoint& e = mEnds[i];
      if (!(p < e.at)) return;  // processed already, or this very event
      if (mSharedStarts && e.segment->source == source) return;
      candidates.push_back(e.segment);
    });
  }
  for (SweepSegment* c : candidates) {
    mEngine.ChargeWork(1);
    (*mNearHandler)(s, c);
  }
}

// One index per source: near misses are only ever between different sources. Many
// sources (a weld of many paths) share one index, asked with the source filtered.
void SweepRun::BuildStartIndexes() {
  std::vector<int32_t> sources;
  for (const EndPoint& e : mEnds) {
    if (!e.starting) continue;
    const int32_t source = e.segment->source;
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
    if (sources.size() > kMostSourceIndexes) break;
  }
  mSharedStarts = sources.size() > kMostSourceIndexes;
  std::vector<std::pair<int32_t, std::vector<BoxIndex::Box>>> bySource;
  if (mSharedStarts) bySource.emplace_back(kAllSources, std::vector<BoxIndex::Box>{}).second.reserve(mEnds.size() / 2);
  for (size_t i = 0; i < mEnds.size(); ++i) {
    const EndPoint& e = mEnds[i];
    if (!e.starting) continue;
    const int32_t source = mSharedStarts ? kAllSources : e.segment->source;
    auto group = std::find_if(bySource.begin(), bySource.end(), [&](const auto& g) { return g.first == source; });
    if (group == bySource.end()) group = bySource.insert(bySource.end(), {source, {}});
    // At the segment's left x, spanning its extent in y.
    const double low = std::min(e.segment->leftPlace.y, e.segment->rightPlace.y);
    const double high = std::max(e.segment->leftPlace.y, e.segment->rightPlace.y);
    group->second.push_back({e.at.x, low, e.at.x, high, static_cast<uint32_t>(i)});
  }
  for (auto& [source, boxes] : bySource) {
    mStarts.emplace_back(source, BoxIndex{});
    mStarts.back().second.Build(std::move(boxes));
  }
}

void SweepRun::RunWith(const PairCall& handler, const PairCall* nearHandler, double nearDistance) {
  mHandler = &handler;
  mNearHandler = nearHandler;
  mNearDistance = nearDistance;
  // The ends are listed here, not as segments are built: a caller that only pairs a few
  // segments by their boxes never runs the sweep.
  // Ends at one place keep the order they were made in (by segment, start first). (They
  // are dealt into their order straight from the segments.)
  auto produce = [&](auto&& sink) {
    for (std::pmr::vector<SweepSegment>& block : mSegmentBlocks) {
      for (SweepSegment& segment : block) {
        sink(EndPoint{{segment.leftPlace.x, segment.leftPlace.y}, &segment, segment.sequence, true});
        sink(EndPoint{{segment.rightPlace.x, segment.rightPlace.y}, &segment, segment.sequence, false});
      }
    }
  };
  DealTotallyByX(
      mEnds, 2 * mSegmentCount, produce,
      [](const EndPoint& e) {
        return Place{e.at.x, e.at.y};
      },
      [](const EndPoint& a, const EndPoint& b) {
        if (a.at < b.at) return true;
        if (b.at < a.at) return false;
        if (a.sequence != b.sequence) return a.sequence < b.sequence;
        return a.starting && !b.starting;
      },
      2);
  mNextEnd = 0;
  mStartsAhead.clear();
  mNextStartAhead = 0;
  mWindowEnd = 0;
  mWindowReachX = -HUGE_VAL;
  mStartsInOrderOfX = std::isfinite(nearDistance);
  // (The ends are read through locals below: the lists they are copied into could, as
  // far as the compiler knows, be the ends' own, which it would then load anew per end.)
  const EndPoint* const ends = mEnds.data();
  const size_t endCount = mEnds.size();
  if (mNearHandler != nullptr) {
    mStartsAhead.reserve(mSegmentCount);
    // (As in the deal: x less itself is 0 when finite, and a sum keeps a NaN.)
    double notFinite = 0;
    for (size_t i = 0; i < endCount; ++i) {
      const EndPoint& e = ends[i];
      if (!e.starting) continue;
      notFinite += e.at.x - e.at.x;
      const SweepSegment& s = *e.segment;
      mStartsAhead.push_back({e.at.x, std::min(s.leftPlace.y, s.rightPlace.y), std::max(s.leftPlace.y, s.rightPlace.y),
                              s.source, static_cast<uint32_t>(i), e.segment});
    }
    mStartsInOrderOfX = mStartsInOrderOfX && notFinite == 0;
  }
  for (;;) {
    const bool haveEnd = mNextEnd < endCount;
    // (Crossings are scheduled only while an event is processed.)
    const bool haveCrossing = !mCrossings.empty();
    if (!haveEnd && !haveCrossing) break;
    // (A crossing kept at a right end goes before that end.)
    const bool crossingFirst =
        !haveEnd || (haveCrossing && (mCrossings.top().at < ends[mNextEnd].at ||
                                      (mCrossings.top().atRightEnd && !(ends[mNextEnd].at < mCrossings.top().at))));
    const PointKey at = crossingFirst ? mCrossings.top().at : ends[mNextEnd].at;
    mEvent.starting.clear();
    mEvent.ending.clear();
    mEvent.crossing.clear();
    if (crossingFirst && mCrossings.top().atRightEnd) {
      const Crossing crossing = mCrossings.top();
      mCrossings.pop();
      CrossBeforeRightEnd(at, crossing);
      continue;
    }
    if (crossingFirst) {
      // (A crossing where no end lies is mostly the event's only one: it is taken from
      // the queue and tried in place before any list is filled.)
      const Crossing crossing = mCrossings.top();
      mCrossings.pop();
      if ((mCrossings.empty() || at < mCrossings.top().at) && CrossInPlace(at, crossing)) continue;
      mEvent.crossing.push_back(crossing.a);
      mEvent.crossing.push_back(crossing.b);
    }
    size_t next = mNextEnd;
    for (; next < endCount && !(at < ends[next].at); ++next)
      (ends[next].starting ? mEvent.starting : mEvent.ending).push_back(ends[next].segment);
    mNextEnd = next;
    while (haveCrossing && !mCrossings.empty() && !(at < mCrossings.top().at)) {
      mEvent.crossing.push_back(mCrossings.top().a);
      mEvent.crossing.push_back(mCrossings.top().b);
      mCrossings.pop();
    }
    if (!HandOverInPlace(at, mEvent)) Process(at, mEvent);
  }
  mHandler = nullptr;
  mNearHandler = nullptr;
}
