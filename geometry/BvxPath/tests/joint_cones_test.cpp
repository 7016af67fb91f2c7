// The cones of two neighbouring curves at their joint: whether a line through the joint
// parts the control points of the one from those of the other, turned about, by the sine
// 0.01, against a reference that measures the narrowest arc holding the directions by their
// angles, in long double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "BvxPath/Curve.h"
#include "CurvePrinters.h"

namespace bvx {
namespace {

struct JointDirection {
  long double x;
  long double y;
};

// The least cosine between the bisector of the narrowest arc that holds `directions` and any
// of them; below zero when no half turn holds them all.
long double bestMarginOf(const std::vector<JointDirection>& directions) {
  std::vector<long double> angles;
  for (const JointDirection& d : directions) angles.push_back(std::atan2(d.y, d.x));
  std::sort(angles.begin(), angles.end());
  const long double turn = 2 * std::numbers::pi_v<long double>;
  long double widestGap = angles.front() + turn - angles.back();
  for (std::size_t k = 1; k < angles.size(); ++k) {
    widestGap = std::max(widestGap, angles[k] - angles[k - 1]);
  }
  const long double arc = turn - widestGap;
  return std::cos(arc / 2);
}

void addJointDirections(const Curve& curve, const Point& vertex, long double side,
                        std::vector<JointDirection>& out) {
  std::vector<Point> points{curve.p0};
  if (curve.c0) points.push_back(*curve.c0);
  if (curve.c1) points.push_back(*curve.c1);
  points.push_back(curve.p1);
  for (const Point& p : points) {
    const long double x = side * (static_cast<long double>(p.x) - vertex.x);
    const long double y = side * (static_cast<long double>(p.y) - vertex.y);
    if (x != 0 || y != 0) out.push_back({x, y});
  }
}

// The margin the best line through `vertex` leaves, or nothing when a curve has no control
// point away from it.
std::optional<long double> jointMargin(const Curve& first, const Curve& second,
                                       const Point& vertex) {
  std::vector<JointDirection> directions;
  addJointDirections(first, vertex, 1, directions);
  const std::size_t ofFirst = directions.size();
  addJointDirections(second, vertex, -1, directions);
  if (ofFirst == 0 || directions.size() == ofFirst) return std::nullopt;
  return bestMarginOf(directions) - 0.01L;
}

Curve curveOfKind(int kind, const std::vector<Point>& points) {
  switch (kind) {
    case 0: return Curve(points[0], points[3]);
    case 1: return Curve(points[0], points[1], points[3]);
    default: return Curve(points[0], points[1], points[2], points[3]);
  }
}

// Random joints at every scale, near and far from the origin: lines, quadratics and cubics
// whose control points spread over arcs from nothing to more than a half turn, with lengths
// a thousand to one apart, so that a long control leg outweighs the others in any plain
// sum; some handles lie on the joint. Where the best line clears the margin by more than
// rounding, the cones are apart; where it misses, they are not.
TEST(JointConesTest, ApartWhereTheNarrowestArcLeavesTheMargin) {
  std::mt19937_64 random(0xc0e5);
  std::uniform_real_distribution<double> unit(0, 1);
  const double pi = std::numbers::pi;
  int apart = 0;
  int notApart = 0;
  for (const double scale : {1e-2, 1.0, 1e3, 1e7}) {
    for (const Point origin : {Point(0, 0), Point(3.1e7, -2.3e7)}) {
      for (int round = 0; round < 1500; ++round) {
        const Point vertex(origin.x + scale * (unit(random) - 0.5),
                           origin.y + scale * (unit(random) - 0.5));
        const double axis = 2 * pi * unit(random);
        const double halfWidth = pi * unit(random);
        const auto pointAt = [&](double side) {
          if (unit(random) < 0.1) return vertex;
          const double angle = axis + halfWidth * (2 * unit(random) - 1);
          const double length = scale * std::pow(10.0, -3 * unit(random));
          return Point(vertex.x + side * length * std::cos(angle),
                       vertex.y + side * length * std::sin(angle));
        };
        std::vector<Point> firstPoints{pointAt(1), pointAt(1), pointAt(1), vertex};
        std::vector<Point> secondPoints{vertex, pointAt(-1), pointAt(-1), pointAt(-1)};
        const Curve first = curveOfKind(static_cast<int>(random() % 3), firstPoints);
        const Curve second = curveOfKind(static_cast<int>(random() % 3), secondPoints);
        const std::optional<long double> margin = jointMargin(first, second, vertex);
        const bool expected = margin && *margin > 0;
        if (margin && std::fabs(*margin) < 1e-9L) continue;
        (expected ? apart : notApart) += 1;
        EXPECT_EQ(first.conesApartAtSharedEnd(second, vertex), expected)
            << testing::PrintToString(first) << " then " << testing::PrintToString(second)
            << " at scale " << scale << ", margin " << static_cast<double>(margin.value_or(-1));
      }
    }
  }
  // Both answers are asked for often.
  EXPECT_GT(apart, 2000);
  EXPECT_GT(notApart, 2000);
}

// Directions far shorter or longer than any drawing's are decided by their angles too; a
// line doubling back is apart from its neighbour once the arc it leaves opens to twice the
// margin; numbers that are not finite and a curve lying on the joint are never apart.
TEST(JointConesTest, ExtremeAndDegenerateJoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Curve first;
    Curve second;
    bool apart;
  };
  const Point joint(0, 0);
  const auto corner = [&](double length) {
    return Case{"", Curve(Point(length, length * 0.1), Point(length * 0.5, 0), joint),
                Curve(joint, Point(length * 0.2, -length * 0.5), Point(length, -length)), true};
  };
  const Case tiny = corner(1e-100);
  const Case huge = corner(1e100);
  const Case cases[] = {
      {"directions of length 1e-100", tiny.first, tiny.second, true},
      {"directions of length 1e100", huge.first, huge.second, true},
      {"a line straight on", Curve(Point(-1, 0), joint), Curve(joint, Point(1, 0)), true},
      {"a line back along itself", Curve(Point(1, 0), joint), Curve(joint, Point(1, 0)), false},
      {"a line back 0.05 off itself", Curve(Point(1, 0), joint), Curve(joint, Point(1, 0.05)),
       true},
      {"a line back 0.01 off itself", Curve(Point(1, 0), joint), Curve(joint, Point(1, 0.01)),
       false},
      {"a curve lying on the joint", Curve(joint, joint, joint), Curve(joint, Point(1, 1)), false},
      {"a control point not a number", Curve(Point(1, 0), Point(nan, 1), joint),
       Curve(joint, Point(1, -1)), false},
      {"an end point at infinity", Curve(Point(inf, 0), joint), Curve(joint, Point(1, -1)), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.first.conesApartAtSharedEnd(c.second, joint), c.apart) << c.name;
    EXPECT_EQ(c.second.reversed().conesApartAtSharedEnd(c.first.reversed(), joint), c.apart)
        << c.name << ", reversed";
  }
}

}  // namespace
}  // namespace bvx
