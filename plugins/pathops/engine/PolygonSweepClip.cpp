// The closed-contour operation of straight-edged operands by the polygon sweep
// (polygon/): where edges cross thousands of times, the sweep settles every crossing in
// one pass over the scanlines, while the engine splits each operand into loops, links
// the loops at every meeting point and traces the labelled rings. The sweep decides every
// order exactly and rounds only crossing points, so its answer needs no check; it is the
// engine's answer but for where the engine would have snapped a near miss of the operands,
// and there the engine answers (but where an operand meets itself: see
// ShowsOperandMeetingItself).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "NearMissSearch.h"
#include "PathBooleanEngine.h"
#include "PathEngineInvariants.h"
#include "PathEngineRoute.h"
#include "SegmentGeometry.h"
#include "VertexChain.h"
#include "polygon/PolygonBoolean.h"

namespace {

// Below this many edges (both operands' closed contours together) the sweep saves a
// tenth of a millisecond at the most, and ordinary drawings keep the answers they have
// always had. Measured on two random polygons of n vertices each crossing the other and
// itself as often as it can, the engine over the sweep: 2.0 at n = 4, 4.4 at 24, 4.5 at
// 48, 3.2 at 60; on two overlapping regular polygons of n sides (two crossings) the two
// take the same time up to n = 64 and the sweep a fifth more at 1024.
constexpr size_t kFewestSweptEdges = 64;

// The sweep's work allowed, in its own units (kMeetingWork for a crossing): about a
// million crossings, where the engine's own budget runs out as well.
constexpr std::uint64_t kSweptWorkBudget = std::uint64_t{1} << 25;

struct SweepInput {
  std::vector<std::vector<polygon::Point>> points;
  std::vector<int> operands;
  size_t edges = 0;
  double magnitude = 0;  // the largest coordinate
};

// The operand's closed contours as rings of operand `operand`, the closing repeat left
// out; false when one of them has a piece of a cubic.
bool AppendRings(const ClipVertex* path, int operand, SweepInput& input) {
  for (const ClipVertex* c = path; c != nullptr; c = c->nextContour) {
    std::vector<polygon::Point>& ring = input.points.emplace_back();
    for (const ClipVertex* v = c; v != nullptr; v = v->next) {
      if (v->curveIndex >= 0) return false;
      if (v->next == nullptr && v != c && v->x == c->x && v->y == c->y) break;
      ring.push_back({v->x, v->y});
      input.magnitude = std::max({input.magnitude, std::fabs(v->x), std::fabs(v->y)});
    }
    input.operands.push_back(operand);
    input.edges += ring.size();
  }
  return true;
}

polygon::Operation SweepOperation(BooleanOperation operation) {
  switch (operation) {
    case BooleanOperation::kIntersection: return polygon::Operation::kIntersection;
    case BooleanOperation::kDifference: return polygon::Operation::kDifference;
    case BooleanOperation::kUnion: break;
  }
  return polygon::Operation::kUnion;
}

// How many rings hold each ring, from the sweep's parent links (a parent may come after
// its child); -1 for a ring in a cycle of parents, which no sound answer has.
std::vector<int> RingDepths(const std::vector<polygon::OutputRing>& rings) {
  std::vector<int> depths(rings.size(), -1);
  for (size_t k = 0; k < rings.size(); ++k) {
    int depth = 0;
    int p = rings[k].parent;
    for (; p >= 0 && depth <= static_cast<int>(rings.size()); p = rings[static_cast<size_t>(p)].parent) ++depth;
    depths[k] = p >= 0 ? -1 : depth;
  }
  return depths;
}

// Twice the ring's signed area in the y-up sense (the engine's trapezoid sum negated),
// taken from its first point so that coordinates far from the origin lose no digits.
double TwiceSignedArea(std::span<const polygon::Point> points) {
  const polygon::Point o = points.front();
  double sum = 0;
  for (size_t k = 1; k + 1 < points.size(); ++k)
    sum += (points[k].x - o.x) * (points[k + 1].y - o.y) - (points[k + 1].x - o.x) * (points[k].y - o.y);
  return sum;
}

// Only for the sliver test, where a rounding more or less makes no difference: the square
// root of the squares (a tenth of the time of hypot), unless that overflows.
double Perimeter(std::span<const polygon::Point> points) {
  double length = 0;
  for (size_t k = 0, j = points.size() - 1; k < points.size(); j = k++) {
    const double dx = points[k].x - points[j].x, dy = points[k].y - points[j].y;
    length += std::sqrt(dx * dx + dy * dy);
  }
  if (std::isfinite(length)) return length;
  length = 0;
  for (size_t k = 0, j = points.size() - 1; k < points.size(); j = k++)
    length += std::hypot(points[k].x - points[j].x, points[k].y - points[j].y);
  return length;
}

// What the chain of the answer keeps of each ring.
enum class RingFate { kKept, kTiny, kInconsistent };

// The sum of the edges' |dx| + |dy|: at least the perimeter, without a square root.
double TaxicabPerimeter(std::span<const polygon::Point> points) {
  double length = 0;
  for (size_t k = 0, j = points.size() - 1; k < points.size(); j = k++)
    length += std::fabs(points[k].x - points[j].x) + std::fabs(points[k].y - points[j].y);
  return length;
}

// A ring no wider than the rounding of crossing points (its area at most its perimeter
// times that distance) is a sliver the rounding may have turned over or flattened, as the
// engine's snapping would have closed it: it goes, with what it holds. Any other ring
// must run the way its depth says. (Most rings are far wider: their area beats twice the
// bound the taxicab perimeter gives, and the perimeter's square roots are spared.)
RingFate FateOf(std::span<const polygon::Point> points, int depth, double rounding) {
  if (depth < 0 || points.size() < 3) return RingFate::kInconsistent;
  const double area = TwiceSignedArea(points);
  if (!std::isfinite(area)) return RingFate::kInconsistent;
  const bool wide = std::fabs(area) > 4 * rounding * TaxicabPerimeter(points);
  if (!wide && std::fabs(area) <= 2 * rounding * Perimeter(points)) return RingFate::kTiny;
  return (area > 0) == (depth % 2 == 0) ? RingFate::kKept : RingFate::kInconsistent;
}

// Whether the answer shows an operand meeting itself: a crossing of two edges of one
// operand on the answer's boundary. There the answer stands without the search for near
// misses (HasNearMiss), which cannot read it: the search sees the answer's points alone,
// and where an operand's edges cross one another three edges come near one point all over
// the crossing, so the answer's own rounded crossing points lie within the snapping
// distance of edges they are not on, places the sweep settled exactly, which the search
// would take for near misses of the operands and hand to the engine. The engine answers no
// sounder there. The weld of many unites operands split where they met themselves exact
// (UniteAtOnce), keeping near misses apart as the sweep does (handed there, three tangled
// polygons far out came back further from the pairwise fold than the judged tables
// allow). The two-path operation snaps them, checks the snapped result and, where a snap
// contradicts the exact crossings beside the loops' parted places, runs again exact,
// keeping them apart as the sweep does at once; either answer bounds the operands' region
// within the rounding of crossing points. Where no operand meets itself, two edges of one
// operand near one point meet only at its vertex, and what the search finds is a near miss
// in the operands' own numbers, which the engine links (one contour touching itself where
// the sweep would leave two a rounding apart).
bool ShowsOperandMeetingItself(const polygon::BooleanResult& answer, const std::vector<int>& operands) {
  const auto operandOf = [&](const polygon::EdgePlace& place) {
    return place.ring >= 0 && static_cast<size_t>(place.ring) < operands.size()
               ? operands[static_cast<size_t>(place.ring)]
               : -1;
  };
  // (Every ring's sources, one list.)
  for (const polygon::VertexSource& s : answer.sources) {
    if (s.IsInputVertex()) continue;
    const bool oneEdge = s.arriving.ring == s.leaving.ring && s.arriving.edge == s.leaving.edge;
    if (!oneEdge && operandOf(s.arriving) >= 0 && operandOf(s.arriving) == operandOf(s.leaving))
      return RouteTaken(EngineRoute::kSweepSelfMeeting);
  }
  return false;
}

// The rings the answer keeps, each followed by the rings inside it (as the region tree
// lists boundaries), rings and the rings inside each in the order of the answer; none
// when a ring runs against its depth. (The rings inside each are listed from its first
// in links of one array, not in a list of its own.)
std::optional<std::vector<size_t>> KeptRingsInPreorder(const polygon::BooleanResult& answer, double rounding) {
  constexpr size_t kNone = SIZE_MAX;
  const std::vector<polygon::OutputRing>& rings = answer.rings;
  const std::vector<int> depths = RingDepths(rings);
  std::vector<size_t> firstInside(rings.size(), kNone), nextBeside(rings.size(), kNone);
  size_t firstOutside = kNone;
  // (Backwards, so that each ring put first of its list leaves the lists in order.)
  for (size_t k = rings.size(); k-- > 0;) {
    const RingFate fate = FateOf(answer.PointsOf(rings[k]), depths[k], rounding);
    if (fate == RingFate::kInconsistent) return std::nullopt;
    if (fate == RingFate::kTiny) continue;
    size_t& first = rings[k].parent >= 0 ? firstInside[static_cast<size_t>(rings[k].parent)] : firstOutside;
    nextBeside[k] = first;
    first = k;
  }
  std::vector<size_t> order;
  for (size_t root = firstOutside; root != kNone; root = nextBeside[root]) {
    size_t k = root;
    while (true) {
      order.push_back(k);
      if (firstInside[k] != kNone) {
        k = firstInside[k];
        continue;
      }
      while (k != root && nextBeside[k] == kNone) k = static_cast<size_t>(rings[k].parent);
      if (k == root) break;
      k = nextBeside[k];
    }
  }
  return order;
}

}  // namespace

// Outer boundaries run counter-clockwise as the engine writes them (the sweep's
// direction), holes clockwise: a kept ring runs the way its depth says, and its depth is
// its parent's and one, the parent listed before it. Each ring's first vertex opens its
// contour as NewVertex opens one; the rest are made as NewPlainVertex would make them,
// in one loop with the record's box in locals (an answer has thousands of vertices).
ClipVertex* PathBooleanEngine::ChainOfSweptRings(const polygon::BooleanResult& answer,
                                                 const std::vector<size_t>& order) {
  const std::vector<polygon::OutputRing>& rings = answer.rings;
  ClipVertex* chain = nullptr;
  ClipVertex* tail = nullptr;
  const double snapDistance2 = mTolerance * mTolerance;
  std::vector<uint8_t> outer(rings.size(), 0);
  for (const size_t k : order) {
    const int parent = rings[k].parent;
    outer[k] = parent < 0 || outer[static_cast<size_t>(parent)] == 0 ? 1 : 0;
    const std::span<const polygon::Point> points = answer.PointsOf(rings[k]);
    const polygon::Point o = points.front();
    ClipVertex* const first = NewPlainVertex(nullptr, o.x, o.y);
    ContourRecord& record = RecordOf(first);
    const size_t count = points.size();
    ChargeWork(count - 1);
    const uint32_t number = first->contourNumber;
    double minX = record.minX, maxX = record.maxX, minY = record.minY, maxY = record.maxY;
    ClipVertex* last = first;
    size_t i = 1;
    const auto makeVertex = [&](void* storage, size_t j) {
      const polygon::Point p = points[i + j];
      ClipVertex* const v = new (storage) ClipVertex{.x = p.x,
                                                     .y = p.y,
                                                     .prev = last,
                                                     .inside = VertexSide::kInside,
                                                     .curveIndex = -1,
                                                     .contourId = static_cast<int32_t>(number),
                                                     .contourNumber = number,
                                                     .snapDistance2 = snapDistance2,
                                                     .x0 = p.x,
                                                     .y0 = p.y};
      last->next = v;
      last = v;
      if (minX > p.x) minX = p.x;
      if (maxX < p.x) maxX = p.x;
      if (minY > p.y) minY = p.y;
      if (maxY < p.y) maxY = p.y;
    };
    while (i < count) i += mVertexPool.MakeRun(count - i, makeVertex);
    mVerticesMade += count - 1;
    record.minX = minX, record.maxX = maxX, record.minY = minY, record.maxY = maxY;
    record.direction = outer[k] != 0 ? ContourDirection::kCounterClockwise : ContourDirection::kClockwise;
    record.firstVertex = first;
    AppendContour(chain, tail, first);
  }
  return chain;
}

bool PathBooleanEngine::SweepClosedContours(std::span<ClipVertex* const> operands, BooleanOperation operation,
                                            ClipVertex*& result, bool insteadOfRefusing) {
  SweepInput input;
  for (size_t k = 0; k < operands.size(); ++k)
    if (!AppendRings(operands[k], static_cast<int>(k), input)) return RouteDeclined(EngineRoute::kCurvedOperands);
  if (input.edges < kFewestSweptEdges && !insteadOfRefusing) return RouteDeclined(EngineRoute::kFewEdges);
  std::vector<polygon::InputRing> rings;
  rings.reserve(input.points.size());
  for (size_t k = 0; k < input.points.size(); ++k) rings.push_back({input.points[k], input.operands[k]});
  const std::vector<polygon::FillRule> rules(operands.size(), polygon::FillRule::kEvenOdd);
  polygon::BooleanResult answer;
  try {
    answer = polygon::ComputeBoolean(rings, rules, SweepOperation(operation), {kSweptWorkBudget});
  } catch (const polygon::PolygonWorkLimitError&) {
    ThrowWorkLimit();
  } catch (const polygon::PolygonError&) {
    // The sweep found itself inconsistent (or the input beyond what it takes) rather than
    // answer wrongly: the engine answers instead.
    return RouteDeclined(EngineRoute::kSweepInconsistent);
  }
  ChargeWork(static_cast<size_t>(answer.work / polygon::kMeetingWork));
  const double reach = SnappingDistance(input.magnitude, 0);
  const std::optional<std::vector<size_t>> kept = KeptRingsInPreorder(answer, reach);
  if (!kept) return RouteDeclined(EngineRoute::kSweepInconsistent);
  // (Instead of a refusal the near misses stand: the engine's answer, which would have
  // linked them, failed its check, and they lie within its snapping distance.)
  if (!kept->empty() && !insteadOfRefusing && !ShowsOperandMeetingItself(answer, input.operands)) {
    std::vector<std::span<const polygon::Point>> keptPoints;
    keptPoints.reserve(kept->size());
    for (const size_t k : *kept) keptPoints.push_back(answer.PointsOf(answer.rings[k]));
    if (HasNearMiss(keptPoints, reach)) return RouteDeclined(EngineRoute::kSweepNearMiss);
  }
  result = ChainOfSweptRings(answer, *kept);
  PATH_ENGINE_CHECK(path_engine::Invariants::ResultLinked(*this, result, "the polygon sweep"));
  return RouteTaken(EngineRoute::kPolygonSweep);
}
