// Each result edge against the capsules of the operands' edges (the points within the
// width of an edge): a segment meets a capsule, which is convex, in one stretch of its
// own parameter, and the edge keeps to the outlines where those stretches cover it.
#include "region_judge/OutlineDistance.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "region_judge/Flattening.h"

namespace region_judge {

namespace {

struct Stretch {
  double from, to;  // of the result edge's parameter, within [0, 1]
};

// The parameters u in [low, high] where a + u * d lies within a linear band: where
// offset + u * rate lies in [least, most].
bool ClipBand(double offset, double rate, double least, double most, double& low, double& high) {
  if (rate == 0) return offset >= least && offset <= most;
  double u0 = (least - offset) / rate, u1 = (most - offset) / rate;
  if (u0 > u1) std::swap(u0, u1);
  low = std::max(low, u0), high = std::min(high, u1);
  return low <= high;
}

// Where p + u (q - p) lies within r of c, as a stretch of [0, 1]: about the parameter of
// the line's point nearest c, by the distance from there (measured at that point, not
// from the quadratic's coefficients, which cancel where the line passes close by).
bool WithinDisc(const Point& p, const Point& q, const Point& c, double r, Stretch& s) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double length2 = dx * dx + dy * dy;
  if (length2 == 0) {
    s = {0, 1};
    return std::hypot(p.x - c.x, p.y - c.y) <= r;
  }
  const double nearest = ((c.x - p.x) * dx + (c.y - p.y) * dy) / length2;
  const double apart = std::hypot(p.x + nearest * dx - c.x, p.y + nearest * dy - c.y);
  if (apart > r) return false;
  const double half = std::sqrt((r - apart) * (r + apart) / length2);
  s = {std::max(0.0, nearest - half), std::min(1.0, nearest + half)};
  return s.from <= s.to;
}

// Where p + u (q - p) lies within r of the segment from a to b, as a stretch of [0, 1].
bool WithinCapsule(const Point& p, const Point& q, const Point& a, const Point& b, double r, Stretch& s) {
  bool any = false;
  Stretch part{};
  auto take = [&](const Stretch& t) {
    s = any ? Stretch{std::min(s.from, t.from), std::max(s.to, t.to)} : t;
    any = true;
  };
  if (WithinDisc(p, q, a, r, part)) take(part);
  if (WithinDisc(p, q, b, r, part)) take(part);
  const double ex = b.x - a.x, ey = b.y - a.y, length = std::hypot(ex, ey);
  if (length > 0) {
    const double ux = ex / length, uy = ey / length;
    const double dx = q.x - p.x, dy = q.y - p.y, px = p.x - a.x, py = p.y - a.y;
    double low = 0, high = 1;
    if (ClipBand(px * ux + py * uy, dx * ux + dy * uy, 0, length, low, high) &&
        ClipBand(px * -uy + py * ux, dx * -uy + dy * ux, -r, r, low, high))
      take({low, high});
  }
  return any;
}

struct Edge {
  Point from, to;
};

std::vector<Edge> EdgesOf(const Rings& rings) {
  std::vector<Edge> edges;
  for (const Ring& ring : rings)
    for (size_t i = 0; i < ring.points.size(); ++i)
      edges.push_back({ring.points[i], ring.points[(i + 1) % ring.points.size()]});
  return edges;
}

}  // namespace

std::optional<Point> OutlineStrayingBeyond(const PathShape& result, const std::vector<PathShape>& operands,
                                           double width, double bound) {
  std::vector<Edge> outline;
  for (const PathShape& operand : operands) {
    const std::vector<Edge> edges = EdgesOf(FlattenShape(operand, bound));
    outline.insert(outline.end(), edges.begin(), edges.end());
  }
  const double r = width + 2 * bound;
  std::vector<Stretch> covered;
  for (const Edge& e : EdgesOf(FlattenShape(result, bound))) {
    covered.clear();
    const double minX = std::min(e.from.x, e.to.x) - r, maxX = std::max(e.from.x, e.to.x) + r;
    const double minY = std::min(e.from.y, e.to.y) - r, maxY = std::max(e.from.y, e.to.y) + r;
    for (const Edge& o : outline) {
      if (std::max(o.from.x, o.to.x) < minX || std::min(o.from.x, o.to.x) > maxX || std::max(o.from.y, o.to.y) < minY ||
          std::min(o.from.y, o.to.y) > maxY)
        continue;
      Stretch s{};
      if (WithinCapsule(e.from, e.to, o.from, o.to, r, s)) covered.push_back(s);
    }
    std::sort(covered.begin(), covered.end(), [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
    double reached = 0;
    for (const Stretch& s : covered) {
      if (s.from > reached) break;
      reached = std::max(reached, s.to);
    }
    if (reached < 1) return Point{e.from.x + reached * (e.to.x - e.from.x), e.from.y + reached * (e.to.y - e.from.y)};
  }
  return std::nullopt;
}

}  // namespace region_judge
