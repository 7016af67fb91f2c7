// The checks, on the region judge for areas and on exact orientations for the form.
#include "ResultChecks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <sstream>

#include "Predicates.h"
#include "region_judge/PathText.h"
#include "region_judge/Verdict.h"

namespace polygon_test {

using polygon::BooleanResult;
using polygon::EdgePlace;
using polygon::Operation;
using polygon::OutputRing;
using polygon::VertexSource;

namespace {

// Runs a polygon operation on test operands and checks its answer in three ways: the covered
// region through a separate judge, the form of the rings with their recorded sources, and output
// edges that cross or overlap. Each check returns an empty string on success and otherwise a text
// describing what failed. They share one tolerance, kStripUlps roundings at the size of the
// largest input coordinate. Ring numbers in an answer count through the operands' rings in order,
// as RunOperation lists them, and the lookups turn them back into an operand and its ring.
region_judge::PathShape ShapeOf(const std::vector<Ring>& rings) {
  region_judge::PathShape shape;
  for (const Ring& ring : rings) {
    if (ring.empty()) continue;
    region_judge::Subpath subpath;
    subpath.start = {ring[0].x, ring[0].y};
    // The segments name only their end points; the edge back to the start comes from the closed
    // flag.
    for (size_t i = 1; i < ring.size(); ++i) {
      subpath.segments.push_back({region_judge::SegmentKind::kLine, {}, {}, {ring[i].x, ring[i].y}});
    }
    subpath.closed = true;
    shape.push_back(subpath);
  }
  return shape;
}

std::vector<Ring> ResultRings(const BooleanResult& result) {
  std::vector<Ring> rings;
  for (const OutputRing& ring : result.rings) {
    const std::span<const Point> points = result.PointsOf(ring);
    rings.emplace_back(points.begin(), points.end());
  }
  return rings;
}

// The tolerances scale with this because the spacing of doubles grows with their size. It is 0
// when the operands hold no points, and then the slack is 0 too.
double Magnitude(const std::vector<Operand>& operands) {
  double largest = 0;
  for (const Operand& operand : operands) {
    for (const Ring& ring : operand.rings) {
      for (const Point& p : ring) largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
    }
  }
  return largest;
}

region_judge::RegionOperation JudgeOperation(Operation operation) {
  switch (operation) {
    case Operation::kUnion: return region_judge::RegionOperation::kUnion;
    case Operation::kIntersection: return region_judge::RegionOperation::kIntersection;
    case Operation::kDifference: return region_judge::RegionOperation::kFirstMinusSecond;
    case Operation::kXor: return region_judge::RegionOperation::kSymmetricDifference;
  }
  // Reached only for a value outside the enumeration; the switch itself returns for each named
  // operation.
  return region_judge::RegionOperation::kUnion;
}

std::string PointText(const Point& p) {
  std::ostringstream out;
  // 17 significant digits are enough to read back exactly the same double, so a reported point can
  // be reused in a test.
  out.precision(17);
  out << "(" << p.x << ", " << p.y << ")";
  return out.str();
}

// Returns 1, 0 or -1. The spike test multiplies these signs instead of the differences, whose
// product could underflow to zero.
int SignOfDifference(double to, double from) { return (to > from) - (to < from); }

// The input edge a place names, as its two end points in ring order.
bool EdgeEnds(const std::vector<Operand>& operands, const EdgePlace& place, Point& from, Point& to) {
  // Counts down through the operands: with 2 and 3 rings, ring 3 is not below 2, becomes 1, and
  // names the second operand's ring 1.
  int ring = place.ring;
  for (const Operand& operand : operands) {
    if (ring < static_cast<int>(operand.rings.size())) {
      const Ring& r = operand.rings[ring];
      if (place.edge < 0 || place.edge >= static_cast<int>(r.size())) return false;
      from = r[place.edge];
      // The last edge of a ring runs back to its first point.
      to = r[(place.edge + 1) % r.size()];
      return true;
    }
    ring -= static_cast<int>(operand.rings.size());
  }
  return false;
}

// The pointer leads into the operands and holds only while they do. A ring past the last one, or a
// vertex outside its ring, gives null.
const Point* InputVertex(const std::vector<Operand>& operands, int ring, int vertex) {
  for (const Operand& operand : operands) {
    if (ring < static_cast<int>(operand.rings.size())) {
      const Ring& r = operand.rings[ring];
      return vertex >= 0 && vertex < static_cast<int>(r.size()) ? &r[vertex] : nullptr;
    }
    ring -= static_cast<int>(operand.rings.size());
  }
  return nullptr;
}

// Whether p lies on the edge within `slack` and at its place t along it within `slack`
// (measured as a distance); the edge may be one of several the input repeats.
std::string CheckPlace(const std::vector<Operand>& operands, const EdgePlace& place, const Point& p, double slack,
                       const char* which) {
  Point from, to;
  if (!EdgeEnds(operands, place, from, to)) return std::string(which) + " edge does not exist";
  // The negated form also refuses a NaN, which would otherwise pass through the distance test
  // below.
  if (!(place.t >= 0 && place.t <= 1)) return std::string(which) + " place is outside its edge";
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  const Point along{from.x + place.t * (to.x - from.x), from.y + place.t * (to.y - from.y)};
  const double off = std::hypot(p.x - along.x, p.y - along.y);
  // The point computed from t carries a rounding error of its own that grows with the edge's
  // length, hence the second term.
  if (off > slack + 4e-16 * length) {
    return std::string(which) + " place lies " + std::to_string(off) + " from the vertex";
  }
  return "";
}

std::string CheckRing(const std::vector<Operand>& operands, const BooleanResult& result, const OutputRing& ring,
                      double slack) {
  const size_t n = ring.count;
  if (n < 3) return "a ring of fewer than three points";
  if (result.sources.size() != result.points.size()) return "an answer whose sources do not match its points";
  // The first test keeps the subtraction from wrapping around. With 10 points, a ring at 8 with 3
  // points fails, since only 2 are left.
  if (ring.first > result.points.size() || n > result.points.size() - ring.first) return "a ring beyond the points";
  const std::span<const Point> points = result.PointsOf(ring);
  const std::span<const VertexSource> sources = result.SourcesOf(ring);
  for (size_t i = 0; i < n; ++i) {
    // The neighbours wrap around, so the closing edge and both of its corners are checked like the
    // others.
    const Point& h = points[(i + n - 1) % n];
    const Point& p = points[i];
    const Point& j = points[(i + 1) % n];
    if (p == j) return "a repeated point " + PointText(p);
    // Three points on one line are a fault only where the path turns back. (0, 0), (4, 0), (2, 0)
    // gives signs 1 and -1 in x and is a spike; (0, 0), (2, 0), (4, 0) runs straight on and
    // passes.
    if (polygon::Orient(h, p, j) == 0 && (SignOfDifference(p.x, h.x) * SignOfDifference(j.x, p.x) < 0 ||
                                          SignOfDifference(p.y, h.y) * SignOfDifference(j.y, p.y) < 0)) {
      return "a spike at " + PointText(p);
    }
    const VertexSource& source = sources[i];
    if (source.IsInputVertex()) {
      const Point* vertex = InputVertex(operands, source.ring, source.vertex);
      // Compared without slack: a point named as an input vertex must have exactly that vertex's
      // coordinates.
      if (vertex == nullptr || !(*vertex == p)) return "a vertex named as an input vertex it is not, " + PointText(p);
    }
    // A corner lies on two input edges, the one the ring comes in on and the one it goes out on,
    // and both places must lead back to it.
    for (const auto& [place, which] : {std::pair{source.arriving, "arriving"}, std::pair{source.leaving, "leaving"}}) {
      const std::string fault = CheckPlace(operands, place, p, slack, which);
      if (!fault.empty()) return fault + " at " + PointText(p);
    }
  }
  return "";
}

// Positive for a counterclockwise ring with y upward, negative for a clockwise one. The unit
// square from (0, 0) gives 1 + 1 = 2. Measuring from the first point keeps the products small for
// a ring far from the origin.
double TwiceArea(std::span<const Point> ring) {
  double sum = 0;
  for (size_t i = 1; i + 1 < ring.size(); ++i) {
    sum +=
        (ring[i].x - ring[0].x) * (ring[i + 1].y - ring[0].y) - (ring[i].y - ring[0].y) * (ring[i + 1].x - ring[0].x);
  }
  return sum;
}

}  // namespace

BooleanResult RunOperation(const std::vector<Operand>& operands, Operation operation,
                           const polygon::BooleanLimits& limits) {
  std::vector<polygon::InputRing> rings;
  std::vector<polygon::FillRule> rules;
  for (size_t k = 0; k < operands.size(); ++k) {
    rules.push_back(operands[k].rule);
    // Lists the rings operand after operand; EdgeEnds and InputVertex depend on this order to find
    // a ring by its number.
    for (const Ring& ring : operands[k].rings) rings.push_back({ring, static_cast<int>(k)});
  }
  return polygon::ComputeBoolean(rings, rules, operation, limits);
}

std::string RingsText(const std::vector<Ring>& rings) { return region_judge::WritePathText(ShapeOf(rings)); }

std::string ResultText(const BooleanResult& result) { return RingsText(ResultRings(result)); }

// Operands and result go to the judge as path text, the same text that a failure report can
// describe.
std::string JudgeRegion(const std::vector<Operand>& operands, Operation operation, const BooleanResult& result) {
  region_judge::CaseToJudge judged;
  for (const Operand& operand : operands) {
    judged.operands.push_back({RingsText(operand.rings), operand.rule == polygon::FillRule::kEvenOdd
                                                             ? region_judge::FillRule::kEvenOdd
                                                             : region_judge::FillRule::kNonZero});
  }
  judged.operation = JudgeOperation(operation);
  judged.result = ResultText(result);
  // The width within which the judge is to put up with differences, equal to the slack of the
  // other checks.
  judged.strip = kStripUlps * Magnitude(operands) * std::numeric_limits<double>::epsilon();
  const region_judge::Verdict verdict = region_judge::JudgeCase(judged);
  if (verdict.passed) return "";
  return verdict.report + region_judge::DescribeCase(judged, 2000);
}

std::string CheckForm(const std::vector<Operand>& operands, const BooleanResult& result) {
  const double slack = kStripUlps * Magnitude(operands) * std::numeric_limits<double>::epsilon();
  // The points are the rings' ring after ring, nothing between them or after the last (a
  // reader of every source at once, as the plugin's, reads no ring that was taken out).
  size_t listed = 0;
  for (size_t r = 0; r < result.rings.size(); ++r) {
    if (result.rings[r].first != listed) return "ring " + std::to_string(r) + ": not where the ring before it ends";
    listed += result.rings[r].count;
  }
  if (listed != result.points.size()) return "points that are no ring's";
  for (size_t r = 0; r < result.rings.size(); ++r) {
    const OutputRing& ring = result.rings[r];
    // CheckRing comes first because the area below reads the ring's points, which it has by then
    // found to lie within the list.
    std::string fault = CheckRing(operands, result, ring, slack);
    if (!fault.empty()) return "ring " + std::to_string(r) + ": " + fault;
    // The direction of the ring decides: outer boundaries have positive area and holes negative.
    const bool hole = TwiceArea(result.PointsOf(ring)) < 0;
    // Tested before the parent is used as an index. A negative parent means that the ring has
    // none.
    if (fault.empty() && ring.parent >= static_cast<int>(result.rings.size())) fault = "a parent that is no ring";
    if (fault.empty()) {
      const bool parentIsHole = ring.parent >= 0 && TwiceArea(result.PointsOf(result.rings[ring.parent])) < 0;
      const bool parentIsOuter = ring.parent >= 0 && !parentIsHole;
      // Nesting has to alternate: a hole needs an outer boundary as its parent, while an outer
      // boundary has either no parent or a hole.
      if (hole && !parentIsOuter) fault = "a hole not inside an outer boundary";
      if (!hole && ring.parent >= 0 && !parentIsHole) fault = "an outer boundary inside another";
    }
    if (!fault.empty()) return "ring " + std::to_string(r) + ": " + fault;
  }
  return "";
}

namespace {

double DistanceToSegment(const Point& p, const Point& a, const Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  // Clamping keeps the nearest point on the segment. For p = (6, 0) and the segment (0, 0) to (4,
  // 0), t is 24 / 16 = 1.5, becomes 1, and the distance is 2. A segment without length counts as
  // its point a.
  const double t = squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Whether the edges come within `slack` of each other's ends: a meeting rounding can make.
bool NearEnds(const Point& a, const Point& b, const Point& c, const Point& d, double slack) {
  return DistanceToSegment(a, c, d) <= slack || DistanceToSegment(b, c, d) <= slack ||
         DistanceToSegment(c, a, b) <= slack || DistanceToSegment(d, a, b) <= slack;
}

}  // namespace

// Compares edges of all rings with each other, those of the same ring included, and reports the
// first pair that meets in a way rounding does not explain.
std::string FindCrossingRings(const std::vector<Operand>& operands, const BooleanResult& result) {
  const double slack = kStripUlps * Magnitude(operands) * std::numeric_limits<double>::epsilon();
  struct OutputEdge {
    Point a, b;
    size_t ring;
  };
  std::vector<OutputEdge> edges;
  for (size_t r = 0; r < result.rings.size(); ++r) {
    const std::span<const Point> ring = result.PointsOf(result.rings[r]);
    for (size_t i = 0; i < ring.size(); ++i) edges.push_back({ring[i], ring[(i + 1) % ring.size()], r});
  }
  // Ordered by left end, so that the inner loop can stop at the first edge starting to the right
  // of e: neither it nor a later one can reach e.
  std::sort(edges.begin(), edges.end(),
            [](const OutputEdge& e, const OutputEdge& f) { return std::min(e.a.x, e.b.x) < std::min(f.a.x, f.b.x); });
  for (size_t i = 0; i < edges.size(); ++i) {
    const OutputEdge& e = edges[i];
    const double right = std::max(e.a.x, e.b.x);
    for (size_t j = i + 1; j < edges.size() && std::min(edges[j].a.x, edges[j].b.x) <= right; ++j) {
      const OutputEdge& f = edges[j];
      const int s1 = polygon::Orient(e.a, e.b, f.a), s2 = polygon::Orient(e.a, e.b, f.b);
      const int s3 = polygon::Orient(f.a, f.b, e.a), s4 = polygon::Orient(f.a, f.b, e.b);
      // Each edge must have its ends strictly on opposite sides of the other. An end lying on the
      // other edge gives a sign of 0, so corners and touching rings do not count.
      const bool cross = s1 * s2 < 0 && s3 * s4 < 0;
      bool overlap = false;
      if (s1 == 0 && s2 == 0) {
        // On a common line, being strictly between in either coordinate is enough: x alone would
        // miss vertical edges, y alone horizontal ones. Edges that only share an end are not
        // inside each other.
        const auto inside = [](const Point& p, const Point& a, const Point& b) {
          return (std::min(a.x, b.x) < p.x && p.x < std::max(a.x, b.x)) ||
                 (std::min(a.y, b.y) < p.y && p.y < std::max(a.y, b.y));
        };
        // Two equal edges have no end strictly inside the other, so they are compared directly, in
        // both directions.
        overlap = inside(f.a, e.a, e.b) || inside(f.b, e.a, e.b) || inside(e.a, f.a, f.b) || inside(e.b, f.a, f.b) ||
                  (e.a == f.a && e.b == f.b) || (e.a == f.b && e.b == f.a);
      }
      if (!cross && !overlap) continue;
      // An overlap is excused when the shorter edge is no longer than the slack, a crossing when
      // an end of one edge lies within the slack of the other.
      const bool rounding = overlap ? std::min(std::hypot(e.b.x - e.a.x, e.b.y - e.a.y),
                                               std::hypot(f.b.x - f.a.x, f.b.y - f.a.y)) <= slack
                                    : NearEnds(e.a, e.b, f.a, f.b, slack);
      if (rounding) continue;
      return "edges " + PointText(e.a) + "-" + PointText(e.b) + " (ring " + std::to_string(e.ring) + ") and " +
             PointText(f.a) + "-" + PointText(f.b) + " (ring " + std::to_string(f.ring) + ") " +
             (cross ? "cross" : "overlap");
    }
  }
  return "";
}

const char* OperationName(Operation operation) {
  switch (operation) {
    case Operation::kUnion: return "union";
    case Operation::kIntersection: return "intersection";
    case Operation::kDifference: return "difference";
    case Operation::kXor: return "xor";
  }
  return "?";
}

const char* RuleName(polygon::FillRule rule) { return rule == polygon::FillRule::kEvenOdd ? "even-odd" : "non-zero"; }

}  // namespace polygon_test
