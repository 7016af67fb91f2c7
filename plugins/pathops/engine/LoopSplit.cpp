// Contours that cross or touch themselves or each other, split into simple loops. A vertex
// goes in at each contact on every pass; at each point where passes meet, every arriving
// pass is joined to a leaving one so that no two joined pairs cross (keeping the contour's
// own pairing when it crosses nothing). The loops that result touch at those points but
// never cross, and together they wind around every point as the contour did: a point lies
// inside an odd number of them exactly when the contour's even-odd rule fills it.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ExactPredicates.h"
#include "LoopRings.h"
#include "PathBooleanEngine.h"
#include "PlaceOrder.h"
#include "SegmentGeometry.h"
#include "SelfCrossingContacts.h"
#include "VertexChain.h"

using self_crossings::Contact;
using self_crossings::SamePlace;

namespace {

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

}  // namespace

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
