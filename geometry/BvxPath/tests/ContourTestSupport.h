// Shared fixtures of the contour tests: small named contours, random contours from a
// fixed seed, and readable printing of points and contours in failure messages.
#pragma once

#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "BvxPath/Contour.h"
#include "CurvePrinters.h"

namespace bvx {

inline void PrintTo(const Contour& contour, std::ostream* out) {
  *out << "Contour{";
  PrintTo(contour.start, out);
  for (const Contour::Component& c : contour.components) {
    *out << " ->";
    for (const std::optional<Point>& control : {c.c0, c.c1}) {
      if (!control) continue;
      *out << " c";
      PrintTo(*control, out);
    }
    *out << ' ';
    PrintTo(c.p, out);
  }
  *out << '}';
}

inline void PrintTo(const CurvePosition& position, std::ostream* out) {
  *out << '(' << position.curveIndex << ", " << position.curveParameter << ')';
}

namespace contour_test {

// The straight lines through the points, from the first to the last.
inline Contour lines(std::vector<Point> points) {
  const Point start = points.front();
  points.erase(points.begin());
  return Contour::fromPolyLinearPoints(start, points);
}

// (0,0) → (10,0) → (10,10) → (0,10) → (0,0): clockwise on screen, signed area −100.
inline Contour square(double side = 10, Point origin = Point::zero) {
  const std::vector<Point> corners{origin.offsetBy(side, 0), origin.offsetBy(side, side),
                                   origin.offsetBy(0, side), origin};
  return Contour::fromPolyLinearPoints(origin, corners);
}

// A closed contour that winds once around the origin: its vertices sit at increasing
// angles with random radii, and each curve keeps its control points inside its own sector,
// so the origin is inside. Curve kinds are random.
inline Contour randomStarContour(std::mt19937_64& random, int curveCount, double scale = 1) {
  std::uniform_real_distribution<double> radius(0.5 * scale, 1.5 * scale);
  std::uniform_real_distribution<double> fraction(0.15, 0.85);
  std::uniform_int_distribution<int> kind(0, 2);
  const double sector = 2 * std::numbers::pi / curveCount;
  const auto polar = [](double r, double angle) {
    return Point(r * std::cos(angle), r * std::sin(angle));
  };
  const Point start = polar(radius(random), 0);
  Contour contour(start, {});
  for (int k = 0; k < curveCount; ++k) {
    const double a0 = k * sector;
    const Point end = k == curveCount - 1 ? start : polar(radius(random), a0 + sector);
    switch (kind(random)) {
      case 0: contour.components.emplace_back(end); break;
      case 1:
        contour.components.emplace_back(polar(radius(random), a0 + fraction(random) * sector), end);
        break;
      default: {
        double f0 = fraction(random);
        double f1 = fraction(random);
        if (f1 < f0) std::swap(f0, f1);
        contour.components.emplace_back(polar(radius(random), a0 + f0 * sector),
                                        polar(radius(random), a0 + f1 * sector), end);
      }
    }
  }
  return contour;
}

// Any contour: random points in a box, random kinds, open or closed.
inline Contour randomContour(std::mt19937_64& random, int curveCount, double scale = 1) {
  std::uniform_real_distribution<double> coordinate(-scale, scale);
  std::uniform_int_distribution<int> kind(0, 2);
  const auto point = [&] { return Point(coordinate(random), coordinate(random)); };
  Contour contour(point(), {});
  for (int k = 0; k < curveCount; ++k) {
    switch (kind(random)) {
      case 0: contour.components.emplace_back(point()); break;
      case 1: contour.components.emplace_back(point(), point()); break;
      default: contour.components.emplace_back(point(), point(), point()); break;
    }
  }
  return contour;
}

}  // namespace contour_test
}  // namespace bvx
