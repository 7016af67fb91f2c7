// Bounding boxes of paths, the horizontal ray tests over a contour's parsed edges, the
// inside test of a vertex against a path and the even-odd nesting of a path's contours.
// Crossings are counted half-open and decided by exact orientation, so a ray through a
// vertex or along an edge counts right without any closeness bound; the engine's
// tolerance only widens the boundary band of InsideTest.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "ContainmentIndex.h"
#include "ExactPredicates.h"
#include "PathBooleanEngine.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"

namespace {

bool WithinEdgeBox(const ClipVertex& p, const ClipVertex& s, const ClipVertex& e) {
  return p.x >= std::min(s.x, e.x) && p.x <= std::max(s.x, e.x) && p.y >= std::min(s.y, e.y) &&
         p.y <= std::max(s.y, e.y);
}

}  // namespace

int RayCrossing(const ClipVertex& s, const ClipVertex& e, const ClipVertex& p, bool leftwards) {
  const bool straddles = (s.y > p.y) != (e.y > p.y);
  if (!straddles && !(s.y == p.y || e.y == p.y)) return 0;
  const int o = Orient2D(s, e, p);
  if (o == 0 && WithinEdgeBox(p, s, e)) return -1;
  if (!straddles) return 0;
  // p on the left of an upward edge: the edge lies on the ray towards larger x.
  const bool pLeftOfEdge = e.y > s.y ? o > 0 : o < 0;
  return pLeftOfEdge != leftwards && o != 0 ? 1 : 0;
}

namespace {
// The shorter ray out of a path's box: it meets fewer edges on average, and the crossings
// of either ray tell the same for a point on no edge.
bool LeftwardsShorter(const ClipVertex& p, double minX, double maxX) { return p.x - minX < maxX - p.x; }
}  // namespace

double RoundingReach(const ClipVertex& p) {
  // A few hundred units in the last place of the coordinates: computed crossing points
  // lie that close to the edges they were computed from.
  return std::max({std::fabs(p.x), std::fabs(p.y), 1e-300}) * 0x1p-40;
}

PathEdgeIndex::PathEdgeIndex(const ClipVertex* path) : path_(path) {
  // One walk of the chains (a walk from vertex to vertex misses the cache at every step
  // on a large path; growing the small records below costs less than counting first).
  std::vector<BoxIndex::Box> boxes;
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour, ++contourCount_) {
    ForEachContainmentEdge(c, [&](const ClipVertex& s, const ClipVertex& e) {
      boxes.push_back({std::min(s.x, e.x), std::min(s.y, e.y), std::max(s.x, e.x), std::max(s.y, e.y),
                       static_cast<uint32_t>(edges_.size())});
      edges_.push_back({&s, &e, contourCount_});
    });
  }
  index_.Build(std::move(boxes));
}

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

bool PathBooleanEngine::PointInContour(const ClipVertex& point, ClipVertex* contour, double, double) {
  // The ray spans the contour's box; a ray towards larger x crosses the same edges an
  // odd number of times exactly when the whole line does on the left as well.
  int crossings = 0;
  bool on = false;
  ForEachContainmentEdge(contour, [&](const ClipVertex& s, const ClipVertex& e) {
    const int c = RayCrossing(s, e, point);
    if (c < 0) on = true;
    crossings += c > 0 ? 1 : 0;
  });
  return on || (crossings & 1) != 0;
}

int PathBooleanEngine::CountRayCrossingsNear(const ClipVertex& point, const ClipVertex&, const ClipVertex&,
                                             ClipVertex* contour) {
  const double band2 = tolerance * tolerance;
  int crossings = 0;
  bool boundary = false;
  ForEachContainmentEdge(contour, [&](const ClipVertex& s, const ClipVertex& e) {
    if (boundary) return;
    if (!sweepRunning && PointSegmentDistance2(s, e, point) < band2) {
      boundary = true;
      return;
    }
    const int c = RayCrossing(s, e, point);
    if (c < 0) {
      if (!sweepRunning) boundary = true;
      return;
    }
    crossings += c;
  });
  if (boundary) return -1;
  return crossings & 1;
}

int PathBooleanEngine::InsideTest(const ClipVertex& point, ClipVertex* path, double minX, double maxX) {
  ChargeWork(1);
  if (minX > point.x + tolerance || maxX < point.x - tolerance) return 0;
  for (const auto& index : containmentIndexes_) {
    if (index == nullptr || index->Path() != path) continue;
    const double band2 = tolerance * tolerance;
    bool boundary = false;
    if (!sweepRunning) {
      index->Near(point, tolerance, [&](const PathEdgeIndex::Edge& edge) {
        ChargeWork(1);
        boundary = boundary || PointSegmentDistance2(*edge.start, *edge.end, point) < band2 ||
                   RayCrossing(*edge.start, *edge.end, point) < 0;
      });
      if (boundary) {
        ++nearAnswers_;
        return -1;
      }
    }
    int crossings = 0;
    // Off the boundary (answered above) either ray gives the answer; during the sweep a
    // point may lie on an edge, and only the ray towards larger x is taken there.
    const bool leftwards = !sweepRunning && LeftwardsShorter(point, minX, maxX);
    index->AlongRay(
        point,
        [&](const PathEdgeIndex::Edge& edge) {
          ChargeWork(1);
          crossings += std::max(RayCrossing(*edge.start, *edge.end, point, leftwards), 0);
        },
        leftwards);
    return crossings & 1;
  }
  int sum = 0;
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    const ContourRecord& r = RecordOf(c);
    if (point.x < r.minX - tolerance || point.x > r.maxX + tolerance || point.y < r.minY - tolerance ||
        point.y > r.maxY + tolerance)
      continue;
    ChargeWork(ContourLength(c));
    ClipVertex rayStart, rayEnd;
    rayStart.x = r.minX - 2, rayStart.y = point.y;
    rayEnd.x = r.maxX + 2, rayEnd.y = point.y;
    const int answer = CountRayCrossingsNear(point, rayStart, rayEnd, c);
    if (answer == -1) {
      ++nearAnswers_;
      return -1;
    }
    sum += answer;
  }
  return sum & 1;
}

void PathBooleanEngine::MarkInside(ClipVertex* path, ClipVertex* other, double minX, double maxX) {
  for (ClipVertex* c = path; c != nullptr; c = c->nextContour)
    for (ClipVertex* v = c; v != nullptr; v = v->next == c ? nullptr : v->next)
      if (v->next != nullptr && v->label == -1) v->inside = InsideTest(*v, other, minX, maxX);
}

PathBooleanEngine::ContainmentScope::ContainmentScope(PathBooleanEngine& engine, ClipVertex* a, ClipVertex* b)
    : engine_(engine) {
  if (a != nullptr) engine_.containmentIndexes_[0] = std::make_unique<PathEdgeIndex>(a);
  if (b != nullptr) engine_.containmentIndexes_[1] = std::make_unique<PathEdgeIndex>(b);
}

PathBooleanEngine::ContainmentScope::~ContainmentScope() {
  for (auto& index : engine_.containmentIndexes_) index.reset();
}

std::vector<int> PathBooleanEngine::NestingDepths(ClipVertex* path) {
  std::vector<int> depths;
  if (path == nullptr) return depths;
  if (path->nextContour == nullptr) return {0};
  const PathEdgeIndex index(path);
  ChargeWork(index.ContourCount());
  std::vector<uint8_t> parity(index.ContourCount(), 0);
  std::vector<uint32_t> touched;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  PathBounds(path, minX, maxX, minY, maxY, true);
  uint32_t ordinal = 0;
  for (ClipVertex* p = path; p != nullptr; p = p->nextContour, ++ordinal) {
    // A point of p clear of every other contour decides; with touching contours the
    // first vertex may lie on another one (or, being a computed crossing point, within
    // rounding of one) and then says nothing about nesting. Of the vertices and edge
    // midpoints, the first one clear by more than the rounding of such points is taken,
    // else the one farthest from the other contours.
    auto clearance = [&](const ClipVertex& t, double reach) {
      double nearest2 = reach * reach;
      index.Near(t, reach, [&](const PathEdgeIndex::Edge& edge) {
        ChargeWork(1);
        if (edge.contour == ordinal) return;
        nearest2 = std::min(nearest2, RayCrossing(*edge.start, *edge.end, t) < 0
                                          ? 0.0
                                          : PointSegmentDistance2(*edge.start, *edge.end, t));
      });
      return nearest2;
    };
    const double reach = RoundingReach(*p);
    ClipVertex test = *p;
    ClipVertex best = *p;
    double bestClearance = -1;
    bool found = false;
    auto consider = [&](const ClipVertex& t) {
      if (found) return;
      const double c = clearance(t, reach);
      if (c >= reach * reach) {
        test = t;
        found = true;
      } else if (c > bestClearance) {
        best = t;
        bestClearance = c;
      }
    };
    for (const ClipVertex* v = p; v != nullptr && !found; v = v->next == p ? nullptr : v->next) consider(*v);
    ForEachContainmentEdge(p, [&](const ClipVertex& s, const ClipVertex& e) {
      ClipVertex middle;
      middle.x = s.x / 2 + e.x / 2;
      middle.y = s.y / 2 + e.y / 2;
      consider(middle);
    });
    if (!found) test = best;
    touched.clear();
    // A contour the test point lies on is told by the test below whichever way the ray
    // runs; for the others either ray counts crossings of the same parity.
    const bool leftwards = LeftwardsShorter(test, minX, maxX);
    index.AlongRay(
        test,
        [&](const PathEdgeIndex::Edge& edge) {
          ChargeWork(1);
          if (edge.contour == ordinal) return;
          if (RayCrossing(*edge.start, *edge.end, test, leftwards) == 0) return;
          if (parity[edge.contour] == 0) touched.push_back(edge.contour);
          parity[edge.contour] ^= 1;
        },
        leftwards);
    // A contour the test point lies on counts as holding it.
    index.Near(test, 0, [&](const PathEdgeIndex::Edge& edge) {
      if (edge.contour == ordinal || RayCrossing(*edge.start, *edge.end, test) >= 0) return;
      if (parity[edge.contour] == 0) touched.push_back(edge.contour);
      parity[edge.contour] = 2;
    });
    int count = 0;
    for (uint32_t c : touched) {
      count += parity[c] != 0 ? 1 : 0;
      parity[c] = 0;
    }
    depths.push_back(count);
  }
  return depths;
}

ClipVertex* PathBooleanEngine::NestOrient(ClipVertex* path) {
  const std::vector<int> depths = NestingDepths(path);
  size_t i = 0;
  for (ClipVertex* p = path; p != nullptr; p = p->nextContour, ++i)
    if ((depths[i] & 1) != 0) ReverseContour(p);
  return path;
}
