// The result tracer: walks along the labelled rings from each start the traversal
// decisions give, changing rings at intersection vertices, and gathers the contours it
// traces with the ones the operation keeps untouched.
#include "ResultTracer.h"

#include "PathBooleanEngine.h"
#include "VertexChain.h"

// Traced contours go in front of the chain handed in as `result`, so what it already holds stays
// behind them, and mTraced counts the traced ones alone.
ResultTracer::ResultTracer(PathBooleanEngine& engine, VertexLabel traceValue, VertexLabel oppositeValue,
                           ClipVertex* result)
    : mEngine(engine), mTrace(traceValue), mOpposite(oppositeValue), mResult(result) {}

// Cleaning can leave nothing, and a contour of fewer than three vertices bounds no area, so both
// are dropped here without touching the result or its count.
void ResultTracer::Add(ClipVertex* contour) {
  contour = mEngine.CleanContour(mEngine.RemoveContourDuplicates(contour, true));
  if (contour != nullptr && ContourLength(contour) >= 3) Keep(contour);
}

// A contour that reports itself clean skips the cleaning passes and the length test. A trace that
// emitted no vertex has a null Last and adds nothing.
void ResultTracer::Add(const GrowingContour& traced) {
  // Traced at its front, the chain starts at the last vertex made.
  if (traced.Clean()) {
    Keep(traced.Last());
  } else if (traced.Last() != nullptr) {
    Add(traced.Last());
  }
}

void ResultTracer::Keep(ClipVertex* contour) {
  contour->nextContour = mResult;
  mResult = contour;
  ++mTraced;
}

// Asks for a start, traces from it and asks again, the scan carrying over between searches.
// Progress rests on the visited marks a trace leaves behind, and the guard bounds the rounds.
void ResultTracer::TraceFrom(ClipVertex* c) {
  TraversalScan scan;
  for (size_t guard = WalkLimit(mEngine.mVerticesMade); guard > 0; --guard) {
    bool wrapped = false;
    ClipVertex* start = FindTraversalStart(c, mTrace, wrapped, &scan);
    if (start == nullptr) break;
    if (wrapped) {
      ClipVertex* q = start->partner;
      const bool counterClockwise = mEngine.RecordOf(start).direction == ContourDirection::kCounterClockwise;
      // When both rings run the same way here, the stretch from the start is copied without
      // changing rings, up to the partner, back to the start or to the chain's end. When they run
      // opposite ways nothing is added. Either way this ring is finished.
      if (q != nullptr && counterClockwise == (mEngine.RecordOf(q).direction == ContourDirection::kCounterClockwise)) {
        ClipVertex* copy = nullptr;
        ClipVertex* walk = start;
        size_t steps = WalkLimit(mEngine.mVerticesMade);
        do {
          copy = mEngine.NewVertex(copy, nullptr, nullptr, nullptr, VertexLabel::kPlain, walk->x, walk->y,
                                   walk->contourId < 0 ? walk->contourId : 0, walk->curveT, VertexSide::kOutside, 0,
                                   walk->curveIndex, copy != nullptr ? static_cast<int32_t>(copy->contourNumber) : 0);
          copy->partnerT = walk->partnerT;
          walk->visited = 1;
          walk = walk->next;
        } while (walk != nullptr && walk != start && walk != q && --steps > 0);
        // The ring met where the copy stopped is marked visited all the way round, so that its
        // vertices count as used in later searches.
        ClipVertex* stoppedPartner = walk != nullptr ? walk->partner : nullptr;
        if (stoppedPartner != nullptr) {
          ClipVertex* r = stoppedPartner;
          size_t ringSteps = WalkLimit(mEngine.mVerticesMade);
          do {
            r->visited = 1;
            r = r->next;
          } while (r != nullptr && r != stoppedPartner && --ringSteps > 0);
        }
        Add(copy);
      }
      break;
    }
    // A trace that can change nothing would be offered the same start again.
    ClipVertex* q = start->partner;
    // The same choice TraceResultContour makes for its first vertex; the two must agree, or the
    // visited test below looks at the wrong one.
    const bool switches = q != nullptr && q->label == mTrace && start->label != mTrace;
    // Here the trace may come back empty, yet it still marks the partner visited, which is a
    // change, so the next search can differ.
    const bool marksPartner = !switches && q != nullptr && start->label == VertexLabel::kAlong &&
                              q->label == VertexLabel::kAlong && !q->visited;
    if ((switches ? q : start)->visited && !marksPartner) break;
    Add(TraceResultContour(start, mTrace, mOpposite));
  }
}

void ResultTracer::TraceFromEach(ClipVertex* path, const std::vector<ClipVertex*>* listed,
                                 const std::vector<size_t>* starts) {
  std::vector<ClipVertex*> rings;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) rings.push_back(c);
  // The list is used only if it matches the chain: one more offset than rings, offsets rising, and
  // each ring's first vertex at its offset. With two rings and offsets 0, 4, 9, the calls below
  // get 0 and 3, then 4 and 8. Otherwise the rings are searched directly.
  bool asListed = listed != nullptr && starts != nullptr && starts->size() == rings.size() + 1;
  for (size_t i = 0; asListed && i < rings.size(); ++i)
    asListed = (*starts)[i] < (*starts)[i + 1] && (*listed)[(*starts)[i]] == rings[i];
  std::vector<uint8_t> without;
  if (asListed) {
    for (size_t i = 0; i < rings.size(); ++i)
      without.push_back(ListedRingWithoutStart(rings[i], *listed, (*starts)[i], (*starts)[i + 1] - 1, mTrace) ? 1 : 0);
  } else {
    without = RingsWithoutStart(rings, mTrace);
  }
  // A ring without a start is passed over by TraceFrom without a change: until one is
  // traced from, the rings searched stay as they were searched.
  bool unchanged = true;
  for (size_t i = 0; i < rings.size(); ++i) {
    if (unchanged && without[i] != 0) continue;
    TraceFrom(rings[i]);
    unchanged = false;
  }
}

void ResultTracer::TraceOverlapLoops(ClipVertex* c) {
  for (ClipVertex* q = FindOverlapLoop(c, mOpposite); q != nullptr; q = FindOverlapLoop(q, mOpposite))
    Add(TraceResultContour(q, mTrace, mOpposite));
}

// Walks along next, emitting a fresh plain vertex for each one passed and changing to the
// partner's ring where the labels call for it, until it reaches a visited vertex, normally its own
// start.
GrowingContour ResultTracer::TraceResultContour(ClipVertex* start, VertexLabel traceValue, VertexLabel oppositeValue) {
  GrowingContour traced(GrowingContour::Growth::kAtFront);
  ClipVertex* p = start;
  ClipVertex* q = start->partner;
  if (q != nullptr && q->label == traceValue && start->label != traceValue) {
    p = q;
  } else if (q != nullptr && start->label == VertexLabel::kAlong && q->label == VertexLabel::kAlong) {
    q->visited = 1;
  }
  if (p->visited) return traced;
  ClipVertex* switchedFrom = nullptr;
  for (size_t guard = WalkLimit(mEngine.mVerticesMade); p != nullptr && !p->visited && guard > 0; --guard) {
    if (ClipVertex* partner = p->partner) {
      const VertexLabel d = partner->label;
      bool moveToPartner = false;
      // The walk is already on a stretch to trace, so it stays; a partner labelled neither this
      // way nor along is used up with it.
      if (p->label == traceValue) {
        if (d != traceValue && d != VertexLabel::kAlong) partner->visited = 1;
      } else if (p->label == oppositeValue) {
        if (d == traceValue) {
          moveToPartner = CrossesVisitedRun(p, start, traceValue) != 1;
        } else if (d == VertexLabel::kAlong) {
          moveToPartner = true;
        } else if (d == oppositeValue) {
          // Neither ring leads on from here, so the contour ends without emitting this point.
          p->visited = partner->visited = 1;
          break;
        }
      } else if (p->label == VertexLabel::kAlong) {
        if (d == traceValue) {
          moveToPartner = CrossesVisitedRun(p, start, traceValue) != 1;
        } else if (d == VertexLabel::kAlong && p->exact) {
          moveToPartner = CheckOverlapRun(p, traceValue, oppositeValue, start);
        }
      }
      // Switching straight back to the vertex the tracer has just left would end the
      // contour there, at a vertex it marked but never emitted, and lose the rest of it.
      if (moveToPartner && partner != switchedFrom) {
        // The vertex left is marked but not emitted: its partner stands for the meeting point,
        // which so enters the contour once.
        p->visited = 1;
        switchedFrom = p;
        p = partner;
        continue;
      }
    }
    ClipVertex* const emitted = traced.Last();
    ClipVertex* const v =
        mEngine.NewVertex(emitted, nullptr, nullptr, nullptr, VertexLabel::kPlain, p->x, p->y,
                          p->contourId < 0 ? p->contourId : 0, p->curveT, VertexSide::kOutside, 0, p->curveIndex,
                          emitted != nullptr ? static_cast<int32_t>(emitted->contourNumber) : 0);
    v->partnerT = p->partnerT;
    traced.Add(v);
    p->visited = 1;
    p = p->next;
    // The bar on switching back holds for a single meeting point; after a step along the ring the
    // walk may switch again.
    switchedFrom = nullptr;
  }
  return traced;
}
