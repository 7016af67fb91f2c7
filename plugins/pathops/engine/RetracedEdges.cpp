// Contours that run over their own edges again: the passes over one edge cancel in pairs,
// as they do in the even-odd region each operand stands for.
#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "LoopRings.h"
#include "PathBooleanEngine.h"
#include "SelfCrossingResolver.h"

// The state SplitRetracedIntoLoops's phases share: the rings, which passes cancel, and
// how the half-edges left join at the places.
class SelfCrossingResolver::RetracedPassSplit {
 public:
  RetracedPassSplit(SelfCrossingResolver& resolver, const std::vector<RingEntry>& ring, const RingPlaces& places,
                    const std::vector<size_t>& next, const std::vector<size_t>& previous,
                    const std::vector<size_t>& ringOf, const std::vector<ClipVertex*>& contours,
                    const std::function<ClipVertex*(const RingEntry&)>& contactVertex)
      : mResolver(resolver),
        mEngine(resolver.mEngine),
        mRing(ring),
        mPlaces(places),
        mPlaceOf(places.placeOf),
        mNext(next),
        mPrevious(previous),
        mRingOf(ringOf),
        mContours(contours),
        mContactVertex(contactVertex),
        mN(ring.size()) {}
  void GroupContoursBySource();
  bool CancelRetracedPasses();
  bool JoinHalfEdges();
  void NoteSplitSources();
  ClipVertex* LayLoops();

 private:
  static constexpr size_t kNone = ~size_t{0};
  bool Shared(size_t i) const { return mPlaces.Shared(i); }
  bool IsContact(size_t i) const { return mRing[i].vertex == nullptr || mRing[i].vertex->contourId < 0; }
  bool MayRunAgain(size_t i) const;
  bool RunAgain(size_t i) const;
  bool Alive(size_t half) const { return !mCancelled[half / 2]; }
  const Place& FarEnd(size_t half) const { return mRing[half % 2 == 0 ? mNext[half / 2] : half / 2].at; }
  void Join(size_t a, size_t b) { mJoinedTo[a] = b, mJoinedTo[b] = a; }
  void JoinAtPlace(const std::vector<size_t>& passing);
  // The half-edge a loop goes on with where it passes a place without changing passes.
  size_t PassOn(size_t half) const { return half % 2 == 0 ? 2 * mNext[half / 2] : 2 * mPrevious[half / 2] + 1; }
  void WalkLoop(size_t start);
  void Append(ClipVertex* c) {
    (mTail == nullptr ? mHead : mTail->nextContour) = c;
    mTail = c;
  }
  void ReleaseOld();

  SelfCrossingResolver& mResolver;
  PathBooleanEngine& mEngine;
  const std::vector<RingEntry>& mRing;
  const RingPlaces& mPlaces;
  const std::vector<size_t>& mPlaceOf;
  const std::vector<size_t>& mNext;
  const std::vector<size_t>& mPrevious;
  const std::vector<size_t>& mRingOf;
  const std::vector<ClipVertex*>& mContours;
  const std::function<ClipVertex*(const RingEntry&)>& mContactVertex;
  const size_t mN;
  std::vector<size_t> mGroupOf;
  std::vector<bool> mCancelled;
  // Whether a contour runs over an edge of its own again, or passes cross where they are
  // joined anew: then the loops meet at crossings computed exactly, and the operand counts
  // as split (the weld of many unites it exact). (Contours that only share edges and
  // touch are met as touching ones.)
  bool mCrossesOrRetraces = false;
  // Half-edges: 2i is edge i's end at position i, 2i + 1 its end at position next[i].
  std::vector<size_t> mJoinedTo;
  std::vector<bool> mTouched;
  std::vector<Pass> mAround;
  std::vector<size_t> mHalves;
  JoinScratch mScratch;
  bool mOrientExactly = false;
  bool mUnpaired = false;
  std::vector<bool> mWalked, mUsed;
  ClipVertex* mHead = nullptr;
  ClipVertex* mTail = nullptr;
  std::vector<ClipVertex*> mOld;
  std::vector<ClipVertex*> mCopies;
};

// Edge i runs from position i to next[i]. Edges of one source between the same two
// places (the contacts put a vertex wherever edges overlap, so overlapping edges share
// both ends) are one edge that the source's contours run over several times: an even
// number of passes over it bounds nothing, an odd number bounds as one pass does. That
// holds whether one contour runs over the edge again or two contours share it (two
// squares side by side, a square traced twice as two subpaths, a hole along its
// outline's side): the even-odd region does not tell which contour a pass belongs to.
// Contours are told apart by their sources' first contours, so that passes of
// different sources (welded inputs) never cancel.
void SelfCrossingResolver::RetracedPassSplit::GroupContoursBySource() {
  mGroupOf.resize(mContours.size());
  std::unordered_map<int32_t, size_t> firstOfSource;
  for (size_t k = 0; k < mContours.size(); ++k)
    mGroupOf[k] = firstOfSource.try_emplace(mEngine.RecordOf(mContours[k]).source, k).first->second;
}

// An edge can be run over again only where both its ends are passed twice, or at the
// tip of a spike that goes out and comes back along it. A contour turns back only at
// its own vertices: a spike whose tip was put in at a contact is the rounding of that
// contact, a unit in the last place off, and is left to the ordinary pairing.
[[gnu::always_inline]] inline bool SelfCrossingResolver::RetracedPassSplit::MayRunAgain(size_t i) const {
  const size_t a = mPlaceOf[i], b = mPlaceOf[mNext[i]];
  const bool spikeFromStart = mPlaceOf[mPrevious[i]] == b, spikeFromEnd = mPlaceOf[mNext[mNext[i]]] == a;
  if ((spikeFromStart && IsContact(i)) || (spikeFromEnd && IsContact(mNext[i]))) return false;
  return (Shared(i) && Shared(mNext[i])) || spikeFromStart || spikeFromEnd;
}

// Whether another such edge of the source joins the same two places: one of its ends
// is a position at edge i's start.
[[gnu::always_inline]] inline bool SelfCrossingResolver::RetracedPassSplit::RunAgain(size_t i) const {
  const size_t b = mPlaceOf[mNext[i]];
  size_t at = i;
  do {
    for (const size_t j : {at, mPrevious[at]}) {
      const size_t far = j == at ? mNext[j] : j;
      if (j != i && mPlaceOf[far] == b && mGroupOf[mRingOf[j]] == mGroupOf[mRingOf[i]] && MayRunAgain(j)) return true;
    }
    at = mPlaces.samePlaceNext[at];
  } while (at != RingPlaces::kAlone && at != i);
  return false;
}

// Answers whether any pass cancelled.
bool SelfCrossingResolver::RetracedPassSplit::CancelRetracedPasses() {
  std::vector<std::pair<std::array<size_t, 3>, size_t>> byEnds;
  for (size_t i = 0; i < mN; ++i) {
    if (!MayRunAgain(i) || !RunAgain(i)) continue;
    const size_t a = mPlaceOf[i], b = mPlaceOf[mNext[i]];
    byEnds.push_back({{mGroupOf[mRingOf[i]], std::min(a, b), std::max(a, b)}, i});
  }
  std::sort(byEnds.begin(), byEnds.end());
  mCancelled.assign(mN, false);
  bool retraced = false;
  for (size_t k = 0; k < byEnds.size();) {
    size_t end = k + 1;
    while (end < byEnds.size() && byEnds[end].first == byEnds[k].first) ++end;
    // The first pass stays when the count is odd.
    for (size_t j = k + (end - k) % 2; j < end; ++j) mCancelled[byEnds[j].second] = retraced = true;
    for (size_t j = k; j + 1 < end && !mCrossesOrRetraces; ++j)
      for (size_t m = j + 1; m < end && !mCrossesOrRetraces; ++m)
        mCrossesOrRetraces = mRingOf[byEnds[j].second] == mRingOf[byEnds[m].second];
    k = end;
  }
  return retraced;
}

// At each place every half-edge left is joined to another, so that no two joined pairs
// cross there: at a place where nothing cancelled, as the passes join elsewhere
// (keeping the contour's own pairing where that crosses nothing); elsewhere to its
// neighbour in the order around the place. Answers false where a half-edge is left
// unjoined.
bool SelfCrossingResolver::RetracedPassSplit::JoinHalfEdges() {
  mJoinedTo.assign(2 * mN, kNone);
  mTouched.assign(mContours.size(), false);
  for (size_t i = 0; i < mN; ++i) {
    if (!Shared(i) && Alive(2 * i) && Alive(2 * mPrevious[i] + 1)) Join(2 * i, 2 * mPrevious[i] + 1);
    if (Shared(i) || mCancelled[i]) mTouched[mRingOf[i]] = true;
  }
  mOrientExactly = RingsOrientExactly(mRing);
  mPlaces.ForEach([&](const std::vector<size_t>& passing) { JoinAtPlace(passing); });
  for (size_t half = 0; half < 2 * mN && !mUnpaired; ++half) mUnpaired = Alive(half) && mJoinedTo[half] == kNone;
  // Passes that cancel always leave an even number at every place; should rounding have
  // left the contacts incomplete, the contours take the ordinary pairing instead.
  return !mUnpaired;
}

[[gnu::always_inline]] inline void SelfCrossingResolver::RetracedPassSplit::JoinAtPlace(
    const std::vector<size_t>& passing) {
  mEngine.ChargeWork(passing.size());
  const Place& origin = mRing[passing.front()].at;
  mHalves.clear();
  for (size_t at : passing) {
    for (size_t half : {2 * mPrevious[at] + 1, 2 * at})
      if (Alive(half)) mHalves.push_back(half);
  }
  if (mHalves.size() == 2 * passing.size()) {
    mAround.clear();
    for (size_t at : passing) mAround.push_back({&mRing[mPrevious[at]].at, &mRing[mNext[at]].at});
    JoinPasses(origin, mAround, mScratch, mOrientExactly);
    for (size_t p = 0; p < passing.size(); ++p) {
      Join(2 * mPrevious[passing[p]] + 1, 2 * passing[mScratch.leavingFor[p]]);
      mCrossesOrRetraces = mCrossesOrRetraces || mScratch.leavingFor[p] != p;
    }
    return;
  }
  std::stable_sort(mHalves.begin(), mHalves.end(),
                   [&](size_t a, size_t b) { return AngleBefore(origin, FarEnd(a), FarEnd(b)); });
  if (mHalves.size() % 2 != 0) mUnpaired = true;
  for (size_t k = 0; k + 1 < mHalves.size(); k += 2) Join(mHalves[k], mHalves[k + 1]);
}

void SelfCrossingResolver::RetracedPassSplit::NoteSplitSources() {
  if (!mCrossesOrRetraces) return;
  mResolver.mOperandsSplit = true;
  for (size_t k = 0; k < mContours.size(); ++k)
    if (mTouched[k]) mResolver.mSplitSources.insert(mEngine.RecordOf(mContours[k]).source);
}

// The loops: from a half-edge, along its edge to the far end, on through the half-edge
// joined there; the contours nothing touched stay as they were, ahead of them.
ClipVertex* SelfCrossingResolver::RetracedPassSplit::LayLoops() {
  for (size_t k = 0; k < mContours.size(); ++k) {
    if (mTouched[k]) continue;
    mContours[k]->nextContour = nullptr;
    Append(mContours[k]);
  }
  for (size_t k = 0; k < mContours.size(); ++k) {
    if (!mTouched[k]) continue;
    for (ClipVertex* v = mContours[k]; v != nullptr; v = v->next) mOld.push_back(v);
    mContours[k]->nextContour = nullptr;
  }
  mWalked.assign(2 * mN, false);
  mUsed.assign(mN, false);
  for (size_t start = 0; start < 2 * mN; ++start) {
    if (!Alive(start) || mWalked[start] || !mTouched[mRingOf[start / 2]]) continue;
    WalkLoop(start);
  }
  ReleaseOld();
  return mHead;
}

// Each visit of a place takes the vertex of the position it leaves from, or a copy of it
// when another visit took that one already.
void SelfCrossingResolver::RetracedPassSplit::WalkLoop(size_t start) {
  LoopBeingLaid loop;
  size_t arrivedBy = start;
  for (size_t half = start; !mWalked[half]; half = mJoinedTo[half ^ 1]) {
    mWalked[half] = mWalked[half ^ 1] = true;
    const size_t at = half % 2 == 0 ? half / 2 : mNext[half / 2];
    ClipVertex* v = mRing[at].vertex;
    if (v == nullptr) {
      // A contact whose vertex was never put in a chain: made for each visit.
      v = mContactVertex(mRing[at]);
      mCopies.push_back(v);
    } else if (mUsed[at]) {
      v = mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, v->x, v->y, v->alpha, v->curveT,
                            v->inside, 0, v->curveIndex, -static_cast<int32_t>(v->contourNumber));
      mCopies.push_back(v);
    }
    mUsed[at] = true;
    v->visited = 1;  // taken by a loop
    if (loop.last != nullptr && half != PassOn(arrivedBy)) LeaveCurveAtSwitch(*v, loop.last->curveIndex);
    loop.Append(v);
    arrivedBy = half;
  }
  if (loop.first != nullptr && start != PassOn(arrivedBy)) LeaveCurveAtSwitch(*loop.first, loop.last->curveIndex);
  Append(mResolver.CloseLoop(loop, mEngine.RecordOf(mContours[mRingOf[start / 2]]).source));
}

void SelfCrossingResolver::RetracedPassSplit::ReleaseOld() {
  for (ClipVertex* v : mCopies) v->visited = 0;
  for (ClipVertex* v : mOld) {
    if (v->visited != 0) {
      v->visited = 0;
      continue;
    }
    v->prev = v->next = nullptr;
    mEngine.FreeVertex(v);
  }
}

bool SelfCrossingResolver::SplitRetracedIntoLoops(const std::vector<RingEntry>& ring, const RingPlaces& places,
                                                  const std::vector<size_t>& next, const std::vector<size_t>& previous,
                                                  const std::vector<size_t>& ringOf,
                                                  const std::vector<ClipVertex*>& contours,
                                                  const std::function<ClipVertex*(const RingEntry&)>& contactVertex,
                                                  ClipVertex*& loops) {
  RetracedPassSplit split(*this, ring, places, next, previous, ringOf, contours, contactVertex);
  split.GroupContoursBySource();
  if (!split.CancelRetracedPasses() || !split.JoinHalfEdges()) return false;
  split.NoteSplitSources();
  loops = split.LayLoops();
  return true;
}
