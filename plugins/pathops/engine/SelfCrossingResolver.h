// The self-crossing step: contours that cross or touch themselves or each other split
// into simple loops (contacts: SelfCrossingContacts.cpp; loops: LoopSplit.cpp; edges run
// over more than once: RetracedEdges.cpp),
// and the places where an operand's contours touch parted by slivers for the operation
// and put back before the answer is written. It owns what those steps leave for later
// ones in one operation: whether (and which sources') contours were split, and where
// vertices were moved. The vertices and the tables are the engine's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <unordered_set>
#include <vector>

#include "PathEngineRecords.h"

class BoxGrid;
class BoxIndex;
class PathBooleanEngine;
struct LoopBeingLaid;
struct RingEntry;
struct RingPlaces;

class SelfCrossingResolver {
 public:
  explicit SelfCrossingResolver(PathBooleanEngine& engine);
  SelfCrossingResolver(const SelfCrossingResolver&) = delete;
  SelfCrossingResolver& operator=(const SelfCrossingResolver&) = delete;

  // SplitIntoLoops takes a chain of closed contours (each with its closing repeat) and
  // gives the chain of simple loops they split into at the places where they meet,
  // crossing neither themselves nor each other; a contour whose passes need no new
  // pairing comes back as it was, in its place. With `keepTouchingPlaces` (an operand's
  // loops), such a contour keeps a vertex wherever another contour or another pass of its
  // own touches one of its edges, and a contour touching itself is parted into two loops
  // there wherever that crosses nothing either.
  // ResolveSelfCrossings does so for an operand, keeping the touching places, and drops
  // the loops without area; it also has edges that are run over more than once cancel
  // (SplitRetracedIntoLoops), unless that is turned off.
  ClipVertex* SplitIntoLoops(ClipVertex* path, bool cancelRetracedEdges = false, bool keepTouchingPlaces = false);
  ClipVertex* ResolveSelfCrossings(ClipVertex* path);
  static bool LoopHasNoArea(const ClipVertex* first);
  static bool SumHasNoArea(double trapezoidSum);
  // Puts a vertex (an inserted one) on each edge of the chain wherever another edge of
  // it touches, crosses or overlaps that edge, except at the vertex two neighbouring
  // edges share; answers the vertices put in, and in `met` whether anything met at all.
  // With `snapNearMisses`, a vertex of one source that passes an edge of another within
  // their snapping distance (neither source split where it met itself), where the two
  // contours do not cross near by, is put on that edge too, at its own place; the edges
  // so bent are then met anew by the edges near them. With `within`, only edges whose
  // boxes meet one of its boxes take part. With `simpleSources` (sorted), each of those
  // sources is one contour of the chain that is simple as it stands: no two of its
  // edges meet but neighbours at the vertex they share, and no two are paired. (The
  // edges bent afterwards are met anew with every pair.)
  std::vector<ClipVertex*> InsertContacts(ClipVertex* path, bool* met = nullptr, bool snapNearMisses = false,
                                          const BoxIndex* within = nullptr,
                                          const std::vector<int32_t>* simpleSources = nullptr);
  // Up to this many edges taking part, the pairs are tested directly: cheaper than a
  // sweep's set-up. (The two ways need not find the same near misses: a caller that
  // leaves edges out keeps the count on the same side of it.)
  static constexpr size_t kFewSegments = 160;
  // Where an operand's contours touch (or where its loops were split), each contour that
  // can leaves the shared place by a sliver into its own inside: a place held by two
  // vertices of one operand could be linked to only one of them where the other operand
  // passes through it.
  // With `otherEdges` (the other operand's edge boxes, grown by the reach of snapping
  // and rounding), a vertex whose two edges come near none of them stays: the other
  // operand passes through no place there, and the sliver would serve nothing.
  void SeparateTouchingPlaces(ClipVertex* path, const BoxGrid* otherEdges = nullptr);
  // Puts the vertices of an answer's chain that stand where SeparateTouchingPlaces moved a
  // vertex (in any step of the operation) back at the place it left: the sliver serves
  // the operation only, and written out it would be a stray number (1e-311 where 0
  // belongs, 1000001.999991 where 1000002 does). Called just before the answer is written,
  // so that every step works on what it did before and charges the same work.
  void RestoreSeparatedPlaces(ClipVertex* chain);

  // Every entry starts with no places moved (the engine's ResetTables) and, for the
  // boolean entries, no contour split.
  void ForgetSeparatedPlaces() { mSeparatedPlaces.clear(); }
  void ForgetSplits() {
    mOperandsSplit = false;
    mSplitSources.clear();
  }
  // Whether a contour of this operation has been split where it met itself or another.
  bool OperandsSplit() const { return mOperandsSplit; }
  // The offset keeps its raw contours' retraced pieces for its own merge.
  void SetCancelRetracedEdges(bool cancel) { mCancelRetracedEdges = cancel; }

 private:
  // SplitIntoLoops's step for paths that run over an edge more than once (a contour traced
  // twice, a spike out and back), given its rings of places: the passes over one edge
  // cancel in pairs, as they do in the even-odd region, and the edges left are joined
  // into loops that cross nothing at their places. Answers false, changing nothing, when
  // no edge is run over twice; otherwise `loops` receives the loops (none when every
  // edge cancelled) and the rings' vertices are theirs or freed.
  bool SplitRetracedIntoLoops(const std::vector<RingEntry>& ring, const RingPlaces& places,
                              const std::vector<size_t>& next, const std::vector<size_t>& previous,
                              const std::vector<size_t>& ringOf, const std::vector<ClipVertex*>& contours,
                              const std::function<ClipVertex*(const RingEntry&)>& contactVertex, ClipVertex*& loops);
  // Puts a vertex in its contour's chain for each contact among the ring's positions from
  // begin to end (one contour's), whose vertex is not yet made: where the contour is
  // touched, so that parting the operand's touching places (SeparateTouchingPlaces) finds
  // a vertex of it there. (A vertex lying on another contour's edge would otherwise meet
  // the other operand there alone, the edge passing through unlinked.)
  void PutInPendingContacts(const std::vector<RingEntry>& ring, size_t begin, size_t end,
                            const std::function<ClipVertex*(const RingEntry&)>& contactVertex);
  // Closes the laid loop as a contour of its own: a new contour record over its vertices,
  // whose numbers they take, its closing repeat, its direction by its area and the given
  // source; answers its first vertex.
  ClipVertex* CloseLoop(const LoopBeingLaid& loop, int32_t source);
  // The places InsertContacts puts vertices at, found but not yet put in
  // (SelfCrossingContacts.h).
  // With `crossingsToNearEnds` (the contours of one operand being split), a crossing
  // computed within rounding of an end of its edges is put at that end.
  struct ContactList;
  void FindContacts(ClipVertex* path, bool snapNearMisses, const BoxIndex* within, ContactList& found,
                    bool crossingsToNearEnds = false, const std::vector<int32_t>* simpleSources = nullptr);
  std::vector<ClipVertex*> PutInContacts(const ContactList& found);
  // The state of long steps' phases, defined beside the steps: the search for contacts,
  // the split into loops and the parting of touching places (SelfCrossingContacts.cpp,
  // LoopSplit.cpp, TouchingPlaceParting.cpp), the cancelling of retraced passes
  // (RetracedEdges.cpp).
  class ContactSearch;
  class LoopSplit;
  class TouchingPlaceParting;
  class RetracedPassSplit;

  PathBooleanEngine& mEngine;
  // Whether resolving an operand's self-crossings cancels edges it runs over twice.
  bool mCancelRetracedEdges = true;
  // Set once a contour of this operation has been split where it met itself or another;
  // the sources of such contours (a weld of many shapes may split thousands).
  bool mOperandsSplit = false;
  std::unordered_set<int32_t> mSplitSources;
  // The trapezoid sums of the loops the last SplitIntoLoops closed, by their contour
  // numbers from mFirstLoopClosed on (the loops are numbered one by one as they close).
  uint32_t mFirstLoopClosed = 0;
  std::vector<double> mLoopSums;
  // Where SeparateTouchingPlaces moved vertices in this operation (from ResetTables on):
  // to and from.
  struct SeparatedPlace {
    double x, y, fromX, fromY;
  };
  std::pmr::vector<SeparatedPlace> mSeparatedPlaces;
};
