// The tracing step of the closed-contour operation: once the operands' rings are linked
// at their meeting points, labelled and made circular, the result's contours are walked
// out of them, changing rings at intersection vertices (ResultTracer.cpp; where a walk
// starts and whether it changes rings: TraversalDecisions.cpp). It owns the result being
// gathered; the rings, the vertices and the tables are the engine's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PathEngineRecords.h"
#include "VertexChain.h"

class PathBooleanEngine;

class ResultTracer {
 public:
  // traceValue: the label of the edges the result runs along (oppositeValue the other
  // side's); result: the contours the operation keeps untouched, which the traced ones
  // join.
  ResultTracer(PathBooleanEngine& engine, VertexLabel traceValue, VertexLabel oppositeValue, ClipVertex* result);
  ResultTracer(const ResultTracer&) = delete;
  ResultTracer& operator=(const ResultTracer&) = delete;

  // Traces every result contour that a walk from the ring of c reaches.
  void TraceFrom(ClipVertex* c);
  // TraceFrom for each contour of the path in turn, for a path whose rings are mostly
  // walked already: the rings are first searched for starts, and those without one are
  // passed over while nothing has been traced since. With `listed`, the vertices of the
  // rings' chains as they were before the rings were closed (chain i from starts[i], its
  // closing repeat last), which the search then reads ahead.
  void TraceFromEach(ClipVertex* path, const std::vector<ClipVertex*>* listed = nullptr,
                     const std::vector<size_t>* starts = nullptr);
  // Traces the loops that runs of overlapping edges of c's ring close on their own.
  void TraceOverlapLoops(ClipVertex* c);
  ClipVertex* Result() const { return mResult; }
  // How many contours were traced (not kept untouched).
  size_t TracedCount() const { return mTraced; }

 private:
  friend class PathEngineForTests;

  // Where the last walk for a start from one vertex stopped, so that the next walk from
  // it (while the tracer only marks vertices visited) goes on from there.
  struct TraversalScan {
    ClipVertex* stoppedAt = nullptr;
    bool clean = true;  // whether the ring seen up to there was all unvisited boundary
  };
  ClipVertex* FindTraversalStart(ClipVertex* vertex, VertexLabel wanted, bool& wrapped, TraversalScan* scan = nullptr);
  // The steps of that search: the start it takes at the ring's first vertex itself; what
  // a vertex passed over tells of whether the ring is all unvisited boundary (`clean`)
  // with a pair of unvisited boundary vertices (`found`); whether it stops at c.
  ClipVertex* StartAtFirst(ClipVertex* vertex, VertexLabel wanted);
  static void NoteRingVertex(const ClipVertex* c, bool& found, bool& clean);
  bool StartsHere(const ClipVertex* c, VertexLabel wanted);
  // Per ring, whether FindTraversalStart would find no start on it now (1) or one (0).
  std::vector<uint8_t> RingsWithoutStart(const std::vector<ClipVertex*>& rings, VertexLabel wanted);
  // The same for one ring whose vertices are listed in ring order from `from` to `end`
  // (the chain's closing repeat, which left it), read ahead; a ring that no longer
  // follows the list is searched along its links.
  bool ListedRingWithoutStart(ClipVertex* first, const std::vector<ClipVertex*>& listed, size_t from, size_t end,
                              VertexLabel wanted);
  ClipVertex* FindOverlapLoop(ClipVertex* vertex, VertexLabel wanted);
  int CrossesVisitedRun(ClipVertex* vertex, ClipVertex* origin, VertexLabel wanted);
  bool CheckOverlapRun(ClipVertex* vertex, VertexLabel wanted, VertexLabel second, ClipVertex* origin);
  // The contour traced from start, each vertex linked before the one traced before it.
  GrowingContour TraceResultContour(ClipVertex* start, VertexLabel traceValue, VertexLabel oppositeValue);
  // Keeps a traced contour, cleaned, when at least three vertices are left of it; one the
  // clean-up would leave as it is is kept without its passes.
  void Add(ClipVertex* contour);
  void Add(const GrowingContour& traced);
  void Keep(ClipVertex* contour);

  PathBooleanEngine& mEngine;
  const VertexLabel mTrace;
  const VertexLabel mOpposite;
  ClipVertex* mResult;
  size_t mTraced = 0;
};
