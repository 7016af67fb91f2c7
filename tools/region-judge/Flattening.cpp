// Adaptive flattening by halving: a piece whose control polygon is flat enough for the
// bound becomes one chord, any other is halved (de Casteljau at 1/2, which keeps every
// point a convex combination of the parent's) and each half treated alike.
#include "region_judge/Flattening.h"

#include <algorithm>
#include <cmath>

namespace region_judge {

namespace {

// Below this many halvings a piece is a 2^-40 part of its curve: the bound then meets the
// rounding of the coordinates long before, for any bound the judge asks for.
constexpr int kFlatteningDepthLimit = 40;
// What de Casteljau's rounding may leave in a second difference: a few units in the last
// place of the largest coordinate.
constexpr double kFlatteningNoiseRelative = 0x1p-48;

double Length(double dx, double dy) { return std::hypot(dx, dy); }

double SecondDifference(const Point& a, const Point& b, const Point& c) {
  return Length(a.x - 2 * b.x + c.x, a.y - 2 * b.y + c.y);
}

Point Middle(const Point& a, const Point& b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

double LargestMagnitude(std::initializer_list<Point> points) {
  double m = 0;
  for (const Point& p : points) m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
  return m;
}

void AppendDistinct(std::vector<Point>& out, const Point& p) {
  if (out.empty() || !(out.back() == p)) out.push_back(p);
}

void FlattenCubicPiece(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double bound, int depth,
                       std::vector<Point>& out) {
  const double floor = kFlatteningNoiseRelative * LargestMagnitude({p0, p1, p2, p3});
  if (depth >= kFlatteningDepthLimit || CubicChordDeviationBound(p0, p1, p2, p3) <= std::max(bound, floor)) {
    AppendDistinct(out, p3);
    return;
  }
  const Point a = Middle(p0, p1), b = Middle(p1, p2), c = Middle(p2, p3);
  const Point ab = Middle(a, b), bc = Middle(b, c);
  const Point m = Middle(ab, bc);
  FlattenCubicPiece(p0, a, ab, m, bound, depth + 1, out);
  FlattenCubicPiece(m, bc, c, p3, bound, depth + 1, out);
}

void FlattenQuadraticPiece(const Point& p0, const Point& p1, const Point& p2, double bound, int depth,
                           std::vector<Point>& out) {
  const double floor = kFlatteningNoiseRelative * LargestMagnitude({p0, p1, p2});
  if (depth >= kFlatteningDepthLimit || QuadraticChordDeviationBound(p0, p1, p2) <= std::max(bound, floor)) {
    AppendDistinct(out, p2);
    return;
  }
  const Point a = Middle(p0, p1), b = Middle(p1, p2);
  const Point m = Middle(a, b);
  FlattenQuadraticPiece(p0, a, m, bound, depth + 1, out);
  FlattenQuadraticPiece(m, b, p2, bound, depth + 1, out);
}

void ExtendBox(Box& box, const Point& p) {
  box.minX = std::min(box.minX, p.x), box.maxX = std::max(box.maxX, p.x);
  box.minY = std::min(box.minY, p.y), box.maxY = std::max(box.maxY, p.y);
}

}  // namespace

double CubicChordDeviationBound(const Point& p0, const Point& p1, const Point& p2, const Point& p3) {
  return 0.75 * std::max(SecondDifference(p0, p1, p2), SecondDifference(p1, p2, p3));
}

double QuadraticChordDeviationBound(const Point& p0, const Point& p1, const Point& p2) {
  return 0.25 * SecondDifference(p0, p1, p2);
}

Rings FlattenShape(const PathShape& shape, double bound) {
  Rings rings;
  for (const Subpath& subpath : shape) {
    Ring ring;
    ring.points.push_back(subpath.start);
    Point pen = subpath.start;
    for (const Segment& s : subpath.segments) {
      switch (s.kind) {
        case SegmentKind::kLine: AppendDistinct(ring.points, s.end); break;
        case SegmentKind::kQuadratic: FlattenQuadraticPiece(pen, s.c1, s.end, bound, 0, ring.points); break;
        case SegmentKind::kCubic: FlattenCubicPiece(pen, s.c1, s.c2, s.end, bound, 0, ring.points); break;
      }
      pen = s.end;
    }
    if (ring.points.size() > 1 && ring.points.back() == ring.points.front()) ring.points.pop_back();
    if (ring.points.size() > 1) rings.push_back(std::move(ring));
  }
  return rings;
}

double Perimeter(const Rings& rings) {
  double sum = 0;
  for (const Ring& ring : rings) {
    const std::vector<Point>& p = ring.points;
    for (size_t i = 0; i < p.size(); ++i) {
      const Point& next = p[(i + 1) % p.size()];
      sum += Length(next.x - p[i].x, next.y - p[i].y);
    }
  }
  return sum;
}

std::optional<Box> ShapeBox(const PathShape& shape) {
  if (shape.empty()) return std::nullopt;
  const Point& first = shape.front().start;
  Box box{first.x, first.y, first.x, first.y};
  for (const Subpath& subpath : shape) {
    ExtendBox(box, subpath.start);
    for (const Segment& s : subpath.segments) {
      if (s.kind != SegmentKind::kLine) ExtendBox(box, s.c1);
      if (s.kind == SegmentKind::kCubic) ExtendBox(box, s.c2);
      ExtendBox(box, s.end);
    }
  }
  return box;
}

double Extent(const Box& box) { return std::max(box.maxX - box.minX, box.maxY - box.minY); }

double Magnitude(const Box& box) {
  return std::max({std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY), std::fabs(box.maxY)});
}

Box Join(const Box& a, const Box& b) {
  return Box{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX), std::max(a.maxY, b.maxY)};
}

}  // namespace region_judge
