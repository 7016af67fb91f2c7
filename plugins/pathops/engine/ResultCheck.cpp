// A check of a closed-contour result against its operands, run when the operation
// snapped near misses. Snapping lets vertices that pass within the tolerance of the
// other operand's edges count as lying on them; on thin features or teeth across an
// edge those claims can contradict the exact crossings beside them, and the tracer then
// joins the wrong stretches. A result that fails it is computed again without snapping;
// that one's answers follow from exact predicates but for the rounded points where an
// operand's loops meet, and it is checked as well.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ContainmentIndex.h"
#include "ExactPredicates.h"
#include "IntersectionSweep.h"
#include "PathBooleanEngine.h"
#include "PathEngineRoute.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

// A ray expected to meet up to this many edges is taken as it is; beyond, the contours
// whose boxes hold the point are asked first.
constexpr double kRayCrossingsAskedAlong = 16;

// Where p lies against the even-odd region of an indexed path: 1 inside, 0 outside, -1
// within `band` of its boundary. The edges looked at are added to `visited`, for the
// caller to charge (a ray across a drawing of many shapes meets a whole row of them).
int RegionSide(const PathEdgeIndex& index, const ClipVertex& p, double band, size_t& visited) {
  bool on = false;
  index.Near(p, band, [&](const PathEdgeIndex::Edge& e) {
    ++visited;
    on = on || PointSegmentDistance2(*e.start, *e.end, p) <= band * band || RayCrossing(*e.start, *e.end, p) < 0;
  });
  if (on) return -1;
  // Off the boundary every ray tells the side alike: the one expected to meet fewest
  // edges, or only the contours whose boxes hold p.
  int crossings = 0;
  double expected = HUGE_VAL;
  const RayDirection direction = index.FewestCrossingsRay(p, &expected);
  size_t holders = 0;
  if (expected > kRayCrossingsAskedAlong && index.AlongRayOfHolders(
                                                p,
                                                [&](const PathEdgeIndex::Edge& e) {
                                                  ++visited;
                                                  crossings += std::max(RayCrossing(*e.start, *e.end, p), 0);
                                                },
                                                holders)) {
    visited += holders;
    return crossings & 1;
  }
  visited += holders;
  index.AlongRay(
      p,
      [&](const PathEdgeIndex::Edge& e) {
        ++visited;
        crossings += std::max(RayCrossing(*e.start, *e.end, p, direction), 0);
      },
      direction);
  return crossings & 1;
}

// Whether both edges at a vertex of a contour (first vertex c) are cut by the other
// operand within `band` of one place: the vertex is the tip of a hair no wider than the
// band where it is cut off, which a result written in doubles cannot hold (its two cuts
// at one place, it would be a spike there and back).
bool TipCutOffAtOnePlace(const ClipVertex* c, const ClipVertex& v, double band) {
  // (Past either end of the chain the ring goes on at the other, over a closing repeat
  // where the chain keeps one.)
  const ClipVertex* before = v.prev;
  const ClipVertex* after = v.next;
  if (before == nullptr) {
    const ClipVertex* last = LastVertex(const_cast<ClipVertex*>(c));
    before = last != c && SamePosition(*last, *c) ? last->prev : last;
  }
  if (after == nullptr) after = SamePosition(v, *c) ? c->next : c;
  return before != nullptr && after != nullptr && before != &v && after != &v && before->partner != nullptr &&
         after->partner != nullptr && std::fabs(before->x - after->x) <= band &&
         std::fabs(before->y - after->y) <= band;
}

// Each piece of a contour's chain, from every vertex to the next, those the operation put
// in included.
template <typename Visit>
void ForEachPiece(const ClipVertex* contour, Visit&& visit) {
  for (const ClipVertex* v = contour; v->next != nullptr && v->next != contour; v = v->next) visit(*v, *v->next);
}

template <typename Visit>
void ForEachVertexAndMidpoint(ClipVertex* path, Visit&& visit) {
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    ForEachContainmentEdge(c, [&](const ClipVertex& s, const ClipVertex& e) {
      visit(s);
      ClipVertex middle;
      middle.x = s.x / 2 + e.x / 2;
      middle.y = s.y / 2 + e.y / 2;
      visit(middle);
    });
  }
}

}  // namespace

bool PathBooleanEngine::ContoursCrossProperly(ClipVertex* path, double band) {
  if (path == nullptr) return false;
  // The sweep walks chains: contours traced without their closing repeat get one for
  // the check and lose it again.
  std::vector<ClipVertex*> added;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour)
    if (ClipVertex* repeat =
            CloseContour(c, VertexLabel::kPlain, VertexSide::kInside, static_cast<int32_t>(c->contourNumber)))
      added.push_back(repeat);
  bool crossing = false;
  {
    SweepRun run(*this);
    run.BuildSweepEvents(path, nullptr, 0, 0);
    run.Run([&](SweepSegment* s1, SweepSegment* s2) {
      if (crossing) return;
      const ClipVertex& a1 = *s1->left;
      const ClipVertex& a2 = *s1->right;
      const ClipVertex& b1 = *s2->left;
      const ClipVertex& b2 = *s2->right;
      if (!(Orient2D(a1, a2, b1) * Orient2D(a1, a2, b2) < 0 && Orient2D(b1, b2, a1) * Orient2D(b1, b2, a2) < 0)) return;
      // An end within the band of the other edge: a crossing that moving that end by
      // no more than the band undoes (where a meeting of one operand's edge with the
      // other's corner was taken as a touch at the corner).
      const double band2 = band * band;
      crossing = !(PointSegmentDistance2(a1, a2, b1) <= band2 || PointSegmentDistance2(a1, a2, b2) <= band2 ||
                   PointSegmentDistance2(b1, b2, a1) <= band2 || PointSegmentDistance2(b1, b2, a2) <= band2);
    });
  }
  for (ClipVertex* repeat : added) DeleteVertex(repeat);
  return crossing;
}

bool PathBooleanEngine::ResultLooksSound(BooleanOperation operation, ClipVertex* result) {
  NoteEngineRoute(EngineRoute::kResultChecked);
  double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
  PathBounds(mPathA, minX, maxX, minY, maxY, true);
  double bMinX = DBL_MAX, bMaxX = -DBL_MAX, bMinY = DBL_MAX, bMaxY = -DBL_MAX;
  PathBounds(mPathB, bMinX, bMaxX, bMinY, bMaxY, true);
  const double magnitude = std::max({std::fabs(minX), std::fabs(maxX), std::fabs(minY), std::fabs(maxY),
                                     std::fabs(bMinX), std::fabs(bMaxX), std::fabs(bMinY), std::fabs(bMaxY)});
  // The snapping distance, and the rounding of computed crossing points: no wider, or
  // a result that swallowed a near neighbour would pass.
  const double band = mTolerance * 1.01 + magnitude * kOnLineRelative;
  if (ContoursCrossProperly(result, band)) return false;
  const PathEdgeIndex indexA(mPathA), indexB(mPathB), indexResult(result);
  bool sound = true;
  size_t visited = 0;
  auto RegionSide = [&](const PathEdgeIndex& index, const ClipVertex& p, double reachOfBand) {
    visited = 0;
    const int side = ::RegionSide(index, p, reachOfBand, visited);
    ChargeWork(visited);
    return side;
  };
  // Every point of the result's outline lies on an operand's outline, and where the
  // operation puts the outline: a union's outside both, an intersection's inside both,
  // a difference's inside the first and outside the second.
  ForEachVertexAndMidpoint(result, [&](const ClipVertex& p) {
    if (!sound) return;
    ChargeWork(2);
    const int a = RegionSide(indexA, p, band), b = RegionSide(indexB, p, band);
    if (a != -1 && b != -1) {
      sound = false;
    } else if (operation == BooleanOperation::kUnion) {
      sound = a != 1 && b != 1;
    } else if (operation == BooleanOperation::kIntersection) {
      sound = a != 0 && b != 0;
    } else {
      sound = a != 0 && b != 1;
    }
  });
  if (!sound) return false;
  // And nothing that belongs to the result is left out: the operands' own vertices that
  // the operation keeps lie inside the result or on its outline.
  auto keeps = [&](ClipVertex* path, bool isA) {
    for (ClipVertex* c = path; c != nullptr && sound; c = c->nextContour) {
      for (ClipVertex* v = c; v != nullptr && sound; v = v->next == c ? nullptr : v->next) {
        if (v->contourId < 0) continue;
        ChargeWork(2);
        const int other = RegionSide(isA ? indexB : indexA, *v, band);
        bool kept;
        if (operation == BooleanOperation::kUnion) {
          kept = other == 0;
        } else if (operation == BooleanOperation::kIntersection) {
          kept = other == 1;
        } else {
          kept = isA ? other == 0 : false;
        }
        if (kept && RegionSide(indexResult, *v, band) == 0 && !TipCutOffAtOnePlace(c, *v, band)) sound = false;
      }
    }
  };
  keeps(mPathA, true);
  keeps(mPathB, false);
  if (!sound) return false;
  // And the result holds what lies beside the operands' outlines just as the operation
  // says: points a little off the middle of each piece of either operand (between the
  // places where it meets the other), on both sides, are inside the result exactly when
  // the operation puts them there. Operands that coincide along their outlines give the
  // checks above nothing to test (every point of the result and every vertex lies on
  // both outlines), while a result traced wrong between them loses or gains whole
  // regions; and a region the tracer lost where crossings crowd within a rounding of one
  // another is bounded by pieces whose edges' middles lie elsewhere.
  const double reach = 2 * band;
  auto beside = [&](ClipVertex* path) {
    for (ClipVertex* c = path; c != nullptr && sound; c = c->nextContour) {
      ForEachPiece(c, [&](const ClipVertex& s, const ClipVertex& e) {
        if (!sound) return;
        const double dx = e.x - s.x, dy = e.y - s.y, length = std::hypot(dx, dy);
        if (!(length > 0) || !std::isfinite(length)) return;
        for (const double side : {-1.0, 1.0}) {
          ChargeWork(3);
          ClipVertex p;
          p.x = s.x / 2 + e.x / 2 - side * dy / length * reach;
          p.y = s.y / 2 + e.y / 2 + side * dx / length * reach;
          const int a = RegionSide(indexA, p, band), b = RegionSide(indexB, p, band);
          if (a == -1 || b == -1) continue;
          const int in = RegionSide(indexResult, p, band);
          if (in == -1) continue;
          const int wanted = operation == BooleanOperation::kUnion          ? (a | b)
                             : operation == BooleanOperation::kIntersection ? (a & b)
                                                                            : (a & (1 - b));
          if (in != wanted) sound = false;
        }
      });
    }
  };
  beside(mPathA);
  beside(mPathB);
  return sound;
}
