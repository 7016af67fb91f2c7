// Links the pairs of edges a sweep hands over where they meet: a linked pair of
// vertices at every meeting point (a crossing, or the ends of an overlap), and, with the
// engine's tolerance, a vertex that passes within it of the other path's edge snapped
// onto that edge.
#include "PathIntersector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "BoxIndex.h"
#include "ExactPredicates.h"
#include "IntersectionSweep.h"
#include "PathBooleanEngine.h"
#include "VertexChain.h"

using path_engine::kDoubleEpsilon;
using path_engine::kSingleEpsilon;

namespace {

// How far the alphas of one place on an edge, computed from different crossings, may lie
// apart: far beyond rounding, far below the spacing of distinct places.
constexpr double kAlphaRounding = 1e-6;

// How many crossings within rounding of a new one on its edge are passed to put it in
// its exact order at a corner.
constexpr int kCornerOrderSteps = 4;

// A walk over the edges of a path's contours (from each vertex whose next is neither
// null nor its contour's first), one edge a step.
class EdgeWalk {
 public:
  explicit EdgeWalk(const ClipVertex* path) : mContour(path), mAt(path) { SkipContoursWalked(); }

  bool Done() const { return mContour == nullptr; }
  void Step() {
    mAt = mAt->next;
    SkipContoursWalked();
  }

 private:
  void SkipContoursWalked() {
    while (mContour != nullptr && (mAt->next == nullptr || mAt->next == mContour))
      mAt = mContour = mContour->nextContour;
  }

  const ClipVertex* mContour;
  const ClipVertex* mAt;
};

// Whether path a has as many edges as path b or more: the two are walked side by side,
// only as far as the one with fewer edges (a large operand is not walked whole to be
// weighed against a small one).
bool HasAtLeastAsManyEdges(const ClipVertex* a, const ClipVertex* b) {
  EdgeWalk onA(a), onB(b);
  while (!onA.Done() && !onB.Done()) {
    onA.Step();
    onB.Step();
  }
  return onB.Done();
}

}  // namespace

PathIntersector::PathIntersector(PathBooleanEngine& engine) : mEngine(engine) {}

inline void PathIntersector::DropIfNew(ClipVertex* v, bool created) {
  if (created) mEngine.FreeVertex(v);
}

// (Inline: asked twice at every crossing linked, and its result is handed back in
// registers rather than through memory.)
[[gnu::always_inline]] inline PathIntersector::EdgeMeeting PathIntersector::VertexAtIntersection(
    uint32_t contourNumber, double x, double y, ClipVertex* start, ClipVertex* end, double alpha) {
  // A closing repeat stands for its contour's first vertex on a closed contour.
  auto standIn = [&](ClipVertex* v, uint32_t number) -> ClipVertex* {
    if (v->next != nullptr) return v;
    const ContourRecord& record = mEngine.mContours.at(number);
    return record.open == 0 && record.firstVertex != nullptr ? record.firstVertex : v;
  };
  if (std::fabs(alpha) < kDoubleEpsilon) return {start};
  if (std::fabs(alpha - 1) < kDoubleEpsilon) return {standIn(end, contourNumber)};
  auto here = [&](const ClipVertex& v) {
    return std::fabs(v.x - x) < kDoubleEpsilon && std::fabs(v.y - y) < kDoubleEpsilon;
  };
  if (here(*start)) return {standIn(start, start->contourNumber)};
  // The vertices inserted on the edge are in the order of their alphas, and one at this
  // very place has this alpha but for rounding: only those with alphas close by are
  // looked at, so that an edge crossed many times is not walked whole at every crossing.
  size_t walked = 0;
  ClipVertex* const place = PlaceByAlpha(alpha, start, end, &walked);
  ClipVertex* from = place;
  const size_t limit = WalkLimit(mEngine.mVerticesMade);
  size_t guard = limit;
  while (from != start && from->prev != nullptr && !(from->alpha < alpha - kAlphaRounding) && guard-- > 0)
    from = from->prev;
  for (ClipVertex* v = from->next; v != nullptr && v != end && v != start && guard-- > 0; v = v->next) {
    if (v->alpha > alpha + kAlphaRounding) break;
    if (here(*v)) {
      mEngine.ChargeWork(walked + (limit - guard));
      return {standIn(v, v->contourNumber)};
    }
  }
  mEngine.ChargeWork(walked + (limit - guard));
  if (end != start && here(*end)) return {standIn(end, end->contourNumber)};
  const CurvePlace on = CurvePlaceOnEdge(*start, *end, alpha, WalkLimit(mEngine.mVerticesMade), mEngine.mCurves);
  ClipVertex* const made =
      mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, x, y, alpha, on.curveT,
                        VertexSide::kOnBoundary, 0, on.curveIndex, -static_cast<int32_t>(start->contourNumber));
  return {made, true, place, walked};
}

void PathIntersector::IntersectOperands(ClipVertex* pathA, ClipVertex* pathB) {
  mSnapsMade = 0;
  mOperandOfContour.assign(mEngine.mContours.size(), 0);
  for (ClipVertex* c = pathA; c != nullptr; c = c->nextContour) mOperandOfContour.at(c->contourNumber) = 1;
  for (ClipVertex* c = pathB; c != nullptr; c = c->nextContour) mOperandOfContour.at(c->contourNumber) = 2;
  IntersectPaths(pathA, pathB, true);
  mOperandOfContour.clear();
}

bool PathIntersector::IntersectPaths(ClipVertex* pathA, ClipVertex* pathB, bool onlyNearOther) {
  SweepRun run(mEngine);
  // A path's box, and a margin far beyond the rounding of any point computed on its edges.
  struct Extent {
    double minX = 0, maxX = 0, minY = 0, maxY = 0, margin = 0;
  };
  auto extentOf = [&](ClipVertex* path) {
    Extent e;
    mEngine.PathBounds(path, e.minX, e.maxX, e.minY, e.maxY, true);
    const double magnitude = std::max({std::fabs(e.minX), std::fabs(e.maxX), std::fabs(e.minY), std::fabs(e.maxY)});
    e.margin = std::max(mEngine.mTolerance, 1e-9 * magnitude);
    return e;
  };
  auto grownBox = [&](ClipVertex* path) {
    const Extent e = extentOf(path);
    BoxIndex index;
    index.Build({{e.minX - e.margin, e.minY - e.margin, e.maxX + e.margin, e.maxY + e.margin, 0}});
    return index;
  };
  // The box of each edge, grown alike: an edge of the other path that meets none of them
  // meets no edge of this one.
  auto grownEdgeBoxes = [&](ClipVertex* path) {
    const double margin = extentOf(path).margin;
    std::vector<BoxIndex::Box> boxes;
    for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
      for (ClipVertex* v = c; v->next != nullptr && v->next != c; v = v->next) {
        const ClipVertex* w = v->next;
        boxes.push_back({std::min(v->x, w->x) - margin, std::min(v->y, w->y) - margin, std::max(v->x, w->x) + margin,
                         std::max(v->y, w->y) + margin, 0});
      }
    }
    BoxIndex index;
    index.Build(std::move(boxes));
    return index;
  };
  BoxIndex nearA, nearB;
  if (onlyNearOther && pathA != nullptr && pathB != nullptr) {
    // The larger path keeps only its edges near an edge of the smaller one; the smaller
    // path, whose edges are few, those within the larger one's box.
    if (HasAtLeastAsManyEdges(pathA, pathB)) {
      nearA = grownBox(pathA), nearB = grownEdgeBoxes(pathB);
    } else {
      nearA = grownEdgeBoxes(pathA), nearB = grownBox(pathB);
    }
  }
  const int32_t next = run.BuildSweepEvents(pathA, pathB, 0, mEngine.mTolerance, nearB.Empty() ? nullptr : &nearB);
  run.BuildSweepEvents(pathB, pathA, next + 1, mEngine.mTolerance, nearA.Empty() ? nullptr : &nearA);
  bool found = false;
  const auto link = [&](SweepSegment* s1, SweepSegment* s2, bool crossProperly) {
    found |= TestSegmentPair(s1, s2, crossProperly);
  };
  const auto snap = [&](SweepSegment* s1, SweepSegment* s2) { SnapSegmentPair(s1, s2); };
  run.Run(link, mEngine.mTolerance != 0 ? &snap : nullptr, mEngine.mTolerance);
  return found;
}

bool PathIntersector::TestSegmentPair(SweepSegment* s1, SweepSegment* s2, bool crossProperly) {
  if (s1->left->contourNumber == s2->left->contourNumber) return false;
  // Operands resolved into loops that cross neither themselves nor each other: where two
  // loops of one operand touch is no meeting of the operands.
  if (!mOperandOfContour.empty() &&
      mOperandOfContour.at(s1->left->contourNumber) == mOperandOfContour.at(s2->left->contourNumber))
    return false;
  // A pair meets again at later events, possibly in the other order. The intersection
  // formula is not symmetric, and a point that differs in the last bit would be linked a
  // second time as a new pair: the pair is always tested in one order.
  if (s2->sequence < s1->sequence) std::swap(s1, s2);
  if (mClippingSweep && mEngine.RecordOf(s1->left).open == mEngine.RecordOf(s2->left).open) return false;
  IntersectionPair pair;
  if (crossProperly) {
    IntersectProperlyCrossingSegments(*s1->OwnStart(), *s1->OwnEnd(), *s2->OwnStart(), *s2->OwnEnd(), pair);
  } else {
    IntersectSegments(*s1->OwnStart(), *s1->OwnEnd(), *s2->OwnStart(), *s2->OwnEnd(), pair);
    if (pair.count == 0) return false;
  }
  LinkIntersections(s1, s2, pair);
  return true;
}

void PathIntersector::LinkOpenSide(ClipVertex* start, ClipVertex* end, ClipVertex* partner,
                                   const IntersectionPair& pair, bool onSecond) {
  const VertexLabel kind = pair.count == 1 ? VertexLabel::kCrossing : VertexLabel::kOverlapOrSnap;
  for (int i = 0; i < pair.count; ++i) {
    const double alpha = onSecond ? pair.alphaOnSecond[i] : pair.points[i].alpha;
    const EdgeMeeting meeting =
        VertexAtIntersection(start->contourNumber, pair.points[i].x, pair.points[i].y, start, end, alpha);
    ClipVertex* const v = meeting.vertex;
    if (v->partner != nullptr) {
      if (pair.count == 2) v->label = VertexLabel::kOverlapOrSnap;
      continue;
    }
    v->partner = partner;
    v->label = kind;
    v->exact = 1;
    mEngine.RecordOf(v).hasIntersections = 1;
    if (meeting.created) {
      size_t walked = 0;
      InsertMeetingVertex(meeting, start, end, walked);
      mEngine.ChargeWork(walked);
    }
  }
}

void PathIntersector::InsertMeetingVertex(const EdgeMeeting& meeting, ClipVertex* start, ClipVertex* end,
                                          size_t& walked) {
  if (meeting.after == nullptr) return InsertVertexByAlpha(meeting.vertex, start, end, &walked);
  // (The walk that found the place is charged again, as a walk to it anew would be: the
  // work counted, which decides where an operation is cut short, stays the same.)
  walked += meeting.walked;
  ClipVertex* const v = meeting.vertex;
  ClipVertex* const at = meeting.after->next;
  v->prev = meeting.after;
  v->next = at;
  meeting.after->next = v;
  if (at != nullptr) at->prev = v;
}

// (Inline: once at every crossing linked.)
[[gnu::always_inline]] inline void PathIntersector::Link(const EdgeMeeting& atA, const EdgeMeeting& atB,
                                                         SweepSegment* s1, SweepSegment* s2, int count) {
  ClipVertex* const a = atA.vertex;
  ClipVertex* const b = atB.vertex;
  mEngine.RecordOf(a).hasIntersections = 1;
  mEngine.RecordOf(b).hasIntersections = 1;
  a->label = b->label = count == 1 ? VertexLabel::kCrossing : VertexLabel::kOverlapOrSnap;
  a->partner = b;
  b->partner = a;
  a->snapDistance2 = b->snapDistance2 = 0;
  a->exact = b->exact = count == 1 ? 1 : 0;
  a->partnerT = b->curveT;
  b->partnerT = a->curveT;
  // (The walks along edges met many times are charged: each crossing of such an edge
  // steps over those put on it before.)
  size_t walked = 0;
  if (count == 1 && (atA.created || atB.created)) {
    // Crossings of one edge with two edges that meet at a corner lie within rounding of
    // each other where the two edges part by less: their alphas (the distance ratios of
    // rounded points) tie or come out the wrong way round, and they go in as they lie.
    EdgeMeeting onA = atA, onB = atB;
    if (onA.created) OrderAtCorner(onA, s1, s2);
    if (onB.created) OrderAtCorner(onB, s2, s1);
    if (onA.created) InsertMeetingVertex(onA, s1->OwnStart(), s1->OwnEnd(), walked);
    if (onB.created) InsertMeetingVertex(onB, s2->OwnStart(), s2->OwnEnd(), walked);
  } else {
    if (atA.created) InsertMeetingVertex(atA, s1->OwnStart(), s1->OwnEnd(), walked);
    if (atB.created) InsertMeetingVertex(atB, s2->OwnStart(), s2->OwnEnd(), walked);
  }
  mEngine.ChargeWork(walked);
}

void PathIntersector::LinkIntersections(SweepSegment* s1, SweepSegment* s2, const IntersectionPair& pair) {
  ClipVertex* const p1 = s1->OwnStart();
  ClipVertex* const q1 = s1->OwnEnd();
  ClipVertex* const p2 = s2->OwnStart();
  ClipVertex* const q2 = s2->OwnEnd();
  const ContourRecord& r1 = mEngine.RecordOf(p1);
  const ContourRecord& r2 = mEngine.RecordOf(p2);
  const bool open1 = r1.open != 0, open2 = r2.open != 0;
  const bool sameSource = r1.source == r2.source;
  if (open2 && !sameSource) LinkOpenSide(p2, q2, p1, pair, true);
  if (open1) {
    if (!sameSource) LinkOpenSide(p1, q1, p2, pair, false);
    return;
  }
  if (open2) return;
  for (int i = 0; i < pair.count; ++i) {
    mEngine.ChargeWork(mEngine.kMeetingPointWork);
    const double x = pair.points[i].x, y = pair.points[i].y;
    EdgeMeeting atA = VertexAtIntersection(p1->contourNumber, x, y, p1, q1, pair.points[i].alpha);
    EdgeMeeting atB = VertexAtIntersection(p2->contourNumber, x, y, p2, q2, pair.alphaOnSecond[i]);
    ClipVertex* const A = atA.vertex;
    ClipVertex* const B = atB.vertex;
    const bool aNew = atA.created, bNew = atB.created;
    ClipVertex* const a = A->partner;
    ClipVertex* const b = B->partner;
    // Where the places found hold still: the vertices of both edges are as they were.
    auto link = [&]() { Link(atA, atB, s1, s2, pair.count); };
    // Where a vertex was let go or deleted on the way, perhaps one of the places found.
    auto linkAfresh = [&]() {
      atA.after = atB.after = nullptr;
      Link(atA, atB, s1, s2, pair.count);
    };
    // A vertex held by an end of the other edge meets that edge there already (a touch
    // at a corner, a snap of the end, or the end lying on this edge): the crossing found
    // at the place, with that edge, is it.
    auto heldByEndOf = [&](const ClipVertex* held, const SweepSegment* s) {
      for (const ClipVertex* end : {s->OwnStart(), s->OwnEnd()})
        if (held == end || (end->next == nullptr && held == mEngine.ContourFirstVertex(end))) return true;
      return false;
    };
    auto partnerOfBOnly = [&]() {  // A's side free to link, B held elsewhere
      if (a == nullptr && heldByEndOf(b, s1)) {
        DropIfNew(A, aNew);
      } else if (b->exact) {
        const bool twoAtOnePlace = a == nullptr && pair.count == 1 && !bNew;
        if (twoAtOnePlace && !TouchAtCorner(B, s1, x, y)) {
          if (const std::optional<EdgeMeeting> twin = TwinAtCorner(B, s2, s1)) return Link(atA, *twin, s1, s2, 1);
        }
        DropIfNew(A, aNew);
      } else {
        DetachIntersection(B);
        linkAfresh();
      }
    };
    auto partnerOfAOnly = [&]() {
      if (b == nullptr && heldByEndOf(a, s2)) {
        DropIfNew(B, bNew);
      } else if (a->exact) {
        const bool twoAtOnePlace = b == nullptr && pair.count == 1 && !aNew;
        if (twoAtOnePlace && !TouchAtCorner(A, s2, x, y)) {
          if (const std::optional<EdgeMeeting> twin = TwinAtCorner(A, s1, s2)) return Link(*twin, atB, s1, s2, 1);
        }
        DropIfNew(B, bNew);
      } else {
        DetachIntersection(A);
        linkAfresh();
      }
    };
    if (a == nullptr && b == nullptr) {
      link();
    } else if (a == nullptr) {
      partnerOfBOnly();
    } else if (b == nullptr) {
      partnerOfAOnly();
    } else if (a == B && b == A) {
      link();
    } else if (a == B) {
      partnerOfBOnly();
    } else if (b == A) {
      partnerOfAOnly();
    } else if (a == b) {
      if (A->exact || B->exact) {
        DropIfNew(B, bNew);
        DropIfNew(A, aNew);
      } else {
        // A and B are about to be linked to each other: the third vertex lets go of
        // whichever of them it held without deleting it.
        if (a->partner == A || a->partner == B) a->partner = nullptr;
        A->partner = B->partner = nullptr;
        ClearIntersection(a);
        linkAfresh();
      }
    } else if (a->exact) {
      DropIfNew(B, bNew);
    } else {
      DetachIntersection(A);
      if (b->exact) {
        DropIfNew(A, aNew);
      } else {
        DetachIntersection(B);
        linkAfresh();
      }
    }
  }
}

bool PathIntersector::TouchAtCorner(ClipVertex* vertex, SweepSegment* crossed, double x, double y) {
  ClipVertex* const held = vertex->partner;
  if (!held->exact || held->contourId >= 0 || mEngine.RecordOf(held).source == mEngine.RecordOf(vertex).source)
    return false;
  // The corner: the end of the crossed edge within the rounding of the place.
  const double reach = kOnLineRelative * std::max({std::fabs(x), std::fabs(y), crossed->endsMagnitude});
  ClipVertex* corner = nullptr;
  for (ClipVertex* end : {crossed->OwnStart(), crossed->OwnEnd()})
    if (std::hypot(end->x - x, end->y - y) <= reach) corner = end;
  if (corner == nullptr || !HeldEdgeEndsAt(held, *corner).has_value()) return false;
  ClipVertex* const touched = corner->next != nullptr ? corner : mEngine.ContourFirstVertex(corner);
  if (touched == nullptr || touched->partner != nullptr) return false;
  DetachIntersection(vertex);
  const double d2 =
      (touched->x - vertex->x) * (touched->x - vertex->x) + (touched->y - vertex->y) * (touched->y - vertex->y);
  LinkSnapPair(vertex, touched, d2);
  return true;
}

std::optional<PathIntersector::HeldEdge> PathIntersector::HeldEdgeEndsAt(ClipVertex* held, const ClipVertex& corner) {
  // Only meeting points the sweep put in lie between the held vertex and the edge's ends.
  auto walk = [&](auto step, const ClipVertex*& stoppedAt) {
    const ClipVertex* v = step(held);
    for (size_t guard = WalkLimit(mEngine.mVerticesMade); v != nullptr && guard > 0; --guard, v = step(v)) {
      stoppedAt = v;
      if (v->contourId >= 0 || v->partner == nullptr || SamePosition(*v, corner)) return;
    }
    stoppedAt = nullptr;
  };
  const ClipVertex* after = nullptr;
  const ClipVertex* before = nullptr;
  walk([](const ClipVertex* v) { return v->next; }, after);
  walk([](const ClipVertex* v) { return v->prev; }, before);
  auto atCorner = [&](const ClipVertex* v) {
    return v != nullptr && v->contourNumber == corner.contourNumber && SamePosition(*v, corner);
  };
  if (atCorner(after) && before != nullptr) return HeldEdge{before};
  if (atCorner(before) && after != nullptr) return HeldEdge{after};
  return std::nullopt;
}

std::optional<bool> PathIntersector::HeldCrossingFirst(ClipVertex* vertex, SweepSegment* along, SweepSegment* crossed) {
  ClipVertex* const held = vertex->partner;
  if (held == nullptr || !held->exact || mEngine.RecordOf(held).source == mEngine.RecordOf(vertex).source)
    return std::nullopt;
  for (ClipVertex* corner : {crossed->OwnStart(), crossed->OwnEnd()}) {
    const std::optional<HeldEdge> edge = HeldEdgeEndsAt(held, *corner);
    if (!edge) continue;
    const ClipVertex& far = corner == crossed->OwnStart() ? *crossed->OwnEnd() : *crossed->OwnStart();
    // Along `along`, the crossing with the held edge (corner to edge->farEnd) comes
    // before the one with the crossed edge (corner to far) when the two turn from the
    // corner the way the corner lies off `along`.
    const int turn = Orient2D(*corner, *edge->farEnd, far);
    const int side = Orient2D(*along->OwnStart(), *along->OwnEnd(), *corner);
    if (turn == 0 || side == 0) return std::nullopt;
    return turn * side > 0;
  }
  return std::nullopt;
}

std::optional<PathIntersector::EdgeMeeting> PathIntersector::TwinAtCorner(ClipVertex* vertex, SweepSegment* along,
                                                                          SweepSegment* crossed) {
  const std::optional<bool> heldFirst = HeldCrossingFirst(vertex, along, crossed);
  if (!heldFirst) return std::nullopt;
  ClipVertex* const after = *heldFirst ? vertex : vertex->prev;
  if (after == nullptr) return std::nullopt;
  ClipVertex* const twin = mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, vertex->x,
                                             vertex->y, vertex->alpha, vertex->curveT, VertexSide::kOnBoundary, 0,
                                             vertex->curveIndex, -static_cast<int32_t>(vertex->contourNumber));
  return EdgeMeeting{twin, true, after, 0};
}

void PathIntersector::OrderAtCorner(EdgeMeeting& meeting, SweepSegment* along, SweepSegment* crossed) {
  ClipVertex* const start = along->OwnStart();
  ClipVertex* const end = along->OwnEnd();
  ClipVertex* const v = meeting.vertex;
  size_t walked = 0;
  ClipVertex* after = meeting.after != nullptr ? meeting.after : PlaceByAlpha(v->alpha, start, end, &walked);
  const double reach = kOnLineRelative * std::max({std::fabs(v->x), std::fabs(v->y), along->endsMagnitude});
  auto near = [&](const ClipVertex* n) {
    return n != nullptr && n != start && n != end && std::fabs(n->x - v->x) <= reach && std::fabs(n->y - v->y) <= reach;
  };
  // (A few steps: only crossings within rounding of this one are passed.)
  for (int step = 0; step < kCornerOrderSteps; ++step) {
    ClipVertex* const next = after->next;
    if (near(next) && HeldCrossingFirst(next, along, crossed) == std::optional<bool>(true)) {
      after = next;
    } else if (near(after) && HeldCrossingFirst(after, along, crossed) == std::optional<bool>(false)) {
      after = after->prev;
    } else {
      break;
    }
  }
  mEngine.ChargeWork(walked);
  meeting.after = after;
  meeting.walked = 0;
}

void PathIntersector::DetachIntersection(ClipVertex* vertex) {
  ClipVertex* partner = vertex->partner;
  if (partner != nullptr) {
    if (partner->contourId < 0) {
      mEngine.DeleteVertex(partner);
    } else {
      // The partner keeps an intersection: a stand-in at this vertex's place takes it.
      ClipVertex* standIn = mEngine.NewVertex(vertex->next, vertex, nullptr, partner, vertex->label, vertex->x,
                                              vertex->y, vertex->alpha, vertex->curveT, VertexSide::kOnBoundary, 0,
                                              vertex->curveIndex, -static_cast<int32_t>(vertex->contourNumber));
      standIn->partnerT = vertex->partnerT;
      standIn->snapDistance2 = vertex->snapDistance2;
      partner->partner = standIn;
      standIn->exact = partner->exact = 0;
    }
  }
  vertex->label = VertexLabel::kPlain;
  vertex->partner = nullptr;
}

void PathIntersector::ClearIntersection(ClipVertex* vertex) {
  ClipVertex* partner = vertex->partner;
  if (partner != nullptr) {
    if (partner->contourId < 0) {
      mEngine.DeleteVertex(partner);
    } else {
      partner->exact = 0;
      partner->partner = nullptr;
      partner->label = VertexLabel::kPlain;
      partner->snapDistance2 = mEngine.mTolerance * mEngine.mTolerance;
    }
  }
  vertex->label = VertexLabel::kPlain;
  vertex->partner = nullptr;
  vertex->snapDistance2 = mEngine.mTolerance * mEngine.mTolerance;
}

void PathIntersector::SnapSegmentPair(SweepSegment* s1, SweepSegment* s2) {
  // Near misses are between the operands only.
  if (mEngine.RecordOf(s1->left).source == mEngine.RecordOf(s2->left).source) return;
  double d2 = 0;
  for (auto [segment, vertex] :
       {std::pair{s2, s1->left}, std::pair{s2, s1->right}, std::pair{s1, s2->left}, std::pair{s1, s2->right}}) {
    if (FindNearSegment(segment, vertex, d2)) SnapVertexToSegment(vertex, d2, segment->OwnStart(), segment->OwnEnd());
  }
}

bool PathIntersector::FindNearSegment(SweepSegment* segment, ClipVertex* vertex, double& distance2) {
  if (vertex->exact) return false;
  if (mEngine.RecordOf(vertex).source == mEngine.RecordOf(segment->left).source) return false;
  distance2 = PointSegmentDistance2(*segment->OwnStart(), *segment->OwnEnd(), *vertex);
  if (!(distance2 < mEngine.mTolerance * mEngine.mTolerance)) return false;
  // A vertex whose two edges both meet the segment is the tip of a tooth across it: the
  // two meetings stand for the contact, and a snap of the tip between them would claim
  // a stretch along the segment that the outline does not follow.
  // The edges as parsed: vertices the sweep inserted on them lie only near them.
  ClipVertex* const first = mEngine.RecordOf(vertex).firstVertex;
  const ClipVertex* before = nullptr;
  const ClipVertex* after = nullptr;
  const size_t limit = WalkLimit(mEngine.mVerticesMade);
  size_t guard = limit;
  for (const ClipVertex* v = vertex->prev;; v = v->prev) {
    if (v == nullptr && first != nullptr && guard > 0) {
      // Past the start: before the closing repeat.
      const ClipVertex* last = first;
      while (last->next != nullptr && guard-- > 0) last = last->next;
      v = last->prev;
    }
    if (v == nullptr || v == vertex || guard-- == 0) break;
    if (v->contourId >= 0) {
      before = v;
      break;
    }
  }
  for (const ClipVertex* v = vertex->next;; v = v->next) {
    if (v == nullptr && first != nullptr) v = first->next;  // past the closing repeat: after the start
    if (v == nullptr || v == vertex || guard-- == 0) break;
    if (v->contourId >= 0) {
      after = v;
      break;
    }
  }
  // (The walks are charged: past a contour's start they run its whole length.)
  mEngine.ChargeWork(limit - guard);
  if (before == nullptr || after == nullptr) return true;
  // (An edge that meets the segment only at its far end runs from the segment, as one
  // lying along it up to a vertex they share does: no side of a tooth.)
  auto meetsBeforeFarEnd = [&](const ClipVertex& far) {
    IntersectionPair pair;
    IntersectSegments(far, *vertex, *segment->OwnStart(), *segment->OwnEnd(), pair);
    return pair.count == 2 || (pair.count == 1 && !(pair.points[0].x == far.x && pair.points[0].y == far.y));
  };
  return !meetsBeforeFarEnd(*before) || !meetsBeforeFarEnd(*after);
}

void PathIntersector::LinkSnapPair(ClipVertex* a, ClipVertex* b, double distance2) {
  a->partner = b;
  b->partner = a;
  a->partnerT = b->curveT;
  b->partnerT = a->curveT;
  a->label = b->label = VertexLabel::kOverlapOrSnap;
  a->exact = b->exact = 0;
  a->snapDistance2 = b->snapDistance2 = distance2;
  ++mSnapsMade;
  mEngine.RecordOf(a).hasIntersections = 1;
  mEngine.RecordOf(b).hasIntersections = 1;
}

void PathIntersector::SnapVertexToSegment(ClipVertex* vertex, double distance2, ClipVertex* start, ClipVertex* end) {
  auto standIn = [&](ClipVertex* v) {
    if (v->next != nullptr) return v;
    ClipVertex* first = mEngine.ContourFirstVertex(v);
    return first != nullptr ? first : v;
  };
  ClipVertex* const v = standIn(vertex);
  ClipVertex* const s = standIn(start);
  // Exact contact is the sweep's. A vertex exactly off the segment's line whose distance
  // rounds to nothing is linked by no crossing: it is snapped over the least distance.
  if (distance2 == 0) {
    if (Orient2D(*s, *end, *v) == 0) return;
    distance2 = std::numeric_limits<double>::min();
  }
  if (v->partner != nullptr) {
    if (v->exact || !(distance2 < v->snapDistance2)) return;
    DetachIntersection(v);
  }

  ClipVertex foot;  // the origin for an edge of zero length
  const double ex = end->x - s->x, ey = end->y - s->y;
  const double length = std::hypot(ex, ey);
  if (length > 0) {
    ClipVertex towards;
    towards.x = v->x - ey / length;
    towards.y = v->y + ex / length;
    LineIntersection(*s, *end, *v, towards, foot);
  }

  ClipVertex* target = nullptr;
  double alpha = 0;
  const size_t limit = WalkLimit(mEngine.mVerticesMade);
  size_t guard = limit;
  for (ClipVertex* c = s; c != nullptr && guard-- > 0; c = c->next) {
    if (std::fabs(c->x - foot.x) < kSingleEpsilon && std::fabs(c->y - foot.y) < kSingleEpsilon) {
      target = standIn(c);
      // (The ends' own alphas place them on the edges they were put in on, not on this
      // one: a fresh vertex at the far end must go in last.)
      alpha = c == s ? 0 : c == end ? 1 : c->alpha;
      break;
    }
    if (c == end) break;
  }
  // (Every vertex stepped over along the edge is charged, here and where one is put in:
  // an edge that many vertices snap to holds them all.)
  size_t walked = limit - guard;
  if (target == nullptr) {
    const double a = length > 0 ? PointDistance(foot.x, foot.y, s->x, s->y) / length : 0;
    if (a == 0) {
      target = s;
      alpha = 0;
    } else if (a >= 1) {
      target = standIn(end);
      alpha = 1;
    } else {
      const CurvePlace on = CurvePlaceOnEdge(*s, *end, a, WalkLimit(mEngine.mVerticesMade), mEngine.mCurves);
      target = mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, foot.x, foot.y, a, on.curveT,
                                 VertexSide::kOnBoundary, 0, on.curveIndex, -static_cast<int32_t>(s->contourNumber));
      InsertVertexByAlpha(target, s, end, &walked);
      alpha = 0;
    }
  }
  if (target->partner != nullptr) {
    auto freshTarget = [&]() {
      // (At the edge's far end, which may lie on another cubic, the fresh vertex is placed
      // as any vertex put in on the edge.)
      const CurvePlace on = target->curveIndex == s->curveIndex
                                ? CurvePlace{s->curveIndex, target->curveT}
                                : CurvePlaceOnEdge(*s, *end, alpha, WalkLimit(mEngine.mVerticesMade), mEngine.mCurves);
      ClipVertex* fresh = mEngine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, target->x,
                                            target->y, alpha, on.curveT, VertexSide::kOnBoundary, 0, on.curveIndex,
                                            -static_cast<int32_t>(s->contourNumber));
      InsertVertexByAlpha(fresh, s, end, &walked);
      return fresh;
    };
    if (target->exact || target->snapDistance2 < distance2) {
      target = freshTarget();
    } else if (target->snapDistance2 > distance2) {
      DetachIntersection(target);
    } else if (target->partner->contourId > 0 && target->partner->contourNumber == v->contourNumber) {
      target = freshTarget();
    } else {
      DetachIntersection(target);
    }
  }
  mEngine.ChargeWork(walked);
  if (target == v) return;
  LinkSnapPair(v, target, distance2);
}
