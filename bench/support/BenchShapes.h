// Fixed-seed test shapes the geometry benchmarks share, so that each compares the libraries
// on the same kind of drawing.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "BvxPath/Contour.h"

namespace bvx::bench {

// A closed wavy ring of cubics around the centre, each cubic inside its own sector so that
// the ring does not cross itself; radii vary between 60 and 140 (times the scale), so two
// rings with nearby centres cross each other a few dozen times.
inline Contour wavyRing(std::mt19937_64& engine, Point center, int curves, double scale = 1) {
  std::uniform_real_distribution<double> radius(60 * scale, 140 * scale);
  const double sector = 2 * std::numbers::pi / curves;
  const auto polar = [&](double r, double angle) {
    return Point(center.x + r * std::cos(angle), center.y + r * std::sin(angle));
  };
  const Point start = polar(radius(engine), 0);
  Contour contour(start, {});
  for (int k = 0; k < curves; ++k) {
    const double angle = k * sector;
    const Point end = k + 1 == curves ? start : polar(radius(engine), angle + sector);
    contour.components.emplace_back(polar(radius(engine), angle + sector / 3),
                                    polar(radius(engine), angle + 2 * sector / 3), end);
  }
  return contour;
}

// A closed blob of smooth-jointed cubics around the centre: vertices at random radii
// between 0.6 and 1.4 times the radius, each curve's control points along the tangent of a
// circle through its ends, so that two blobs near each other cross a few times, as drawn
// shapes do.
inline Contour cubicBlob(std::mt19937_64& engine, Point center, int curves, double radius) {
  std::uniform_real_distribution<double> scale(0.6, 1.4);
  const double sector = 2 * std::numbers::pi / curves;
  std::vector<double> radii(static_cast<std::size_t>(curves));
  for (double& r : radii) r = radius * scale(engine);
  const auto point = [&](int k) {
    const double r = radii[static_cast<std::size_t>(k % curves)];
    return Point(center.x + r * std::cos(k * sector), center.y + r * std::sin(k * sector));
  };
  // Catmull-Rom tangents keep the blob smooth at every vertex.
  const auto control = [&](int k, int towards) {
    const Point p = point(k);
    const Point before = point(k - towards + curves);
    const Point after = point(k + towards + curves);
    return p.offsetBy((after.x - before.x) / 6, (after.y - before.y) / 6);
  };
  Contour contour(point(0), {});
  for (int k = 0; k < curves; ++k) {
    contour.components.emplace_back(control(k, 1), control(k + 1, -1), k + 1 == curves ? contour.start : point(k + 1));
  }
  return contour;
}

// The star polygon {points/step} on a circle: vertex k joined to vertex k + step.
inline Contour starPolygon(int points, int step, double radius) {
  std::vector<Point> vertices;
  for (int k = 1; k <= points; ++k) {
    const double angle = 2 * std::numbers::pi * (k * step % points) / points;
    vertices.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return Contour::fromPolyLinearPoints(vertices.back(), vertices);
}

// A star polygon of `points` vertices on a circle, each joined to the one almost opposite:
// every edge crosses almost every other, points · (points / 2 - 2) times in all.
inline Contour denseStar(int points, double radius) { return starPolygon(points, points / 2 - 1, radius); }

// `rings` circles of four cubics each around the origin, radii 100 to 100 + 0.5 · rings:
// the boxes of all their quarters overlap, and none meets another.
inline std::vector<Contour> concentricRings(int rings) {
  constexpr double arm = 0.5522847498307936;
  std::vector<Contour> contours;
  for (int i = 0; i < rings; ++i) {
    const double r = 100 + 0.5 * i;
    const double k = arm * r;
    Contour contour(Point(r, 0), {});
    contour.components.emplace_back(Point(r, k), Point(k, r), Point(0, r));
    contour.components.emplace_back(Point(-k, r), Point(-r, k), Point(-r, 0));
    contour.components.emplace_back(Point(-r, -k), Point(-k, -r), Point(0, -r));
    contour.components.emplace_back(Point(k, -r), Point(r, -k), Point(r, 0));
    contours.push_back(std::move(contour));
  }
  return contours;
}

// A closed polygon through `vertices` random points of a 1000-unit square: its edges cross
// each other about vertices² / 9 times, and the loops its crossings close nest dozens deep.
inline Contour randomPolygon(int vertices, std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  std::uniform_real_distribution<double> coordinate(0, 1000);
  std::vector<Point> points;
  for (int k = 0; k < vertices; ++k) points.emplace_back(coordinate(engine), coordinate(engine));
  points.push_back(points.front());
  return Contour::fromPolyLinearPoints(points.front(), points);
}

// A comb of `teeth` teeth 2 wide, 2 apart and 1000 long, and between its teeth columns of
// 40 unit squares that meet nothing: the comb's box holds every square, and a ray from a
// square crosses every tooth to its right.
inline std::vector<Contour> combAmongSquares(int teeth) {
  std::vector<Contour> contours;
  for (int i = 0; i < teeth; ++i) {
    for (int j = 0; j < 40; ++j) {
      const Point corner(4.0 * i + 2.5, 10 + 24.0 * j);
      contours.push_back(Contour::fromPolyLinearPoints(
          corner, std::vector<Point>{corner.offsetBy(1, 0), corner.offsetBy(1, 1), corner.offsetBy(0, 1), corner}));
    }
  }
  std::vector<Point> points{{4.0 * teeth, -2}};
  for (int i = teeth - 1; i >= 0; --i) {
    const double left = 4.0 * i;
    points.insert(points.end(), {{left + 2, -2}, {left + 2, 1000}, {left, 1000}, {left, -2}});
  }
  points.emplace_back(0, -2);
  contours.push_back(Contour::fromPolyLinearPoints(Point(0, -2), points));
  return contours;
}

// Two combs of `teeth` teeth of width 1, a gap of 1 apart and 2 · teeth long on a back 2
// wide, the second the first mirrored in the diagonal: every tooth of one crosses every
// tooth of the other, 4 · teeth² crossings in all.
struct CrossingCombs {
  Contour upright;
  Contour across;
};

inline CrossingCombs crossingCombs(int teeth) {
  std::vector<Point> points{{2.0 * teeth, -2}, {2.0 * teeth, 0}};
  for (int i = teeth - 1; i >= 0; --i) {
    const double left = 2.0 * i;
    points.insert(points.end(), {{left + 1, 0}, {left + 1, 2.0 * teeth}, {left, 2.0 * teeth}, {left, 0}});
  }
  points.emplace_back(0, -2);
  std::vector<Point> mirrored;
  for (const Point& p : points) mirrored.emplace_back(p.y, p.x);
  return {Contour::fromPolyLinearPoints(Point(0, -2), points), Contour::fromPolyLinearPoints(Point(-2, 0), mirrored)};
}

}  // namespace bvx::bench
