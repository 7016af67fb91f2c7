// Link-only operations on the engine's vertex chains (those that free vertices are
// members of PathBooleanEngine, which keeps the contour table in step).
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

#include "PathEngineRecords.h"
#include "SegmentGeometry.h"

// The vertex between edgeStart and edgeEnd (or edgeStart itself) after which a vertex
// of the given alpha goes: the last one whose alpha is not greater. With `walked`, the
// vertices stepped over are added to it (an edge met many times is walked far).
ClipVertex* PlaceByAlpha(double alpha, ClipVertex* edgeStart, ClipVertex* edgeEnd, size_t* walked = nullptr);
// Inserts vertex between edgeStart and edgeEnd after every vertex whose alpha is not
// greater than its own.
void InsertVertexByAlpha(ClipVertex* vertex, ClipVertex* edgeStart, ClipVertex* edgeEnd, size_t* walked = nullptr);
// The chain's last vertex (on a ring: the vertex before the start).
ClipVertex* LastVertex(ClipVertex* vertex);
// Puts the contours of other in front of path when other's first contour is usable.
ClipVertex* PrependPath(ClipVertex* path, ClipVertex* other);
size_t ContourLength(const ClipVertex* first);
// Twice the signed area the chain encloses, from its second vertex up to its end or back
// at its start; negative for the direction the engine numbers 1.
double TrapezoidSum(const ClipVertex* first);
// The first vertex from here on that came from the path text (contourId not negative).
ClipVertex* FirstParsedVertex(ClipVertex* vertex);
// Marks from and the vertices after it visited, up to but not including to.
void MarkVisitedRange(ClipVertex* from, const ClipVertex* to);
// Whether any vertex of any contour still carries an intersection label.
bool PathHasIntersections(const ClipVertex* path);
// Whether every vertex from here along the chain is inside (or on the boundary of) /
// outside the other operand; an empty chain is both.
bool AllInside(const ClipVertex* chain);
bool AllOutside(const ClipVertex* chain);
bool PathAllInside(const ClipVertex* path);
// Turns an intersection vertex and its partner back into plain vertices, each taking the
// inside answer of the vertex before it; a chain's closing repeat follows its first.
void DissolveIntersection(ClipVertex* vertex);

// The vertices of the path's open chains (first to the one without a successor) chain
// after chain, each in its order; `starts` gets where each chain begins, and one more
// entry at the end. The chains are walked in groups, a step of each chain of a group in
// turn, so that the cache misses of chains running all over memory overlap. False (and
// the lists empty) when a chain does not end within `limit` steps.
bool ChainsInOrder(ClipVertex* path, size_t limit, std::vector<ClipVertex*>& order, std::vector<size_t>& starts);

// An open chain as its vertices are made one after another, each linked after the last
// (or, grown at its front, each before it: the chain then runs from the last made back
// to the first), watched for anything PathBooleanEngine::RemoveContourDuplicates
// (dropping small chains) and CleanContour would change once it is closed: a vertex on
// its predecessor, a spike (a vertex on the one two before it), three in a row on one
// line of one curve, the same across the closing join, fewer than three vertices. (The
// rules read the same backwards, so the order the vertices were made in tells for either
// growth.) Most contours a boolean makes have none of these; they are then left as they
// are, without the passes' walks. Grown at its end, the trapezoid sum (TrapezoidSum's,
// with the closing edge's term) is added up on the way, in the order a walk over the
// finished chain adds it.
class GrowingContour {
 public:
  enum class Growth { kAtEnd, kAtFront };
  explicit GrowingContour(Growth growth = Growth::kAtEnd) : mAtFront(growth == Growth::kAtFront) {}

  // To be called with each vertex as it is made, after first.
  void Add(ClipVertex* v) {
    if (mLast != nullptr) {
      if (!mAtFront) mSum += (v->y + mLast->y) * (v->x - mLast->x);
      if (!mNeedsCleanUp) {
        const ClipVertex* const beforeLast = mCount >= 2 ? MadeBefore(mLast) : nullptr;
        mNeedsCleanUp = VerticesCoincide(*v, *mLast) ||
                        (beforeLast != nullptr &&
                         (VerticesCoincide(*beforeLast, *v) || CollinearOnOneCurve(*beforeLast, *mLast, *v)));
      }
    } else {
      mFirst = v;
    }
    mLast = v;
    ++mCount;
  }
  // The first and the last vertex made (grown at its front, the chain starts at the last).
  ClipVertex* First() const { return mFirst; }
  ClipVertex* Last() const { return mLast; }
  // Whether the clean-up passes would leave the closed chain as it is.
  bool Clean() const {
    if (mNeedsCleanUp || mCount < 3) return false;
    const ClipVertex* const second = mAtFront ? mFirst->prev : mFirst->next;
    const ClipVertex* const beforeLast = MadeBefore(mLast);
    return !VerticesCoincide(*mLast, *mFirst) && !VerticesCoincide(*beforeLast, *mFirst) &&
           !CollinearOnOneCurve(*beforeLast, *mLast, *mFirst) && !VerticesCoincide(*mLast, *second) &&
           !CollinearOnOneCurve(*mLast, *mFirst, *second);
  }
  // Twice the signed area of the closed chain grown at its end (see TrapezoidSum).
  double ClosedSum() const {
    assert(!mAtFront);
    return mSum + (mFirst->y + mLast->y) * (mFirst->x - mLast->x);
  }

 private:
  // The vertex made just before v.
  const ClipVertex* MadeBefore(const ClipVertex* v) const { return mAtFront ? v->next : v->prev; }

  bool mAtFront;
  ClipVertex* mFirst = nullptr;
  ClipVertex* mLast = nullptr;
  size_t mCount = 0;
  bool mNeedsCleanUp = false;
  double mSum = 0;
};
