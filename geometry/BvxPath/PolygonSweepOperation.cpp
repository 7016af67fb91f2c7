// The kernel's operands as the sweep's rings and its rings back as contours.
#include "BvxPath/PolygonSweepOperation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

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
Contour contourOf(const polygon::OutputRing& ring) {
  const Point start(ring.points.front().x, ring.points.front().y);
  std::vector<Point> points;
  points.reserve(ring.points.size());
  for (std::size_t k = ring.points.size(); k-- > 1;)
    points.emplace_back(ring.points[k].x, ring.points[k].y);
  points.push_back(start);
  return Contour::fromPolyLinearPoints(start, points);
}

// The rings each followed by those inside it, as the region tree lists its boundaries.
std::vector<Contour> inPreorder(const std::vector<polygon::OutputRing>& rings) {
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
    contours.push_back(contourOf(rings[static_cast<std::size_t>(k)]));
    const std::vector<int>& inside = children[static_cast<std::size_t>(k)];
    pending.insert(pending.end(), inside.begin(), inside.end());
  }
  return contours;
}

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
  std::vector<polygon::InputRing> rings;
  rings.reserve(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) rings.push_back({points[k], operands[k]});
  const std::vector<polygon::FillRule> rules(others.size() + 1, polygon::FillRule::kNonZero);
  try {
    return inPreorder(
        polygon::ComputeBoolean(rings, rules, sweepOperation(operation), {sweptWorkBudget}).rings);
  } catch (const polygon::PolygonWorkLimitError&) {
    WorkLimit::refuse();
  } catch (const polygon::PolygonInternalError&) {
    // The sweep found itself inconsistent rather than answer wrongly: the crossing graph
    // answers instead.
    return std::nullopt;
  }
}

}  // namespace bvx
