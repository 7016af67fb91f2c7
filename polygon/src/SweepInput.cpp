// Reading the rings: validation, repeated points, the edges turned upward and sorted.
#include "SweepInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CrossingPoint.h"
#include "Predicates.h"
#include "polygon/PolygonBoolean.h"

namespace polygon {

namespace {

// One distinct point of a ring and the run of input indices that repeat it: the output
// arrives at its first index and leaves from its last.
struct KeptVertex {
  Point point;
  int first = 0;
  int last = 0;
};

// The operand later indexes arrays with one entry per operand, such as the sweep's last windings,
// so a bad one has to stop here.
void CheckCoordinates(const InputRing& ring, int ringIndex, int operandCount) {
  if (ring.operand < 0 || ring.operand >= operandCount) {
    throw PolygonInputError("ring " + std::to_string(ringIndex) + " belongs to operand " +
                            std::to_string(ring.operand) + ", but there are " + std::to_string(operandCount) +
                            " operands");
  }
  for (size_t i = 0; i < ring.points.size(); ++i) {
    const Point& p = ring.points[i];
    // Written as a negated <= so that NaN, which fails every comparison, is rejected along with
    // values that are too large.
    if (!(std::fabs(p.x) <= kMaxCoordinate) || !(std::fabs(p.y) <= kMaxCoordinate)) {
      throw PolygonInputError(
          "point " + std::to_string(i) + " of ring " + std::to_string(ringIndex) +
          (std::isfinite(p.x) && std::isfinite(p.y) ? " lies beyond the largest coordinate" : " is not finite"));
    }
  }
}

// The ring's distinct points in order, each run of repeats (the closing point repeating
// the first among them) as one.
void KeepDistinct(std::span<const Point> points, std::vector<KeptVertex>& kept) {
  kept.clear();
  const int n = static_cast<int>(points.size());
  int start = -1;
  // Starting where a point differs from the one before it keeps a run that wraps past the end in
  // one piece. For A B C A the start is 1, and the kept vertices are B (1, 1), C (2, 2) and A with
  // first 3 and last 0.
  for (int i = 0; i < n && start < 0; ++i) {
    if (!(points[i] == points[(i + n - 1) % n])) start = i;
  }
  if (start < 0) return;  // empty, or one point repeated
  int i = start;
  do {
    KeptVertex vertex{points[i], i, i};
    while ((i + 1) % n != start && points[(i + 1) % n] == points[i]) i = (i + 1) % n;
    vertex.last = i;
    kept.push_back(vertex);
    i = (i + 1) % n;
  } while (i != start);
}

void AddEdge(const KeptVertex& from, const KeptVertex& to, int operand, int ring, SweepInput& input) {
  // The edges inside a run of repeats have no length, so the real edge is the one leaving the
  // run's last index. In A B C A the edge from A to B is therefore edge 0, not 3.
  const int edge = from.last;
  if (from.point.y == to.point.y) {
    HorizontalEdge h;
    h.y = from.point.y;
    h.leftward = to.point.x < from.point.x;
    h.left = h.leftward ? to.point.x : from.point.x;
    h.right = h.leftward ? from.point.x : to.point.x;
    // Whichever way the edge is turned, the ring leaves from the last index of one run and arrives
    // at the first index of the next.
    h.leftVertex = h.leftward ? to.first : from.last;
    h.rightVertex = h.leftward ? from.last : to.first;
    h.operand = operand;
    h.ring = ring;
    h.edge = edge;
    input.horizontals.push_back(h);
    return;
  }
  SweepEdge e;
  e.downward = to.point.y < from.point.y;
  e.bottom = e.downward ? to.point : from.point;
  e.top = e.downward ? from.point : to.point;
  e.bottomVertex = e.downward ? to.first : from.last;
  e.topVertex = e.downward ? from.last : to.first;
  // Horizontal edges have returned above, so the divisor is not zero.
  e.dx = (e.top.x - e.bottom.x) / (e.top.y - e.bottom.y);
  e.operand = operand;
  // Upward, the operand's inside lies to the left: crossing to the right leaves it.
  e.windDelta = e.downward ? 1 : -1;
  e.ring = ring;
  e.edge = edge;
  input.edges.push_back(e);
}

// Edges with the same lower end that also run in the same direction compare equal, so their order
// among themselves is left open.
bool StartsBefore(const SweepEdge& a, const SweepEdge& b) {
  if (a.bottom.y != b.bottom.y) return a.bottom.y < b.bottom.y;
  if (a.bottom.x != b.bottom.x) return a.bottom.x < b.bottom.x;
  return CompareDirections(a.bottom, a.top, b.bottom, b.top) < 0;
}

}  // namespace

// Undoes the upward turn, so the parameter grows the way the ring runs: a point a quarter of the
// way up a downward edge has t = 0.75.
EdgePlace SweepEdge::PlaceOf(const Point& p) const {
  const Point& from = downward ? top : bottom;
  const Point& to = downward ? bottom : top;
  return {ring, edge, ParameterAlong(from, to, p)};
}

EdgePlace HorizontalEdge::PlaceOf(double x) const {
  const Point at{x, y};
  const Point l{left, y};
  const Point r{right, y};
  return {ring, edge, leftward ? ParameterAlong(r, l, at) : ParameterAlong(l, r, at)};
}

SweepInput ReadSweepInput(std::span<const InputRing> rings, int operandCount) {
  SweepInput input;
  std::vector<KeptVertex> kept;
  for (size_t r = 0; r < rings.size(); ++r) {
    // Taken from the loop, so a ring left out below still uses up its number and later edges name
    // the ring as the caller counts it.
    const int ringIndex = static_cast<int>(r);
    CheckCoordinates(rings[r], ringIndex, operandCount);
    KeepDistinct(rings[r].points, kept);
    if (kept.size() < 3) continue;
    for (size_t k = 0; k < kept.size(); ++k) {
      AddEdge(kept[k], kept[(k + 1) % kept.size()], rings[r].operand, ringIndex, input);
      // Each kept vertex begins exactly one edge, so this records every vertex's y, those of
      // horizontal edges included.
      input.scanlines.push_back(kept[k].point.y);
    }
  }
  std::sort(input.edges.begin(), input.edges.end(), StartsBefore);
  std::sort(input.horizontals.begin(), input.horizontals.end(),
            [](const HorizontalEdge& a, const HorizontalEdge& b) { return a.y != b.y ? a.y < b.y : a.left < b.left; });
  std::sort(input.scanlines.begin(), input.scanlines.end());
  // std::unique drops only neighbouring equals, so the sort has to come first.
  input.scanlines.erase(std::unique(input.scanlines.begin(), input.scanlines.end()), input.scanlines.end());
  return input;
}

}  // namespace polygon
