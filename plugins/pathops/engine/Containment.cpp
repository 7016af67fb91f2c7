// Bounding boxes of paths, the horizontal ray tests over a contour's parsed edges, the
// inside test of a vertex against a path and the even-odd nesting of a path's contours.
#include <cfloat>
#include <cmath>

#include "PathBooleanEngine.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

using path_engine::kSingleEpsilon;

namespace {

// The end of the parsed edge that starts at start: the next vertex that the engine did
// not insert. Inserted vertices never start an edge.
const ClipVertex* EdgeEnd(const ClipVertex* start, const ClipVertex* contour) {
  const ClipVertex* e = start->next;
  while (e != nullptr && e != contour && e->contourId < 0) e = e->next;
  return e == contour ? nullptr : e;
}

// The vertex after v; past the chain's end the walk goes on at the contour's second
// vertex, since the last vertex repeats the first.
const ClipVertex* Following(const ClipVertex* v, const ClipVertex* contour) {
  return v->next != nullptr ? v->next : contour->next;
}

// The first vertex after e whose y differs from e's by the single epsilon or more; null
// when the walk comes round without finding one.
const ClipVertex* NextOffLevel(const ClipVertex* e, const ClipVertex* contour, size_t limit) {
  const ClipVertex* c = Following(e, contour);
  for (size_t steps = 0; c != nullptr && c != e && steps < limit; ++steps, c = Following(c, contour))
    if (std::fabs(c->y - e->y) >= kSingleEpsilon) return c;
  return nullptr;
}

bool WithinEdgeRanges(const ClipVertex& p, const ClipVertex& s, const ClipVertex& e) {
  return p.x >= std::fmin(s.x, e.x) && p.x <= std::fmax(s.x, e.x) && p.y >= std::fmin(s.y, e.y) &&
         p.y <= std::fmax(s.y, e.y);
}

bool AtPoint(const ClipVertex& p, const ClipVertex& q) {
  return std::fabs(p.x - q.x) < kSingleEpsilon && std::fabs(p.y - q.y) < kSingleEpsilon;
}

void CountSide(const ClipVertex& point, double crossingX, int& right, int& left) {
  if (point.x < crossingX) {
    ++right;
  } else if (point.x > crossingX) {
    ++left;
  }
}

void CountRayCrossings(const ClipVertex& point, const ClipVertex& rayStart, const ClipVertex& rayEnd,
                       const ClipVertex* contour, int& right, int& left) {
  const int startRight = right, startLeft = left;
  int vertexHits = 0;
  const size_t limit = ContourLength(contour) + 2;
  IntersectionPair pair;
  for (const ClipVertex* s = contour; s != nullptr; s = s->next == contour ? nullptr : s->next) {
    if (s->contourId <= 0) continue;
    const ClipVertex* e = EdgeEnd(s, contour);
    if (e == nullptr) break;
    IntersectSegments(rayStart, rayEnd, *s, *e, pair);
    if (pair.count == 1) {
      const ClipVertex& hit = pair.points[0];
      const double alpha = pair.alphaOnSecond[0];
      if (std::fabs(alpha - 1) < kSingleEpsilon) {
        if (AtPoint(point, hit)) {
          ++right, ++left, ++vertexHits;
          continue;
        }
        const ClipVertex* c = NextOffLevel(e, contour, limit);
        if (c != nullptr && ((c->y < hit.y && s->y > hit.y) || (c->y > hit.y && s->y < hit.y)))
          CountSide(point, hit.x, right, left);
      } else if (!(std::fabs(alpha) < kSingleEpsilon)) {
        CountSide(point, hit.x, right, left);
      }
    } else if (pair.count == 2 && WithinEdgeRanges(point, *s, *e)) {
      right = startRight + 1 + vertexHits;
      left = startLeft + 1 + vertexHits;
      return;
    }
  }
}

}  // namespace

void PathBooleanEngine::PathBounds(ClipVertex* path, double& minX, double& maxX, double& minY, double& maxY,
                                   bool allContours) {
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const ContourRecord& r = RecordOf(c);
    if (c == path) {
      minX = r.minX, maxX = r.maxX, minY = r.minY, maxY = r.maxY;
    } else {
      minX = std::fmin(minX, r.minX), maxX = std::fmax(maxX, r.maxX);
      minY = std::fmin(minY, r.minY), maxY = std::fmax(maxY, r.maxY);
    }
    if (!allContours) break;
  }
}

bool PathBooleanEngine::PointInContour(const ClipVertex& point, ClipVertex* contour, double x0, double x1) {
  ClipVertex rayStart, rayEnd;
  rayStart.x = x0 - 2, rayStart.y = point.y;
  rayEnd.x = x1 + 2, rayEnd.y = point.y;
  int right = 0, left = 0;
  CountRayCrossings(point, rayStart, rayEnd, contour, right, left);
  return (right & 1) != 0 || (left & 1) != 0;
}

int PathBooleanEngine::CountRayCrossingsNear(const ClipVertex& point, const ClipVertex& rayStart,
                                             const ClipVertex& rayEnd, ClipVertex* contour) {
  double best = tolerance * tolerance;
  int right = 0, left = 0;
  int previousKind = 0;
  const size_t limit = ContourLength(contour) + 2;
  IntersectionPair pair, following;
  for (const ClipVertex* s = contour; s != nullptr; s = s->next == contour ? nullptr : s->next) {
    if (s->contourId <= 0) continue;
    const ClipVertex* e = EdgeEnd(s, contour);
    if (e == nullptr) break;
    const double d2 = PointSegmentDistance2(*s, *e, point);
    if (d2 < best) {
      best = d2;
      if (!sweepRunning) return -1;
    }
    IntersectSegments(rayStart, rayEnd, *s, *e, pair);
    const int kind = pair.count;
    if (pair.count == 1) {
      const ClipVertex& hit = pair.points[0];
      const double alpha = pair.alphaOnSecond[0];
      bool skip = false;
      if (std::fabs(alpha) < kSingleEpsilon) {
        if (previousKind != 0) {
          skip = true;
        } else {
          const ClipVertex* afterStart = e->contourId > 0 ? e : nullptr;
          const ClipVertex* afterEnd = afterStart != nullptr ? EdgeEnd(afterStart, contour) : nullptr;
          if (afterStart != nullptr && afterEnd == nullptr && contour->next != nullptr) {
            afterStart = contour;
            afterEnd = EdgeEnd(contour, contour);
          }
          if (afterEnd != nullptr) {
            IntersectSegments(rayStart, rayEnd, *afterStart, *afterEnd, following);
            skip = following.count > 0;
          }
        }
      }
      if (!skip) {
        if (AtPoint(point, hit)) {
          if (!sweepRunning) return -1;
        } else {
          const ClipVertex* c = e;
          bool sideTest = true;
          if (std::fabs(alpha - 1) < kSingleEpsilon) {
            c = NextOffLevel(e, contour, limit);
            sideTest = c != nullptr;
          }
          if (!sideTest || !StrictlySameSide(rayStart, rayEnd, *s, *c)) CountSide(point, hit.x, right, left);
        }
      }
    } else if (pair.count == 2 && WithinEdgeRanges(point, *s, *e)) {
      if (!sweepRunning) return -1;
    }
    previousKind = kind;
  }
  return ((right & 1) != 0 || (left & 1) != 0) ? 1 : 0;
}

int PathBooleanEngine::InsideTest(const ClipVertex& point, ClipVertex* path, double minX, double maxX) {
  if (minX > point.x + tolerance || maxX < point.x - tolerance) return 0;
  int sum = 0;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const ContourRecord& r = RecordOf(c);
    if (point.x < r.minX - tolerance || point.x > r.maxX + tolerance || point.y < r.minY - tolerance ||
        point.y > r.maxY + tolerance)
      continue;
    ClipVertex rayStart, rayEnd;
    rayStart.x = r.minX - 2, rayStart.y = point.y;
    rayEnd.x = r.maxX + 2, rayEnd.y = point.y;
    const int answer = CountRayCrossingsNear(point, rayStart, rayEnd, c);
    if (answer == -1) return -1;
    sum += answer;
  }
  return sum & 1;
}

ClipVertex* PathBooleanEngine::NestOrient(ClipVertex* path) {
  for (ClipVertex* p = path; p != nullptr; p = p->nextContour) {
    int count = 0;
    for (ClipVertex* r = path; r != nullptr; r = r->nextContour) {
      if (r == p) continue;
      const ContourRecord& box = RecordOf(r);
      if (box.minX > p->x + tolerance || box.maxX < p->x - tolerance) continue;
      if (PointInContour(*p, r, box.minX, box.maxX)) ++count;
    }
    if ((count & 1) != 0) ReverseContour(p);
  }
  return path;
}
