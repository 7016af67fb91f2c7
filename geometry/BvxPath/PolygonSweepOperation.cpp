// The kernel's operands as the sweep's rings and its rings back as contours.
#include "BvxPath/PolygonSweepOperation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "BvxPath/BooleanRoute.h"
#include "BvxPath/EngineChecks.h"
#include "BvxPath/WorkLimit.h"
#include "polygon/PolygonBoolean.h"

namespace bvx {

namespace {

// Below this many edges the crossing graph answers as fast, and ordinary drawings keep
// the answers (their vertices and where each boundary starts) they have always had.
constexpr std::size_t fewestSweptEdges = 64;

// The sweep's work allowed (in its own units): about a million crossings, which it answers
// in a few tenths of a second, where the crossing graph stops at a quarter of that. The
// star polygon {2000/997} (two million) and two 1000-tooth combs across each other (four
// million meetings, a million holes) are refused.
constexpr std::uint64_t sweptWorkBudget = std::uint64_t{1} << 25;

bool isStraightClosed(const Contour& contour) {
  return std::all_of(contour.components.begin(), contour.components.end(),
                     [](const Contour::Component& c) { return !c.c0; });
}

// Appends the operand's closed contours as rings of operand `operand`; false when one has
// a curve.
bool appendRings(const Path& path, int operand, std::vector<std::vector<polygon::Point>>& points,
                 std::vector<int>& operands, std::size_t& edges) {
  for (const Contour& contour : path.contours()) {
    if (!contour.isClosed()) continue;
    if (!isStraightClosed(contour)) return false;
    std::vector<polygon::Point>& ring = points.emplace_back();
    ring.reserve(contour.components.size());
    for (const Contour::Component& c : contour.components) ring.push_back({c.p.x, c.p.y});
    operands.push_back(operand);
    edges += ring.size();
  }
  return true;
}

polygon::Operation sweepOperation(AreaOperation operation) {
  switch (operation) {
    case AreaOperation::unionOf: return polygon::Operation::kUnion;
    case AreaOperation::intersection: return polygon::Operation::kIntersection;
    case AreaOperation::difference: return polygon::Operation::kDifference;
    case AreaOperation::symmetricDifference: return polygon::Operation::kXor;
  }
  return polygon::Operation::kUnion;
}

// The sweep turns outer boundaries counter-clockwise with the y axis up, the kernel with
// the y axis down: the ring is walked backwards from its first point.
Contour contourOf(std::span<const polygon::Point> ring) {
  const Point start(ring.front().x, ring.front().y);
  std::vector<Point> points;
  points.reserve(ring.size());
  for (std::size_t k = ring.size(); k-- > 1;) points.emplace_back(ring[k].x, ring[k].y);
  points.push_back(start);
  return Contour::fromPolyLinearPoints(start, points);
}

// The rings each followed by those inside it, as the region tree lists its boundaries.
std::vector<Contour> inPreorder(const polygon::BooleanResult& answer) {
  const std::vector<polygon::OutputRing>& rings = answer.rings;
  std::vector<std::vector<int>> children(rings.size());
  std::vector<int> pending;
  for (std::size_t k = rings.size(); k-- > 0;) {
    if (rings[k].parent >= 0) {
      children[static_cast<std::size_t>(rings[k].parent)].push_back(static_cast<int>(k));
    } else {
      pending.push_back(static_cast<int>(k));
    }
  }
  std::vector<Contour> contours;
  contours.reserve(rings.size());
  while (!pending.empty()) {
    const int k = pending.back();
    pending.pop_back();
    contours.push_back(contourOf(answer.PointsOf(rings[static_cast<std::size_t>(k)])));
    const std::vector<int>& inside = children[static_cast<std::size_t>(k)];
    pending.insert(pending.end(), inside.begin(), inside.end());
  }
  return contours;
}

#ifdef BRIVEX_ENGINE_CHECKS
// What the sweep promises of its rings, which the kernel takes as its answer's boundaries:
// each a polygon of three points or more; each ring's parent another ring, the parents
// leading up to one without a parent (so that the preorder lists every ring once); outer
// boundaries counter-clockwise with the y axis up and holes clockwise, depth by depth, but
// for what rounding the crossings to doubles can turn of a ring without area.
void checkSweptRings(const polygon::BooleanResult& answer, const char* phase) {
  const std::vector<polygon::OutputRing>& rings = answer.rings;
  const auto count = static_cast<int>(rings.size());
  for (int k = 0; k < count; ++k) {
    const polygon::OutputRing& ring = rings[static_cast<std::size_t>(k)];
    const std::span<const polygon::Point> points = answer.PointsOf(ring);
    BVX_INVARIANT(points.size() >= 3, phase, "every ring has three points or more");
    int depth = 0;
    for (int up = ring.parent; up >= 0; up = rings[static_cast<std::size_t>(up)].parent) {
      BVX_INVARIANT(up < count && up != k && depth < count, phase,
                    "every ring's parents lead up to a ring without one");
      ++depth;
    }
    // Twice the signed area, from the first point, and a bound on what rounding can move it
    // by: the products summed, and every point off by an ulp of the largest coordinate.
    const polygon::Point& origin = points.front();
    double twiceArea = 0;
    double products = 0;
    double perimeter = 0;
    double magnitude = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const polygon::Point& a = points[i];
      const polygon::Point& b = points[(i + 1) % points.size()];
      const double ax = a.x - origin.x;
      const double ay = a.y - origin.y;
      const double bx = b.x - origin.x;
      const double by = b.y - origin.y;
      twiceArea += ax * by - bx * ay;
      products += std::fabs(ax * by) + std::fabs(bx * ay);
      perimeter += std::hypot(bx - ax, by - ay);
      magnitude = std::fmax(magnitude, std::fmax(std::fabs(a.x), std::fabs(a.y)));
    }
    const double allowance = 0x1p-48 * (products + perimeter * magnitude);
    const double wanted = depth % 2 == 0 ? twiceArea : -twiceArea;
    BVX_INVARIANT(!(wanted < -allowance), phase,
                  "outer rings run counter-clockwise and holes clockwise, depth by depth");
  }
}
#endif

}  // namespace

std::optional<std::vector<Contour>> sweptPolygonBoundaries(const Path& self,
                                                           std::span<const Path> others,
                                                           AreaOperation operation) {
  std::vector<std::vector<polygon::Point>> points;
  std::vector<int> operands;
  std::size_t edges = 0;
  if (!appendRings(self, 0, points, operands, edges)) return std::nullopt;
  for (std::size_t k = 0; k < others.size(); ++k) {
    if (!appendRings(others[k], static_cast<int>(k + 1), points, operands, edges))
      return std::nullopt;
  }
  if (edges < fewestSweptEdges) return std::nullopt;
  noteRoute(BooleanRoute::polygonSweep);
  std::vector<polygon::InputRing> rings;
  rings.reserve(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) rings.push_back({points[k], operands[k]});
  const std::vector<polygon::FillRule> rules(others.size() + 1, polygon::FillRule::kNonZero);
  try {
    const polygon::BooleanResult swept =
        polygon::ComputeBoolean(rings, rules, sweepOperation(operation), {sweptWorkBudget});
    BVX_ENGINE_CHECK(checkSweptRings(swept, "the polygon sweep"));
    return inPreorder(swept);
  } catch (const polygon::PolygonWorkLimitError&) {
    WorkLimit::refuse();
  } catch (const polygon::PolygonInternalError&) {
    // The sweep found itself inconsistent rather than answer wrongly: the crossing graph
    // answers instead.
    noteRoute(BooleanRoute::sweepGaveUp);
    return std::nullopt;
  }
}

}  // namespace bvx
