// Offsets one closed contour to the left of its edges: each vertex goes to the meeting
// point of its two offset edges or is split in two, sharp corners get a round or miter
// join, and contours whose orientation flipped are dropped. Survivors go to the fill or
// the hole chain for the merge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "OffsetRun.h"
#include "PathBooleanEngine.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSignZero = 1.1920928955078125e-07;  // 2^-23: below it a difference has no sign
constexpr double kAreaZero = 2.220446049250313e-16;   // 2^-52
// Chord error of round joins.
constexpr double kArcChordError = 0.02;
// Steps of a full circle at most: enough for the chord error up to distances near 2e7;
// beyond that a join is drawn coarser instead of with millions of points.
constexpr double kMaxArcSteps = 65536;

struct Vec {
  double x;
  double y;
};

// The unit normal of the edge from p to q, on its left where y points up: (0,0) to (2,0) gives
// (0,1). An edge without length yields a zero vector instead of a division by zero, so shifting
// along it moves nothing.
Vec LeftNormal(double px, double py, double qx, double qy) {
  const double dx = qx - px, dy = qy - py;
  const double length = std::hypot(dx, dy);
  if (length == 0) return {-dy, dx};
  return {-dy / length, dx / length};
}

// Tolerant on purpose: rounding noise on an axis-parallel edge counts as 0. SameSign below is
// exact, and there zero matches only zero.
int Sign(double v) { return std::fabs(v) < kSignZero ? 0 : (v > 0 ? 1 : -1); }

bool SameSign(double a, double b) { return (a < 0 && b < 0) || (a > 0 && b > 0) || (a == 0 && b == 0); }

// Half the shoelace sum over consecutive vertices, closed when the last vertex lies
// elsewhere than the first; a contour too thin for its area counts as area 0.
double ThinnessArea(const ClipVertex* first, bool closeForComputation) {
  double sum = 0;
  double minX = first->x, maxX = first->x, minY = first->y, maxY = first->y;
  const ClipVertex* last = first;
  // Ends at null or back at the first vertex, so open chains and rings both work. The sum is
  // positive for counterclockwise contours where y points up.
  for (const ClipVertex* v = first->next; v != nullptr && v != first; v = v->next) {
    sum += v->prev->x * v->y - v->x * v->prev->y;
    minX = std::fmin(minX, v->x), maxX = std::fmax(maxX, v->x);
    minY = std::fmin(minY, v->y), maxY = std::fmax(maxY, v->y);
    last = v;
  }
  if (closeForComputation && !SamePosition(*last, *first)) sum += last->x * first->y - first->x * last->y;
  const double area = sum / 2;
  const double width = maxX - minX, height = maxY - minY;
  if (width < kAreaZero || height < kAreaZero) return 0;
  // Compares area squared over the bounding box's area with 2. For an upright rectangle that ratio
  // is the area itself: 10 by 10 gives 100 and stays, 10 by 0.1 gives 1 and counts as 0. The width
  // and height test above must come first, as both are divisors here.
  if ((std::fabs(area) / height) * (std::fabs(area) / width) < 2) return 0;
  return area;
}

// Records the source corner a vertex stems from. Offsetting and joins measure from x0 and y0, so
// these must stay put while x and y move.
void SetSource(ClipVertex* v, double x0, double y0) {
  v->x0 = x0;
  v->y0 = y0;
}

// The signed area under the thinness rule, the contour closed for the computation only.
double ClosedSignedArea(const ClipVertex* contour) { return ThinnessArea(contour, true); }

}  // namespace

// Takes over the contour: it is freed on the way or ends up in the fill or hole chain. Source
// vertices are moved by OffsetVertex, compared with their source directions to set jointMark,
// given joins, and handed to KeepOffsetContours. Every later orientation test compares with
// mSourceArea, so that must be set before anything is moved.
void OffsetRun::OffsetContour(ClipVertex* contour, OffsetJoin join) {
  const double d = mOffsetDistance;
  ClipVertex* c = mEngine.CleanContour(mEngine.RemoveContourDuplicates(contour, true));
  if (c == nullptr) return;
  mEngine.CloseContour(c, VertexLabel::kOutside, VertexSide::kOutside, ++mOffsetCounter);
  const double area = ThinnessArea(c, false);
  mSourceArea = area;
  double minX = c->x, maxX = c->x, minY = c->y, maxY = c->y;
  for (ClipVertex* v = c; v != nullptr; v = v->next) {
    minX = std::fmin(minX, v->x), maxX = std::fmax(maxX, v->x);
    minY = std::fmin(minY, v->y), maxY = std::fmax(maxY, v->y);
  }
  const bool counterClockwise = mEngine.RecordOf(c).direction == ContourDirection::kCounterClockwise;
  // A shrinking contour must have room for the distance on both sides. A counterclockwise 10 by 10
  // square at d = 6 passes the area test, 100 > 36, but its width of 10 is not above 12, so it is
  // dropped.
  const bool largeEnough = std::fabs(area) > d * d && maxX - minX > std::fabs(2 * d) && maxY - minY > std::fabs(2 * d);
  // Left of a clockwise contour is its outside, so a positive distance enlarges it; for a
  // counterclockwise one a negative distance does.
  const bool grows = (!counterClockwise && d >= 0) || (counterClockwise && d <= 0);
  if (!largeEnough && !grows) {
    mEngine.FreeContour(c);
    return;
  }
  c = PrepareOffsetSource(c);
  if (c == nullptr) return;
  if (ClipVertex* closing = mEngine.CloseContour(c, VertexLabel::kOutside, VertexSide::kOutside, ++mOffsetCounter))
    SetSource(closing, c->x0, c->y0);

  ClipVertex* last = LastVertex(c);
  // The last vertex repeats the first one's place, so the edge into the first vertex starts at the
  // vertex before the last.
  ClipVertex* previous = last->prev != nullptr ? last->prev : c;
  for (ClipVertex* v = c; v != nullptr && v != last;) {
    // The vertex returned is the one directly before the next source vertex, even after a split.
    // It carries the source corner in x0 and y0, which is all the next call reads of it, so
    // earlier moves don't disturb later ones.
    previous = OffsetVertex(previous, v, v->next);
    v = previous->next;
  }
  // The loop stops short of the closing vertex, which follows the first. If the first was split,
  // it kept the end of the incoming edge, which is where the closing edge must arrive.
  last->x = c->x;
  last->y = c->y;

  c = mEngine.CleanContour(mEngine.RemoveContourDuplicates(c, true));
  if (c == nullptr) return;

  last = LastVertex(c);
  for (ClipVertex* m = c; m != last; m = m->next) {
    const ClipVertex* r = m->prev != nullptr ? m->prev : last->prev;
    const ClipVertex* n = m->next;
    if (r == nullptr) break;
    const Vec a1 = LeftNormal(r->x0, r->y0, m->x0, m->y0), a2 = LeftNormal(m->x0, m->y0, n->x0, n->y0);
    const Vec b1 = LeftNormal(r->x, r->y, m->x, m->y), b2 = LeftNormal(m->x, m->y, n->x, n->y);
    // The summed normals of the two edges at a vertex should point the same way before and after
    // the offset; an edge that reversed turns its normal around. At d = 0 all products are zero
    // and nothing is marked.
    const bool agrees =
        SameSign(d * (a1.x + a2.x), d * (b1.x + b2.x)) && SameSign(d * (a1.y + a2.y), d * (b1.y + b2.y));
    if (!agrees) m->jointMark = 1;
  }
  last->jointMark = c->jointMark;

  if (ClipVertex* closing =
          mEngine.CloseContour(c, VertexLabel::kPlain, VertexSide::kInside, static_cast<int32_t>(c->contourNumber))) {
    SetSource(closing, c->x0, c->y0);
    closing->jointMark = c->jointMark;
  }
  if (c->next != nullptr && join != OffsetJoin::kNone) {
    // A squared distance from the source corner. Two edges at a right angle meet d times the
    // square root of 2 away, so with mJoinThreshold at 1 and d = 10 the limit is 200, just where
    // right angles begin to get a join.
    const double threshold = 2 * d * d * mJoinThreshold * mJoinThreshold;
    last = LastVertex(c);
    for (ClipVertex* p = c; p != nullptr && p != last;) {
      const double dx = p->x - p->x0, dy = p->y - p->y0;
      // A join returns the last vertex it made, so the walk goes on behind the new points and
      // gives them no join of their own.
      if (dx * dx + dy * dy >= threshold) p = join == OffsetJoin::kRound ? AddRoundJoin(p) : AddMiterJoin(p);
      p = p->next;
    }
  }
  KeepOffsetContours(c);
}

// Shifts both edges at the vertex by d and moves the vertex to where their lines meet. For (0,0),
// (4,0), (4,4) at d = 1 these are y = 1 and x = 3, so it goes to (3,1). At d = 5 they meet at
// (-1,5), behind the start of the first edge, so the vertex is split into (4,5) and (-1,0).
ClipVertex* OffsetRun::OffsetVertex(ClipVertex* previous, ClipVertex* vertex, ClipVertex* next) {
  const double d = mOffsetDistance;
  const double fx = previous->x0, fy = previous->y0, hx = vertex->x0, hy = vertex->y0, ix = next->x0, iy = next->y0;
  const Vec n1 = LeftNormal(fx, fy, hx, hy), n2 = LeftNormal(hx, hy, ix, iy);
  ClipVertex l1s, l1e, l2s, l2e, meet;
  l1s.x = fx + d * n1.x, l1s.y = fy + d * n1.y;
  l1e.x = hx + d * n1.x, l1e.y = hy + d * n1.y;
  l2s.x = hx + d * n2.x, l2s.y = hy + d * n2.y;
  l2e.x = ix + d * n2.x, l2e.y = iy + d * n2.y;
  if (LineIntersection(l1s, l1e, l2s, l2e, meet) == 0) {
    // Parallel edges that continue straight on share this end point, which serves as the meeting
    // point. If the path doubles back instead, the vertex stays where it is.
    if (std::fabs(l1e.x - l2s.x) < kAreaZero && std::fabs(l1e.y - l2s.y) < kAreaZero) {
      meet = l1e;
    } else {
      return vertex;
    }
  }
  // An upright or level outgoing edge takes its coordinate directly, so that rounding in the
  // intersection doesn't tilt it.
  if (std::fabs(l2e.x - l2s.x) < kAreaZero) meet.x = l2e.x;
  if (std::fabs(l2e.y - l2s.y) < kAreaZero) meet.y = l2e.y;

  // Both shifted edges must still run in their source directions up to and from the meeting point,
  // and the turn must keep its side; otherwise an edge was used up by the offset.
  const bool signsAgree = Sign(meet.x - l1s.x) == Sign(hx - fx) && Sign(meet.y - l1s.y) == Sign(hy - fy) &&
                          Sign(l2e.x - meet.x) == Sign(ix - hx) && Sign(l2e.y - meet.y) == Sign(iy - hy);
  const double c1 = Cross(hx - fx, hy - fy, ix - fx, iy - fy);
  const double c2 = Cross(meet.x - l1s.x, meet.y - l1s.y, l2e.x - l1s.x, l2e.y - l1s.y);
  if (signsAgree && SameSign(c1, c2)) {
    vertex->x = meet.x;
    vertex->y = meet.y;
    return vertex;
  }
  ClipVertex* made;
  ClipVertex* returned;
  // The end of the incoming edge has to come before the start of the outgoing one. The first
  // vertex can't get a predecessor without ceasing to be the head of the chain, so it takes the
  // earlier point and the new vertex follows it.
  if (vertex->prev != nullptr) {
    made = mEngine.NewVertex(vertex, vertex->prev, nullptr, nullptr, VertexLabel::kOutside, l1e.x, l1e.y, 0, 0,
                             VertexSide::kOutside, 0, vertex->curveIndex, vertex->contourId);
    vertex->x = l2s.x, vertex->y = l2s.y;
    returned = vertex;
  } else {
    vertex->x = l1e.x, vertex->y = l1e.y;
    made = mEngine.NewVertex(vertex->next, vertex, nullptr, nullptr, VertexLabel::kOutside, l2s.x, l2s.y, 0, 0,
                             VertexSide::kOutside, 0, vertex->curveIndex, vertex->contourId);
    returned = made;
  }
  SetSource(made, hx, hy);
  // The marks make KeepOffsetContours test the orientation of the loops these vertices end up in.
  made->jointMark = vertex->jointMark = 1;
  return returned;
}

namespace {
// The vertex before v for a join; for the first vertex the last one, or the one before
// it when the last repeats v's source position (that last vertex then moves with v).
ClipVertex* JoinPrevious(ClipVertex* v, ClipVertex*& movesAlong) {
  movesAlong = nullptr;
  if (v->prev != nullptr) return v->prev;
  ClipVertex* last = LastVertex(v);
  // This closing vertex repeats the corner itself, so an edge from it would have no length. The
  // caller must move it too, or the contour would come apart at its seam.
  if (last != v && last->x0 == v->x0 && last->y0 == v->y0 && last->prev != nullptr) {
    movesAlong = last;
    return last->prev;
  }
  return last;
}
}  // namespace

// Replaces the corner by an arc of radius |d| around its source: the vertex moves to the arc's
// start, intermediate points follow, and the exact end comes last. All new points take the corner
// as their source, because the next corner reads its incoming edge from there.
ClipVertex* OffsetRun::AddRoundJoin(ClipVertex* vertex) {
  const double d = mOffsetDistance;
  const double ox = vertex->x0, oy = vertex->y0;
  ClipVertex* movesAlong = nullptr;
  const ClipVertex* previous = JoinPrevious(vertex, movesAlong);
  const ClipVertex* next = vertex->next;
  const Vec in = LeftNormal(previous->x0, previous->y0, ox, oy);
  const Vec out = LeftNormal(ox, oy, next->x0, next->y0);
  const double ax = ox + d * in.x, ay = oy + d * in.y;
  vertex->x = ax, vertex->y = ay;
  vertex->curveIndex = -1;
  if (movesAlong != nullptr) movesAlong->x = ax, movesAlong->y = ay;
  CurveRecord arcStart;
  arcStart.x1 = ax, arcStart.y1 = ay;
  mEngine.mCurves.push_back(arcStart);
  const int32_t arc = ++mEngine.mCurveCount;

  const double ad = std::fabs(d);
  // The first limit keeps chords about 2 units long or more, the second keeps their error at
  // kArcChordError. At d = 10 they give 31.4 and 49.7, so the first decides and each turn is 0.2
  // radians; at d = 100 the second does, with 157. For tiny distances acos has no result, and fmin
  // then takes the other operand.
  const double steps = std::fmin(std::fmin(kPi * ad, kPi / std::acos(1 - kArcChordError / ad)), kMaxArcSteps);
  const double turn = 2 * kPi / steps;
  const double cosTurn = std::cos(turn);
  // With a positive distance the arc runs clockwise from the incoming normal to the outgoing one,
  // otherwise counterclockwise.
  const double sinTurn = d > 0 ? -std::sin(turn) : std::sin(turn);
  const double ex = ox + d * out.x, ey = oy + d * out.y;
  ClipVertex* tail = vertex;
  if (steps > 1) {
    const double w = Cross(ox - ax, oy - ay, ex - ax, ey - ay);
    double gx = ax - ox, gy = ay - oy;
    for (double i = 2;; ++i) {
      // Turns the radius by a fixed angle using the sine and cosine computed once, instead of
      // calling them for every point.
      const double rx = gx * cosTurn - gy * sinTurn, ry = gx * sinTurn + gy * cosTurn;
      gx = rx, gy = ry;
      const double px = ox + gx, py = oy + gy;
      tail = mEngine.NewVertex(tail->next, tail, nullptr, nullptr, VertexLabel::kOutside, px, py, 0, 0,
                               VertexSide::kOutside, 0, arc, vertex->contourId);
      SetSource(tail, ox, oy);
      const double t = Cross(ox - px, oy - py, ex - px, ey - py);
      // The sign changes when the point crosses the line through the corner and the arc's end. The
      // step count bounds the walk to about one circle if that never shows.
      if (!(SameSign(t, w) && i < steps)) break;
    }
  }
  ClipVertex* end = mEngine.NewVertex(tail->next, tail, nullptr, nullptr, VertexLabel::kOutside, ex, ey, 0, 0,
                                      VertexSide::kOutside, 0, -1, vertex->contourId);
  SetSource(end, ox, oy);
  return end;
}

// Cuts the corner off at mMiterDistance from its source, square to the line from source to tip.
// With the source at (0,0), the tip at (10,10) and a distance of 10, the cut is x + y = 14.14;
// edges along y = 10 and x = 10 then end at about (4.14,10) and (10,4.14).
ClipVertex* OffsetRun::AddMiterJoin(ClipVertex* vertex) {
  const double m = mMiterDistance;
  const double px = vertex->x, py = vertex->y, ox = vertex->x0, oy = vertex->y0;
  const double length = PointDistance(ox, oy, px, py);
  const Vec c = length > 0 ? Vec{(px - ox) / length, (py - oy) / length} : Vec{0, 0};
  ClipVertex cutA, cutB;  // the cut line: through M, perpendicular to c
  cutA.x = ox + m * c.x, cutA.y = oy + m * c.y;
  cutB.x = cutA.x - c.y, cutB.y = cutA.y + c.x;
  ClipVertex* movesAlong = nullptr;
  const ClipVertex* previous = JoinPrevious(vertex, movesAlong);
  const ClipVertex* next = vertex->next;
  auto meet = [&](const ClipVertex& from, const ClipVertex& to) {
    ClipVertex at;
    // An edge parallel to the cut line never reaches it: the corner stays where it is.
    if (LineIntersection(from, to, cutA, cutB, at) == 0) {
      at.x = px, at.y = py;
      return at;
    }
    // A level or upright cut line fixes one coordinate exactly, so the intersection's rounding is
    // overwritten.
    if (c.x == 0) at.y = cutA.y;
    if (c.y == 0) at.x = cutA.x;
    return at;
  };
  ClipVertex here;
  here.x = px, here.y = py;
  // Both cuts are computed from the old tip before the vertex moves. A neighbor already cut still
  // lies on the same edge line, so the order of the corners doesn't matter.
  const ClipVertex a1 = meet(*previous, here);
  const ClipVertex a2 = meet(here, *next);
  ClipVertex* made = mEngine.NewVertex(vertex->next, vertex, nullptr, nullptr, VertexLabel::kOutside, a2.x, a2.y, 0, 0,
                                       VertexSide::kOutside, 0, -1, vertex->contourId);
  SetSource(made, ox, oy);
  vertex->x = a1.x, vertex->y = a1.y;
  vertex->curveIndex = -1;
  if (movesAlong != nullptr) movesAlong->x = a1.x, movesAlong->y = a1.y;
  return made;
}

// Splits the offset result into loops and drops those that turned over. Only loops with a marked
// vertex are tested at first: from a source of area 100, a marked loop of area -4 is freed, as is
// one too thin to count.
void OffsetRun::KeepOffsetContours(ClipVertex* chain) {
  chain = SplitAtSelfPartners(chain);
  ClipVertex* kept = nullptr;
  ClipVertex* keptTail = nullptr;
  for (ClipVertex* c = chain; c != nullptr;) {
    ClipVertex* const next = c->nextContour;
    // The link is saved and cut first, since the contour may be freed or replaced below.
    c->nextContour = nullptr;
    bool marked = false;
    for (ClipVertex* v = c; v != nullptr && !marked; v = v->next) marked = v->jointMark != 0;
    if (marked) {
      const double area = ClosedSignedArea(c);
      if (area == 0 || (area > 0) != (mSourceArea > 0)) {
        mEngine.FreeContour(c);
        c = next;
        continue;
      }
    }
    c = mEngine.CleanContour(mEngine.RemoveContourDuplicates(c, true));
    if (c != nullptr) {
      if (keptTail == nullptr) {
        kept = c;
      } else {
        keptTail->nextContour = c;
      }
      keptTail = c;
    }
    c = next;
  }
  // A sole survivor is tested even without marks. One whose area vanished is dropped too, unless
  // the source had none either.
  if (kept != nullptr && kept->nextContour == nullptr) {
    const double area = ThinnessArea(kept, true);
    if ((area > 0 && mSourceArea < 0) || (area < 0 && mSourceArea > 0) ||
        (std::fabs(area) < kAreaZero && !(std::fabs(mSourceArea) < kAreaZero))) {
      mEngine.FreeContour(kept);
      return;
    }
  }
  SortOffsetContours(kept);
}

// Copies each contour into new vertices, frees the old one, and files the copy by the sign of its
// trapezoid sum. The copies receive neither source positions nor joint marks, so nothing after
// this can rely on them.
void OffsetRun::SortOffsetContours(ClipVertex* chain) {
  for (ClipVertex* c = chain; c != nullptr;) {
    ClipVertex* const next = c->nextContour;
    mEngine.CloseContour(c, VertexLabel::kPlain, VertexSide::kInside, static_cast<int32_t>(c->contourNumber));
    const double area = ThinnessArea(c, false);
    ClipVertex* copy = nullptr;
    ClipVertex* tail = nullptr;
    size_t count = 0;
    for (ClipVertex* v = c; v != nullptr; v = v->next, ++count) {
      // Each later vertex is given the contour number of the one before it, which keeps the copy
      // together as one contour.
      tail = mEngine.NewVertex(nullptr, tail, nullptr, nullptr, VertexLabel::kPlain, v->x, v->y, 0, 0, v->inside, 0,
                               v->curveIndex, tail != nullptr ? static_cast<int32_t>(tail->contourNumber) : 0);
      if (copy == nullptr) copy = tail;
    }
    mEngine.FreeContour(c);
    const double sum = TrapezoidSum(copy);
    ContourRecord& record = mEngine.RecordOf(copy);
    record.firstVertex = copy;
    record.direction = DirectionOfTrapezoidSum(sum);
    // Contours that are too thin, nearly without area or down to a single vertex are freed. The
    // rest are put at the head of their chain, so the chains run in reverse order.
    if (area != 0 && std::fabs(sum) > 1e-5 && count >= 2) {
      ClipVertex*& target = sum >= 0 ? mFillContours : mHoleContours;
      copy->nextContour = target;
      target = copy;
    } else {
      mEngine.FreeContour(copy);
    }
    c = next;
  }
}

// Returns the contour to offset, or null when no loop qualifies, everything having been freed by
// then.
ClipVertex* OffsetRun::PrepareOffsetSource(ClipVertex* contour) {
  ClipVertex* loops = SplitAtSelfPartners(contour);
  if (loops == nullptr || loops->nextContour == nullptr) return loops;
  // Of a source that crosses itself, the loop with the largest area of the source's
  // orientation is offset; the others are dropped.
  ClipVertex* kept = nullptr;
  double keptArea = 0;
  for (ClipVertex* c = loops; c != nullptr; c = c->nextContour) {
    const double area = ClosedSignedArea(c);
    if ((area > 0) == (mSourceArea > 0) && area != 0 && std::fabs(area) > std::fabs(keptArea)) {
      kept = c;
      keptArea = area;
    }
  }
  for (ClipVertex* c = loops; c != nullptr;) {
    ClipVertex* const following = c->nextContour;
    c->nextContour = nullptr;
    if (c != kept) mEngine.FreeContour(c);
    c = following;
  }
  if (kept == nullptr) return nullptr;
  // Later orientation tests must refer to the loop actually offset. Loops of 90, -30 and 12 sum to
  // 72, but 90 is kept and becomes the source area.
  mSourceArea = keptArea;
  return mEngine.CleanContour(mEngine.RemoveContourDuplicates(kept, true));
}

// Splits every contour in the chain at its own crossings and returns one chain of loops. It sets
// the engine's tolerance to 0 and leaves it so.
ClipVertex* OffsetRun::SplitAtSelfPartners(ClipVertex* contour) {
  mEngine.mTolerance = 0;
  if (contour == nullptr) return nullptr;
  if (ClipVertex* closing = mEngine.CloseContour(contour, VertexLabel::kPlain, VertexSide::kInside,
                                                 static_cast<int32_t>(contour->contourNumber))) {
    // The closing vertex needs the first one's source and mark, as the joins and the mark scan
    // treat both as the same corner.
    SetSource(closing, contour->x0, contour->y0);
    closing->jointMark = contour->jointMark;
  }
  // Each contour is split where it meets itself; the loop holding its first vertex keeps
  // its place and the others follow at the end of the chain.
  ClipVertex* head = nullptr;
  ClipVertex* tail = nullptr;
  std::vector<ClipVertex*> cutOut;
  for (ClipVertex* c = contour; c != nullptr;) {
    ClipVertex* const following = c->nextContour;
    if (c != contour)
      mEngine.CloseContour(c, VertexLabel::kPlain, VertexSide::kInside, static_cast<int32_t>(c->contourNumber));
    c->nextContour = nullptr;
    ClipVertex* loops = mEngine.mCrossings.SplitIntoLoops(c);
    if (tail == nullptr) {
      head = loops;
    } else {
      tail->nextContour = loops;
    }
    tail = loops;
    for (ClipVertex* loop = loops->nextContour; loop != nullptr;) {
      ClipVertex* const cut = loop;
      loop = loop->nextContour;
      cut->nextContour = nullptr;
      // Loops cut out are held back until all contours are done. If A splits into A1 and A2 and B
      // stays whole, the result is A1, B, A2.
      cutOut.push_back(cut);
    }
    tail->nextContour = nullptr;
    c = following;
  }
  for (ClipVertex* loop : cutOut) {
    tail->nextContour = loop;
    tail = loop;
  }
  return head;
}
