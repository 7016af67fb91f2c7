// Union, intersection and difference of the closed contours of two operands: the sweep
// links the operands at every meeting point, each intersection vertex is labelled with
// where the edge leaving it runs, contours without intersections stay or go whole, and
// the rest is traced along the labelled rings, changing rings at intersection vertices.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "BoxGrid.h"
#include "ContainmentIndex.h"
#include "ExactPredicates.h"
#include "PathBooleanEngine.h"
#include "PathEngineInvariants.h"
#include "PathEngineRoute.h"
#include "ResultTracer.h"
#include "ScratchMemory.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

// Whether a vertex stands elsewhere than where it was made (parted from a touching place).
bool MovedSinceMade(const ClipVertex& v) { return v.x != v.x0 || v.y != v.y0; }

// A vertex the sweep made at a crossing of two edges, not yet labelled.
bool SweptCrossing(const ClipVertex& v) {
  return v.label == VertexLabel::kCrossing && v.exact != 0 && v.partner != nullptr && v.partner->exact != 0;
}

// Two points no farther apart in either coordinate than the rounding of a crossing point
// computed among coordinates up to `magnitude` (or their own).
bool WithinRounding(const ClipVertex& a, const ClipVertex& b, double magnitude) {
  const double reach =
      kOnLineRelative * std::max({magnitude, std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
  return std::fabs(a.x - b.x) <= reach && std::fabs(a.y - b.y) <= reach;
}

// How many vertices ahead of the one being labelled the labelling asks for: an inside
// test takes about as long as a cache miss, so a few ahead arrive in time.
constexpr size_t kLabelledAhead = 4;

// Where an operand has this many edges and the other at most an eighth as many, the
// first's touching places are parted only near the second (ResolveOperands).
constexpr size_t kManyTouchingEdges = 2048;
constexpr size_t kFewerOtherEdges = 8;

}  // namespace

// One clipping of the engine's two operands, phase by phase: the operands as loops that
// cross nothing, their bounds and the snapping distance, oriented and nested, linked at
// every meeting point by the sweep, their vertices labelled, the contours without
// intersections kept or dropped whole and the rest traced along the labelled rings.
class PathBooleanEngine::ClosedClipRun {
 public:
  ClosedClipRun(PathBooleanEngine& engine, BooleanOperation operation) : mEngine(engine), mOperation(operation) {}

  // Copied whole, an operand that crosses itself still leaves as its simple loops.
  ClipVertex* CopyLoneOperand() {
    NoteEngineRoute(EngineRoute::kLoneOperand);
    ClipVertex*& a = mEngine.mPathA;
    ClipVertex*& b = mEngine.mPathB;
    if (!mEngine.mOperandsResolved) {
      a = mEngine.mCrossings.ResolveSelfCrossings(a);
      b = mEngine.mCrossings.ResolveSelfCrossings(b);
    }
    ClipVertex* copies = nullptr;
    if (mOperation == BooleanOperation::kDifference) copies = mEngine.CopyPath(a);
    if (mOperation == BooleanOperation::kUnion) copies = mEngine.CopyPath(a != nullptr ? a : b);
    mEngine.OrientResult(copies, ContourDirection::kUnset);
    return copies;
  }

  // Each operand as loops that do not cross themselves, so that orientation and nesting
  // mean the operand's even-odd region. False when one of them is left empty.
  bool ResolveOperands() {
    ClipVertex*& a = mEngine.mPathA;
    ClipVertex*& b = mEngine.mPathB;
    a = mEngine.RemoveDuplicateVertices(a);
    b = mEngine.RemoveDuplicateVertices(b);
    // What the second operand covers deep inside is in a union whatever the first holds
    // there, and out of the first minus the second; so the other way round in a union.
    // (One of them only: the other's disc would be measured against the cut one.)
    if (!mEngine.mOperandsResolved && mOperation != BooleanOperation::kIntersection) {
      ClipVertex* const before = a;
      a = mEngine.PruneCoveredPart(a, b);
      if (a == before && mOperation == BooleanOperation::kUnion) b = mEngine.PruneCoveredPart(b, a);
    }
    if (!mEngine.mOperandsResolved) {
      a = mEngine.mCrossings.ResolveSelfCrossings(a);
      b = mEngine.mCrossings.ResolveSelfCrossings(b);
    }
    if (a == nullptr || b == nullptr) return false;
    const size_t edgesA = EdgeCount(a), edgesB = EdgeCount(b);
    PartTouchingPlaces(a, b, edgesA, edgesB);
    PartTouchingPlaces(b, a, edgesB, edgesA);
    PATH_ENGINE_CHECK(path_engine::Invariants::AfterResolvingOperands(mEngine, "resolving the operands"));
    return true;
  }

  // Near misses between the operands are linked, those of operands that crossed
  // themselves too: the places where their loops meet are computed crossing points,
  // rounded, and where the other operand runs along the same lines (a shape traced over
  // a self-crossing one, a slice's piece taken back) only snapping puts them on its
  // edges; exact, nearly parallel edges cross at points rounding sets anywhere along
  // them. A snap that contradicts the exact crossings beside the loops' parted places
  // leaves a result the check refuses, and the operation runs again exact.
  void ChooseTolerance() {
    mEngine.PathBounds(mEngine.mPathA, mA.minX, mA.maxX, mA.minY, mA.maxY, true);
    mEngine.PathBounds(mEngine.mPathB, mB.minX, mB.maxX, mB.minY, mB.maxY, true);
    mEngine.mTolerance = mEngine.mSnapping ? SnappingDistance(mA.Magnitude(), mB.Magnitude()) : 0;
  }

  // The edge indexes the nesting is decided with answer the inside tests after the sweep
  // as well: it only inserts vertices on the edges.
  void OrientOperands() {
    mEngine.NestOrient(mEngine.NormalizeDirections(mEngine.mPathA), &mIndexA);
    mEngine.NestOrient(mEngine.NormalizeDirections(mEngine.mPathB), &mIndexB);
    if (mOperation != BooleanOperation::kDifference) return;
    uint32_t ordinal = 0;
    for (ClipVertex* c = mEngine.mPathB; c != nullptr; c = c->nextContour, ++ordinal)
      mEngine.ReverseIndexedContour(c, ordinal, mIndexB);
  }

  // Only pairs of edges of both operands are linked or snapped: an edge farther from the
  // other operand than the snapping distance meets nothing that counts.
  void LinkOperands() {
    mEngine.mNearAnswers = 0;
    mEngine.mLastResultSound = true;
    mEngine.mSweepRunning = 1;
    mEngine.mIntersector.IntersectOperands(mEngine.mPathA, mEngine.mPathB);
    mEngine.mSweepRunning = 0;
    PATH_ENGINE_CHECK(path_engine::Invariants::AfterLinkingOperands(mEngine));
  }

  void LabelOperands() {
    ClipVertex* const a = mEngine.mPathA;
    ClipVertex* const b = mEngine.mPathB;
    const ContainmentScope containment(mEngine, a, b, std::move(mIndexA), std::move(mIndexB));
    LabelOperand(a, b, mB.minX, mB.maxX, mLastsA, &mAlongInA);
    LabelOperand(b, a, mA.minX, mA.maxX, mLastsB, nullptr);
    mResult = mEngine.CollectUntouchedContours(mOperation, a, b);
    PATH_ENGINE_CHECK(path_engine::Invariants::AfterLabelling(mEngine));
  }

  bool AnyIntersectionVertex() const {
    return HasIntersectionVertex(mEngine.mPathA) || HasIntersectionVertex(mEngine.mPathB);
  }

  ClipVertex* UntouchedContours() {
    NoteEngineRoute(EngineRoute::kNoMeetingPoints);
    mEngine.OrientResult(mResult, ContourDirection::kUnset);
    return mResult;
  }

  ClipVertex* TraceResult() {
    NoteEngineRoute(EngineRoute::kTraced);
    const VertexLabel trace =
        mOperation == BooleanOperation::kIntersection ? VertexLabel::kInside : VertexLabel::kOutside;
    if (mOperation == BooleanOperation::kDifference) mEngine.InvertLabels(mEngine.mPathB);
    mEngine.MakeContoursCircular(mEngine.mPathA, mLastsA.data());
    mEngine.MakeContoursCircular(mEngine.mPathB, mLastsB.data());
    ResultTracer tracer(mEngine, trace, OppositeSide(trace), mResult);
    TraceRings(tracer);
    mResult = tracer.Result();
    mEngine.OpenContours(mEngine.mPathA);
    mEngine.OpenContours(mEngine.mPathB);
    PATH_ENGINE_CHECK(path_engine::Invariants::ResultLinked(mEngine, mResult, "tracing the result"));
    // Without a snap or an answer from the boundary band the operation was exact, but for
    // the places where an operand's loops meet, which are rounded crossing points: the
    // rerun without snapping, which runs only where a snapped result failed, is checked
    // too (where it fails, CombineOperands hands straight-edged operands to the polygon
    // sweep).
    if (mEngine.mIntersector.SnapsMade() > 0 || mEngine.mNearAnswers > 0 || !mEngine.mSnapping)
      mEngine.mLastResultSound = mEngine.ResultLooksSound(mOperation, mResult);
    mEngine.OrientResult(mResult,
                         tracer.TracedCount() > 0 ? ContourDirection::kCounterClockwise : ContourDirection::kUnset);
    return mResult;
  }

 private:
  struct Bounds {
    double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
    double Magnitude() const { return std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY)}); }
  };

  static size_t EdgeCount(const ClipVertex* path) {
    size_t edges = 0;
    for (const ClipVertex* c = path; c != nullptr; c = c->nextContour)
      for (const ClipVertex* v = c; v->next != nullptr; v = v->next) ++edges;
    return edges;
  }

  // An operand of many edges (a dense crossing's loops, which touch each other at every
  // crossing point) beside one of few parts only the places the other comes near: the
  // others meet nothing of it. The reach covers snapping and the slivers' rounding.
  void PartTouchingPlaces(ClipVertex* path, const ClipVertex* other, size_t edges, size_t otherEdges) {
    if (edges < kManyTouchingEdges || otherEdges * kFewerOtherEdges > edges) {
      mEngine.mCrossings.SeparateTouchingPlaces(path);
      return;
    }
    NoteEngineRoute(EngineRoute::kTouchingPartedNearOther);
    double magnitude = 0;
    for (const ClipVertex* chain : {static_cast<const ClipVertex*>(path), other})
      for (const ClipVertex* c = chain; c != nullptr; c = c->nextContour) {
        const ContourRecord& r = mEngine.RecordOf(c);
        magnitude = std::max({magnitude, std::fabs(r.minX), std::fabs(r.maxX), std::fabs(r.minY), std::fabs(r.maxY)});
      }
    const double reach = kEverydayTolerance + magnitude * 0x1p-30;
    std::vector<BoxIndex::Box> boxes;
    boxes.reserve(otherEdges);
    for (const ClipVertex* c = other; c != nullptr; c = c->nextContour)
      for (const ClipVertex* v = c; v->next != nullptr; v = v->next) {
        const ClipVertex& n = *v->next;
        boxes.push_back({std::min(v->x, n.x) - reach, std::min(v->y, n.y) - reach, std::max(v->x, n.x) + reach,
                         std::max(v->y, n.y) + reach, static_cast<uint32_t>(boxes.size())});
      }
    BoxGrid grid(&ScratchMemory::OfThread());
    mEngine.mCrossings.SeparateTouchingPlaces(path, grid.Build(boxes) ? &grid : nullptr);
  }

  static bool HasIntersectionVertex(ClipVertex* path) {
    for (ClipVertex* c = path; c != nullptr; c = c->nextContour)
      for (ClipVertex* v = c; v != nullptr; v = v->next)
        if (v->partner != nullptr) return true;
    return false;
  }

  // (The walk also notes each contour's last vertex, where its ring is closed later.)
  void LabelOperand(ClipVertex* path, ClipVertex* other, double minX, double maxX, std::vector<ClipVertex*>& lasts,
                    std::vector<uint8_t>* along);
  static void LabelAt(PathBooleanEngine& engine, ClipVertex* c, ClipVertex* v, ClipVertex* other, double minX,
                      double maxX, ClipVertex& probe);

  void TraceRings(ResultTracer& tracer) {
    for (ClipVertex* c = mEngine.mPathA; c != nullptr; c = c->nextContour) tracer.TraceFrom(c);
    // Edges of the second operand that belong to the result but were reached by no walk
    // from the first operand's rings (contours linked only to their own operand, holes
    // that touch the other operand at one vertex) start walks of their own; otherwise
    // they would be lost.
    // (The labelling listed the second operand's chains last.)
    tracer.TraceFromEach(mEngine.mPathB, &mOrder, &mStarts);
    size_t ring = 0;
    for (ClipVertex* c = mEngine.mPathA; c != nullptr; c = c->nextContour, ++ring)
      if (mAlongInA[ring] != 0) tracer.TraceOverlapLoops(c);
  }

  PathBooleanEngine& mEngine;
  const BooleanOperation mOperation;
  Bounds mA, mB;
  std::unique_ptr<PathEdgeIndex> mIndexA, mIndexB;
  std::vector<ClipVertex*> mLastsA, mLastsB;
  // The sweep made the vertices in the order it met the crossings, so that a chain runs
  // all over memory: the chains' vertices are listed first (ChainsInOrder), and those a
  // few ahead are asked for while a vertex's inside test runs.
  std::vector<ClipVertex*> mOrder;
  std::vector<size_t> mStarts;
  // Per contour of the first operand, whether its ring has a vertex along the other
  // operand's boundary: only such a ring can close a loop of overlapping edges.
  std::vector<uint8_t> mAlongInA;
  ClipVertex* mResult = nullptr;
};

void PathBooleanEngine::ClosedClipRun::LabelOperand(ClipVertex* path, ClipVertex* other, double minX, double maxX,
                                                    std::vector<ClipVertex*>& lasts, std::vector<uint8_t>* along) {
  PathBooleanEngine& engine = mEngine;
  // (One probe for all the inside tests: a vertex is a hundred and twenty bytes to clear.)
  ClipVertex probe;
  if (!ChainsInOrder(path, WalkLimit(engine.mVerticesMade), mOrder, mStarts)) {
    for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
      ClipVertex* v = c;
      for (; v->next != nullptr; v = v->next) LabelAt(engine, c, v, other, minX, maxX, probe);
      v->label = c->label;
      lasts.push_back(v);
      if (along != nullptr) along->push_back(1);
    }
    return;
  }
  for (size_t chain = 0; chain + 1 < mStarts.size(); ++chain) {
    ClipVertex* const c = mOrder[mStarts[chain]];
    const size_t last = mStarts[chain + 1] - 1;
    // (A chain of one vertex is a ring of it alone.)
    bool alongOther = last == mStarts[chain] && c->label == VertexLabel::kAlong;
    for (size_t k = mStarts[chain]; k < last; ++k) {
      if (k + kLabelledAhead < mOrder.size()) __builtin_prefetch(mOrder[k + kLabelledAhead]);
      LabelAt(engine, c, mOrder[k], other, minX, maxX, probe);
      alongOther |= mOrder[k]->label == VertexLabel::kAlong;
    }
    // (The last vertex, a closing repeat, leaves the ring when it is closed.)
    mOrder[last]->label = c->label;
    lasts.push_back(mOrder[last]);
    if (along != nullptr) along->push_back(alongOther ? 1 : 0);
  }
}

void PathBooleanEngine::ClosedClipRun::LabelAt(PathBooleanEngine& engine, ClipVertex* c, ClipVertex* v,
                                               ClipVertex* other, double minX, double maxX, ClipVertex& probe) {
  if (v->partner == nullptr) return;
  const VertexLabel label = engine.LabelVertex(v, other, true, minX, maxX, probe);
  ClipVertex* after = v->next->next != nullptr ? v->next : c;
  v->label = label == VertexLabel::kAlong && after->partner == nullptr
                 ? engine.LabelVertex(after, other, true, minX, maxX, probe)
                 : label;
}

ClipVertex* PathBooleanEngine::ClipClosedContours(BooleanOperation operation) {
  ClosedClipRun run(*this, operation);
  if (mPathA == nullptr || mPathB == nullptr) return run.CopyLoneOperand();
  if (!run.ResolveOperands()) return ClipClosedContours(operation);
  run.ChooseTolerance();
  run.OrientOperands();
  run.LinkOperands();
  run.LabelOperands();
  if (!run.AnyIntersectionVertex()) return run.UntouchedContours();
  return run.TraceResult();
}

void PathBooleanEngine::OrientResult(ClipVertex* result, ContourDirection tracedDirection) {
  if (result == nullptr) return;
  const std::vector<int> depths = NestingDepths(result);
  auto directionOf = [](const ClipVertex* first) {
    double sum = 0;
    const ClipVertex* last = first;
    for (const ClipVertex* v = first->next; v != nullptr && v != first; v = v->next) {
      sum += (v->y + v->prev->y) * (v->x - v->prev->x);
      last = v;
    }
    sum += (first->y + last->y) * (first->x - last->x);
    return DirectionOfTrapezoidSum(sum);
  };
  // The direction of the outermost contours: the traced contours' when there are any,
  // else the first outermost contour's.
  ContourDirection outer = tracedDirection;
  size_t i = 0;
  for (ClipVertex* c = result; c != nullptr && outer == ContourDirection::kUnset; c = c->nextContour, ++i)
    if ((depths[i] & 1) == 0) outer = directionOf(c);
  i = 0;
  for (ClipVertex* c = result; c != nullptr; c = c->nextContour, ++i) {
    // (Should no contour be outermost, none has the direction wanted: all are turned.)
    const ContourDirection wanted = (depths[i] & 1) == 0 || outer == ContourDirection::kUnset ? outer : Reversed(outer);
    const ContourDirection direction = directionOf(c);
    RecordOf(c).direction = direction;
    if (direction != wanted) ReverseRing(c);
  }
  PATH_ENGINE_CHECK(path_engine::Invariants::AfterNesting(*this, result, depths, "orienting the result"));
}

void PathBooleanEngine::ReverseRing(ClipVertex* first) {
  ClipVertex* last = LastVertex(first);
  if (last == first || SamePosition(*last, *first)) {
    ReverseContour(first);
    return;
  }
  // Without a closing repeat the cycle first, v1, ..., vk becomes first, vk, ..., v1.
  std::vector<ClipVertex*> order;
  for (ClipVertex* v = first; v != nullptr; v = v->next == first ? nullptr : v->next) order.push_back(v);
  std::reverse(order.begin() + 1, order.end());
  for (size_t i = 0; i < order.size(); ++i) {
    order[i]->prev = i == 0 ? nullptr : order[i - 1];
    order[i]->next = i + 1 == order.size() ? nullptr : order[i + 1];
    if (i > 0) order[i]->nextContour = nullptr;
  }
  ContourDirection& direction = RecordOf(first).direction;
  direction = Reversed(direction);
}

ClipVertex* PathBooleanEngine::RingSuccessor(ClipVertex* vertex) {
  ClipVertex* following = vertex->next;
  if (following != nullptr && following->next != nullptr) return following;
  ClipVertex* first = ContourFirstVertex(vertex);
  return following != nullptr ? first : first != nullptr ? first->next : nullptr;
}

VertexLabel PathBooleanEngine::LabelVertex(ClipVertex* vertex, ClipVertex* other, bool midpoint, double minX,
                                           double maxX, ClipVertex& probe) {
  ClipVertex* following = RingSuccessor(vertex);
  if (following == nullptr) following = vertex;
  ClipVertex* q = vertex->partner;
  ClipVertex* before = vertex->prev;
  if (q != nullptr && before != nullptr && following->label == VertexLabel::kAlong &&
      before->label == VertexLabel::kAlong && q->prev != nullptr && q->next != nullptr &&
      q->prev->label == VertexLabel::kAlong && q->next->label == VertexLabel::kAlong && before->partner != nullptr &&
      following->partner != nullptr && before->partner->contourNumber == q->contourNumber &&
      following->partner->contourNumber == q->contourNumber &&
      (vertex->next == nullptr || vertex->curveIndex >= 0 || vertex->next->curveIndex > 0 ||
       vertex->next->partner == q->next))
    return VertexLabel::kAlong;
  // An edge between two meeting points whose partners are neighbours on the other
  // operand runs along the edge between those partners: two straight pieces whose ends
  // lie within the rounding of the meeting points (or the snapping distance) of each
  // other are never farther apart. Their midpoints round to either side of each other
  // (one piece leaning by a unit in the last place against the other, or an end parted
  // from a touching place by a sliver), and the exact tests would then answer inside for
  // one and outside for the other. Told by the links; unless the two pieces are one (an
  // end parted, the other at its place), an answer from the boundary, and the result is
  // checked.
  if (ClipVertex* const r = following->partner;
      q != nullptr && r != nullptr && following != vertex && (RingSuccessor(q) == r || RingSuccessor(r) == q)) {
    if (!SamePosition(*q, *vertex) || !SamePosition(*r, *following) ||
        !(MovedSinceMade(*vertex) || MovedSinceMade(*following)))
      ++mNearAnswers;
    return VertexLabel::kAlong;
  }
  // An edge that runs exactly along one of the other operand's edges lies on its
  // boundary, which the sweep has settled exactly; its midpoint, rounded, may land a
  // unit in the last place to either side, and the exact test would then say inside or
  // outside. Told by the links, it counts as an answer from the boundary: the tracer may
  // still go astray along such runs, and the result is checked.
  if (RunsAlongPartnerEdge(vertex, *following)) {
    ++mNearAnswers;
    return VertexLabel::kAlong;
  }
  // Where the edge ends at a vertex that meets nothing, the whole edge lies on that
  // vertex's side, and the vertex (of the text, or a contact on its line) tells it
  // exactly; the midpoint of a piece from a computed meeting point may round onto the
  // other operand's edge, or past it when the piece is a rounding unit long. (A vertex
  // on the boundary, or within the snapping distance of it, leaves it to the midpoint.)
  if (midpoint && following != vertex && following->partner == nullptr) {
    const int answer = InsideTest(*following, other, minX, maxX);
    if (answer != -1) return answer == 1 ? VertexLabel::kInside : VertexLabel::kOutside;
  }
  // A piece from one crossing to the next no longer than the rounding of crossing points
  // (across a sliver thinner than that, the two crossings perhaps at one place): its
  // midpoint rounds to either side, but the piece lies across the boundary from the one
  // arriving at the crossing, whose side the vertex before tells, or the label it took.
  if (midpoint && SweptCrossing(*vertex) && SweptCrossing(*following) &&
      WithinRounding(*vertex, *following, std::max(std::fabs(minX), std::fabs(maxX)))) {
    const ClipVertex* before = vertex->prev;
    if (before == nullptr) {
      const ClipVertex* last = LastVertex(vertex);
      before = last != vertex ? last->prev : nullptr;
    }
    int arriving = -1;
    if (before != nullptr && before->partner == nullptr) {
      arriving = InsideTest(*before, other, minX, maxX);
    } else if (before != nullptr && (before->label == VertexLabel::kInside || before->label == VertexLabel::kOutside)) {
      arriving = before->label == VertexLabel::kInside ? 1 : 0;
    }
    if (arriving != -1) return arriving == 1 ? VertexLabel::kOutside : VertexLabel::kInside;
  }
  probe.x = midpoint ? (vertex->x + following->x) / 2 : vertex->x;
  probe.y = midpoint ? (vertex->y + following->y) / 2 : vertex->y;
  const int answer = InsideTest(probe, other, minX, maxX);
  return answer == -1 ? VertexLabel::kAlong : answer == 1 ? VertexLabel::kInside : VertexLabel::kOutside;
}

bool PathBooleanEngine::RunsAlongPartnerEdge(ClipVertex* vertex, const ClipVertex& following) {
  ClipVertex* const q = vertex->partner;
  if (q == nullptr || !SamePosition(*vertex, *q) || SamePosition(following, *q)) return false;
  auto alongEdgeTo = [&](const ClipVertex* n) {
    return n != nullptr && !SamePosition(*n, *q) && Orient2D(*q, *n, following) == 0 &&
           following.x >= std::min(q->x, n->x) && following.x <= std::max(q->x, n->x) &&
           following.y >= std::min(q->y, n->y) && following.y <= std::max(q->y, n->y);
  };
  // (The chains are not rings yet: past a closing repeat comes the contour's second
  // vertex, and before the first vertex the one before the repeat.)
  if (alongEdgeTo(q->next != nullptr ? q->next : ContourSecondVertex(q))) return true;
  ClipVertex* before = q->prev;
  if (before == nullptr) {
    ClipVertex* const last = LastVertex(q);
    before = last != q ? last->prev : nullptr;
  }
  return alongEdgeTo(before);
}

int32_t PathBooleanEngine::ClassifyUntouchedContour(ClipVertex* first, ClipVertex* other, double minX, double maxX) {
  const int answer = InsideTest(*first, other, minX, maxX);
  if (answer != -1) return answer;
  // The first vertex touches the other operand's boundary, yet the sweep linked nothing:
  // the contour lies on one side, and any vertex or edge midpoint off the boundary tells
  // which. Deciding by the first vertex alone would drop the contour from every result.
  for (ClipVertex* v = first->next; v != nullptr && v->next != nullptr; v = v->next) {
    const int vertexAnswer = InsideTest(*v, other, minX, maxX);
    if (vertexAnswer != -1) return vertexAnswer;
  }
  for (ClipVertex* v = first; v != nullptr && v->next != nullptr; v = v->next) {
    ClipVertex middle;
    middle.x = (v->x + v->next->x) / 2;
    middle.y = (v->y + v->next->y) / 2;
    const int middleAnswer = InsideTest(middle, other, minX, maxX);
    if (middleAnswer != -1) return middleAnswer;
  }
  return -1;
}

ClipVertex* PathBooleanEngine::CollectUntouchedContours(BooleanOperation operation, ClipVertex* operandA,
                                                        ClipVertex* operandB) {
  ClipVertex* result = nullptr;
  auto collect = [&](ClipVertex* path, ClipVertex* other, bool isA) {
    double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
    PathBounds(other, minX, maxX, minY, maxY, true);
    for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
      if (RecordOf(c).hasIntersections) continue;
      const int answer = ClassifyUntouchedContour(c, other, minX, maxX);
      c->inside = SideOfAnswer(answer);
      bool stays;
      if (isA) {
        stays = operation == BooleanOperation::kIntersection ? answer == 1 : answer == 0;
      } else {
        stays = operation == BooleanOperation::kUnion ? answer == 0 : answer == 1;
      }
      if (!stays || c->next == nullptr) continue;
      // A copy of a single vertex joins no path and would be lost to the heap.
      ClipVertex* copy = CopyContour(c);
      if (copy != nullptr && copy->next == nullptr) {
        FreeContour(copy);
        continue;
      }
      result = PrependPath(result, copy);
    }
  };
  collect(operandA, operandB, true);
  collect(operandB, operandA, false);
  return result;
}
