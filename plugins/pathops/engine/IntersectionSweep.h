// The intersection sweep's records and its run, for the engine and its tests. The sweep
// moves over increasing x (then y); its status holds the active segments in their order
// along the sweep line (SweepStatus.h). Each segment pair that may meet is handed to the
// run's pair handler once; the handler decides (exactly) whether and where they meet.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <queue>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "BoxIndex.h"
#include "PathEngineRecords.h"
#include "PlaceOrder.h"
#include "SegmentGeometry.h"
#include "SweepStatus.h"

class PathBooleanEngine;

// One edge of a contour chain during the sweep.
// (Kept small: a large weld holds one for every edge of its input.)
struct SweepSegment {
  static constexpr int32_t kNoPartner = INT32_MIN;  // no segment's sequence
  ClipVertex* left = nullptr;                       // end with the smaller x (at equal x the smaller y)
  ClipVertex* right = nullptr;                      // the other end
  // The places of the two ends, so that the status is walked without reading a vertex.
  Place leftPlace{}, rightPlace{};
  // The largest magnitude of the four coordinates (the bound of SideOf).
  double endsMagnitude = 0;
  bool reversed = false;  // the chain runs from the right vertex to the left one
  int8_t sideAsked = 0;   // SideOf at the point the run's locating asked about last
  int32_t sequence = 0;   // running number in the order of building; contours apart by 2
  int32_t source = 0;     // the source of its contour (near misses are between sources only)
  uint32_t askedAt = 0;   // the number of that locating (0: never asked)
  // The sequences of the last segments a crossing ahead was scheduled with, this one
  // below and this one above (kNoPartner: none yet).
  int32_t scheduledAbove = kNoPartner;
  int32_t scheduledBelow = kNoPartner;
  SweepStatus::Node* node = nullptr;  // place in the status while active

  ClipVertex* OwnStart() const { return reversed ? right : left; }
  ClipVertex* OwnEnd() const { return reversed ? left : right; }
};

// IntersectSegments on the two segments' own starts and ends.
void IntersectSweepSegments(const SweepSegment& s1, const SweepSegment& s2, IntersectionPair& pair);

// One sweep over the segments added to it. The handler sees every pair of segments that
// touch, cross or overlap (and some that do not) at each event point they share, the
// one built first as s1; but for two edges that share a vertex and turn there (they meet
// at that vertex only), which it may not see.
class SweepRun {
 public:
  explicit SweepRun(PathBooleanEngine& engine);

  // Segments of the edges of path's contours whose boxes meet other's box grown by
  // `margin` (all of them when other is null), numbered from `sequence`; returns the
  // next free number. Edges of zero length make no segment. With `within`, only edges
  // whose boxes meet one of its boxes make segments; the others keep their numbers, so
  // that segments numbered one apart are still neighbours in their contour.
  int32_t BuildSweepEvents(ClipVertex* path, ClipVertex* other, int32_t sequence, double margin,
                           const BoxIndex* within = nullptr);
  // With a near handler, each segment starting at an event is also offered with the
  // segments of other sources near its place (those passing through it within rounding,
  // the status neighbours' bundles and those starting within nearDistance ahead in x),
  // for snapping; never with one whose box lies clearly farther than nearDistance from
  // its own. The handlers are callables taking (SweepSegment* s1, SweepSegment* s2). A
  // pair handler may take a third argument, `bool crossProperly`: true when the sweep
  // has found already that each of the two crosses the other's line strictly between
  // its ends (as a crossing it scheduled does), so that the handler need not ask the
  // orientations again.
  template <typename Handler, typename NearHandler = Handler>
  void Run(const Handler& handler, const NearHandler* nearHandler = nullptr, double nearDistance = 0) {
    const PairCall call = PairCall::Of(handler);
    if (nearHandler == nullptr) return RunWith(call, nullptr, nearDistance);
    const PairCall nearCall = PairCall::Of(*nearHandler);
    RunWith(call, &nearCall, nearDistance);
  }

  size_t SegmentCount() const { return mSegmentCount; }
  // Every segment, in the order of building.
  std::vector<SweepSegment*> AllSegments();
  // The same, each handed to visit in place (no list made).
  template <typename Visit>
  void ForEachSegment(Visit&& visit) {
    for (std::pmr::vector<SweepSegment>& block : mSegmentBlocks)
      for (SweepSegment& segment : block) visit(segment);
  }
  SweepStatus& Status() { return mStatus; }
  // The segment's place is freed; answers the place after it (null at the end).
  SweepStatus::Node* StatusErase(SweepSegment* segment);

 private:
  // A handler as the run calls it: through one plain function pointer, with the
  // handler's own call inlined behind it (a std::function would add its checks and a
  // second indirection to every pair the sweep meets).
  struct PairCall {
    const void* handler;
    void (*call)(const void* handler, SweepSegment* s1, SweepSegment* s2, bool crossProperly);

    void operator()(SweepSegment* s1, SweepSegment* s2, bool crossProperly = false) const {
      call(handler, s1, s2, crossProperly);
    }
    template <typename Handler>
    static PairCall Of(const Handler& handler) {
      return {&handler, [](const void* h, SweepSegment* s1, SweepSegment* s2, bool crossProperly) {
                const Handler& own = *static_cast<const Handler*>(h);
                if constexpr (std::is_invocable_v<const Handler&, SweepSegment*, SweepSegment*, bool>) {
                  own(s1, s2, crossProperly);
                } else {
                  own(s1, s2);
                }
              }};
    }
  };

  struct PointKey {
    double x;
    double y;
    bool operator<(const PointKey& o) const { return x < o.x || (x == o.x && y < o.y); }
  };
  // The segments that start, end or were scheduled to cross at one event point.
  struct SweepEvent {
    std::vector<SweepSegment*> starting;
    std::vector<SweepSegment*> ending;
    std::vector<SweepSegment*> crossing;  // pairs whose crossing was scheduled here
  };
  // An end of a segment, known before the sweep starts.
  struct EndPoint {
    PointKey at;
    SweepSegment* segment;
    int32_t sequence;  // the segment's, so that sorting the ends reads no segment
    bool starting;
  };
  // A segment's start as the near-miss search looks at it, in the order of the ends,
  // so that the starts ahead of an event are read side by side.
  struct StartAhead {
    double x, low, high;  // the start's x and the segment's extent in y
    int32_t source;
    uint32_t end;  // index into mEnds
    SweepSegment* segment;
  };
  // A crossing ahead of the sweep, found when two segments became neighbours (a below
  // b). One whose point rounded past the right end of either is kept at the earlier of
  // the two ends (`atRightEnd`), ahead of that end's event.
  struct Crossing {
    PointKey at;
    SweepSegment* a;
    SweepSegment* b;
    bool atRightEnd;
    bool operator>(const Crossing& o) const {
      if (o.at < at) return true;
      if (at < o.at) return false;
      return o.atRightEnd && !atRightEnd;
    }
  };

  int SideOf(const SweepSegment& s, const Place& p) const;
  // SideOf, asked once per segment in one locating: a search that repeats after taking
  // segments out walks mostly the nodes it walked before.
  int SideWhileLocating(SweepSegment& s, const Place& p);
  // SideOf, asked for the first time in the current locating.
  int SideAnew(SweepSegment& s, const Place& p);
  SweepStatus::Node* Locate(const Place& p, std::vector<SweepSegment*>& near);
  // The pair handler on a and b, the one built first as s1 (crossProperly as Run tells).
  void Candidate(SweepSegment* a, SweepSegment* b, bool crossProperly = false);
  void CheckNeighbours(SweepStatus::Node* lower, SweepStatus::Node* upper, const Place& p, int depth);
  // The rest of CheckNeighbours, for two neighbours that cross with lower above upper
  // after the crossing.
  void OrderCrossingNeighbours(SweepStatus::Node* lower, SweepStatus::Node* upper, const Place& p, int depth);
  // Processes an event that is neither a hand-over nor a crossing in place
  // (HandOverInPlace and CrossInPlace answered false).
  void Process(const PointKey& at, const SweepEvent& event);
  // Processes an event where one edge of a contour ends and the next starts and nothing
  // else happens; false (and nothing done) where Process is needed.
  bool HandOverInPlace(const PointKey& at, const SweepEvent& event);
  // Process for an event where two neighbours cross (their one crossing) and nothing
  // else happens; false (and nothing done) where the full search is needed.
  bool CrossInPlace(const PointKey& at, const Crossing& crossing);
  // A crossing kept at a right end: the two are linked and, still neighbours, put in
  // their order after it before the end's event.
  void CrossBeforeRightEnd(const PointKey& at, const Crossing& crossing);
  // (offLine: a node next to the neighbour whose segment is known to lie off its line,
  // where the walk ends without asking; null when none is known.)
  template <typename Visit>
  void ForEachInBundle(SweepSegment* neighbour, const Visit& visit, const SweepStatus::Node* offLine) const;
  void OfferBundleMember(SweepSegment* s, SweepSegment* member);
  // (handedOver: the node where the one segment starting at p took the place of the one
  // ending there, between the two neighbours and off both their lines; null elsewhere.)
  void OfferNearMisses(const PointKey& p, const SweepEvent& event, SweepSegment* lower, SweepSegment* upper,
                       const SweepStatus::Node* handedOver = nullptr);
  // The starts ahead of an event that lie within the near distance in x: [first, end) of
  // the list of starts, looked at one by one when scan, else through the indexes.
  struct StartWindow {
    size_t first, end;
    bool scan;
  };
  // The starts in the window near the segment s starting at p, offered with it.
  void OfferStartsAhead(const PointKey& p, SweepSegment* s, const StartWindow& window);
  // The indexes of the starts (one per source, or one for all), for the events whose
  // window of starts ahead is too wide to scan; built at the first such event.
  void BuildStartIndexes();
  void RunWith(const PairCall& handler, const PairCall* nearHandler, double nearDistance);

  PathBooleanEngine& mEngine;
  const PairCall* mHandler = nullptr;
  const PairCall* mNearHandler = nullptr;
  double mNearDistance = 0;
  std::pmr::vector<EndPoint> mEnds;  // sorted by point when the run starts
  size_t mNextEnd = 0;
  std::priority_queue<Crossing, std::vector<Crossing>, std::greater<Crossing>> mCrossings;
  SweepEvent mEvent;                    // the event being processed
  std::vector<SweepSegment*> mThrough;  // scratch of Process
  std::vector<SweepSegment*> mBack;
  std::vector<SweepSegment*> mCandidates;
  std::vector<SweepSegment*> mBundles;        // the neighbours' bundles where several segments start
  std::pmr::vector<StartAhead> mStartsAhead;  // built when a run looks for near misses
  size_t mNextStartAhead = 0;                 // the first whose end is not yet passed
  // Where the last window of starts ahead ended, and the x it reached; kept only while
  // every start's x is a number (then the list is in the order of x).
  size_t mWindowEnd = 0;
  double mWindowReachX = 0;
  bool mStartsInOrderOfX = false;
  // The segments' left ends by source, for the near-miss search.
  std::vector<std::pair<int32_t, BoxIndex>> mStarts;
  static constexpr size_t kMostSourceIndexes = 8;  // beyond that many sources, one index
  // Starts ahead looked at one by one, side by side in memory, before the index (built
  // over all starts) pays for itself.
  static constexpr size_t kScannedWindow = 256;
  // Starts looked at side by side cost a small share of a pair test each: this many are
  // charged as one unit of work.
  static constexpr size_t kScannedPerUnit = 16;
  static constexpr int32_t kAllSources = INT32_MIN;
  // The most edges the building makes room for before walking the chains (each edge
  // starts at a vertex the engine made; a long-lived engine has made many more than one
  // path holds).
  static constexpr size_t kTakenReserved = size_t{1} << 12;
  bool mSharedStarts = false;
  SweepStatus mStatus;
  // One block per building call, made to size, so that segments never move.
  std::vector<std::pmr::vector<SweepSegment>> mSegmentBlocks;
  size_t mSegmentCount = 0;
  uint32_t mLocating = 0;  // the number of the current locating
  std::unordered_set<uint64_t> mSwappedPairs;
};
