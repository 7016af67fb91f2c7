// Closed-form intersections of a segment with a segment, a quadratic and a cubic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BvxPath/Curve.h"
#include "CurvePrinters.h"
#include "SegmentCurveReference.h"

namespace bvx {
namespace {

std::vector<Intersection> lineLine(Point p0, Point p1, Point q0, Point q1, double tolerance) {
  std::vector<Intersection> hits;
  Curve::intersectionLinearLinear(p0, p1, q0, q1, tolerance, hits);
  return hits;
}

void expectHits(const std::vector<Intersection>& actual, const std::vector<Intersection>& expected,
                double tolerance) {
  ASSERT_EQ(actual.size(), expected.size()) << testing::PrintToString(actual);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].t, expected[i].t, tolerance) << "pair " << i;
    EXPECT_NEAR(actual[i].u, expected[i].u, tolerance) << "pair " << i;
  }
}

TEST(LineCurveIntersectionTest, SegmentExamples) {
  struct Case {
    const char* name;
    Point p0, p1, q0, q1;
    double tolerance;
    std::vector<Intersection> expected;
  };
  const Case cases[] = {
      {"crossing diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1e-9, {{0.5, 0.5}}},
      {"just beyond the end, clamped",
       {0, 0},
       {1, 0},
       {1.0000001, -1},
       {1.0000001, 1},
       1e-6,
       {{1, 0.5}}},
      {"beyond the slack", {0, 0}, {1, 0}, {1.01, -1}, {1.01, 1}, 1e-6, {}},
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 1e-6, {}},
      {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, 1e-6, {}},
      // Collinear up to rounding (the denominator is -2^-52, not 0): answered as the
      // exactly collinear pair is, never with a crossing made of rounding noise.
      {"collinear within rounding", {0.1, 0.7}, {0.3, 2.1}, {0.3, 2.1}, {1.1, 7.7}, 1e-9, {}},
      {"identical", {0, 0}, {2, 3}, {0, 0}, {2, 3}, 1e-6, {}},
      {"degenerate segment", {1, 1}, {1, 1}, {0, 0}, {2, 2}, 1e-6, {}},
      {"boxes apart", {0, 0}, {1, 1}, {5, 5}, {6, 4}, 1e-6, {}},
      {"shared end point", {0, 0}, {1, 0}, {1, 0}, {1, 1}, 1e-9, {{1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectHits(lineLine(c.p0, c.p1, c.q0, c.q1, c.tolerance), c.expected, 1e-12);
  }
}

TEST(LineCurveIntersectionTest, AppendsAndLeavesEarlierEntries) {
  std::vector<Intersection> hits{{7, 7}};
  Curve::intersectionLinearLinear({0, 0}, {2, 2}, {0, 2}, {2, 0}, 1e-9, hits);
  expectHits(hits, {{7, 7}, {0.5, 0.5}}, 0);
}

TEST(LineCurveIntersectionTest, QuadraticExamples) {
  const Point q0(0, 0), qc(1, 2), q1(2, 0);
  std::vector<Intersection> tangent;
  Curve::intersectionLinearQuadratic({0, 1}, {2, 1}, q0, qc, q1, 1e-9, false, tangent);
  expectHits(tangent, {{0.5, 0.5}}, 1e-12);

  const double a = (1 - std::sqrt(0.5)) / 2;
  const double b = (1 + std::sqrt(0.5)) / 2;
  std::vector<Intersection> crossing;
  Curve::intersectionLinearQuadratic({0, 0.5}, {2, 0.5}, q0, qc, q1, 1e-9, false, crossing);
  expectHits(crossing, {{a, a}, {b, b}}, 1e-12);

  // A segment half as long moves the segment parameters but not the curve's.
  std::vector<Intersection> reversed;
  Curve::intersectionLinearQuadratic({0, 0.5}, {4, 0.5}, q0, qc, q1, 1e-9, true, reversed);
  expectHits(reversed, {{a, a / 2}, {b, b / 2}}, 1e-12);

  std::vector<Intersection> far;
  Curve::intersectionLinearQuadratic({10, 10}, {12, 10}, q0, qc, q1, 1e-9, false, far);
  EXPECT_TRUE(far.empty());
  std::vector<Intersection> zeroSegment;
  Curve::intersectionLinearQuadratic({1, 0.5}, {1, 0.5}, q0, qc, q1, 1e-9, false, zeroSegment);
  EXPECT_TRUE(zeroSegment.empty());
}

TEST(LineCurveIntersectionTest, CubicExamples) {
  const Point q0(0, 0), qc0(1, 1), qc1(2, -1), q1(3, 0);  // crosses the x axis at t = 0.5
  std::vector<Intersection> hits;
  Curve::intersectionLinearCubic({0, 0}, {3, 0}, q0, qc0, qc1, q1, 1e-9, false, hits);
  // y(t) = 3t(1 - t)(1 - 2t): crossings at 0, 0.5 and 1 at the matching x.
  ASSERT_EQ(hits.size(), 3u);
  std::vector<double> curveParameters;
  for (const Intersection& hit : hits) {
    EXPECT_NEAR(hit.t, Curve(q0, qc0, qc1, q1).value(hit.u).x / 3, 1e-12);
    curveParameters.push_back(hit.u);
  }
  std::sort(curveParameters.begin(), curveParameters.end());
  EXPECT_NEAR(curveParameters[0], 0, 1e-12);
  EXPECT_NEAR(curveParameters[1], 0.5, 1e-12);
  EXPECT_NEAR(curveParameters[2], 1, 1e-12);

  // The loop of this cubic is crossed by a vertical segment through its double point.
  const Curve loop(Point(0, 0), Point(2, 2), Point(-1, 2), Point(1, 0));
  std::vector<Intersection> vertical;
  Curve::intersectionLinearCubic({0.5, -1}, {0.5, 2}, loop.p0, *loop.c0, *loop.c1, loop.p1, 1e-9,
                                 true, vertical);
  for (const Intersection& hit : vertical) {
    EXPECT_NEAR(loop.value(hit.t).x, 0.5, 1e-12);
    EXPECT_NEAR(loop.value(hit.t).y, -1 + 3 * hit.u, 1e-12);
  }
  EXPECT_EQ(vertical.size(), 3u);
}

// Curves whose cubic term is small beside the others, as one with a control point on an
// end: the closed forms place their crossings thousandths off the curve. Each crossing
// reported is where the segment and the curve meet, and none is missed: the curve leaves
// the segment's line once.
TEST(LineCurveIntersectionTest, NearlyQuadraticCubicsCrossWhereTheyMeet) {
  const struct {
    Point p0, p1;
    Curve cubic;
  } cases[] = {
      {{31.9375, 0},
       {35.453121185302734, 0},
       Curve(Point(34.511409759521484, -0.11525535583496094),
             Point(35.12338638305664, 0.5540154576301575),
             Point(36.71843719482422, 0.8886508941650391),
             Point(36.71843719482422, 0.8886508941650391))},
      {{0, 0}, {10, 0}, Curve(Point(1, -1), Point(4, 2), Point(7, 2.0001), Point(7, 2.0001))},
      {{1e7, 1e7},
       {1e7 + 10, 1e7},
       Curve(Point(1e7 + 1, 1e7 - 1), Point(1e7 + 1, 1e7 - 1), Point(1e7 + 4, 1e7 + 2),
             Point(1e7 + 7, 1e7 + 2.0001))},
  };
  for (const auto& [p0, p1, cubic] : cases) {
    SCOPED_TRACE(testing::Message() << p0.x << " " << cubic.p0.x);
    for (const bool reversed : {false, true}) {
      std::vector<Intersection> hits;
      Curve::intersectionLinearCubic(p0, p1, cubic.p0, *cubic.c0, *cubic.c1, cubic.p1, 1e-6,
                                     reversed, hits);
      ASSERT_EQ(hits.size(), 1u);
      const double onSegment = reversed ? hits[0].u : hits[0].t;
      const double onCubic = reversed ? hits[0].t : hits[0].u;
      const Point segmentPoint(p0.x + (p1.x - p0.x) * onSegment, p0.y + (p1.y - p0.y) * onSegment);
      const Point cubicPoint = cubic.value(onCubic);
      const double scale = std::fmax(1, std::fabs(p0.x));
      EXPECT_NEAR(cubicPoint.y, p0.y, 1e-12 * scale);
      EXPECT_NEAR(cubicPoint.x, segmentPoint.x, 1e-12 * scale);
    }
  }
}

// Where one of the cubic's polynomial terms nearly cancels (control points symmetric about
// an axis or a point, nearly a line or a quadratic), Cardano's formula loses its digits and
// named crossings thousands of tolerances off the curve, and hid true ones. Each crossing
// below is judged by the long double reference, apart from the closed forms: the points of
// every pair lie within the tolerance of each other, and every crossing the reference finds
// has a pair on the stretch of the curve, around it, that stays within the tolerance of the
// segment's line. Both orders of the curves answer the same pairs.
class NearlyCancellingCubicsTest : public testing::Test {
 protected:
  // Judges the crossings of the segment p0 -> p1 with the curve; `planted` are curve
  // parameters where the line was drawn to meet it, sampled densely by the reference.
  // Answers the pairs as (segment, curve).
  static std::vector<Intersection> judged(const Point& p0, const Point& p1, const Curve& curve,
                                          double tolerance,
                                          const std::vector<long double>& planted) {
    const Curve segment(p0, p1);
    const std::vector<Intersection> hits = segment.intersections(curve, tolerance);
    const std::vector<Intersection> swapped = curve.intersections(segment, tolerance);
    EXPECT_EQ(swapped.size(), hits.size());
    for (std::size_t k = 0; k < std::min(hits.size(), swapped.size()); ++k) {
      EXPECT_EQ(swapped[k].t, hits[k].u);
      EXPECT_EQ(swapped[k].u, hits[k].t);
    }

    const test::SegmentCurveReference reference(p0, p1, curve);
    // Far above the rounding of the doubles involved, far below any tolerance here.
    double reach = 0;
    for (const Point& q :
         {curve.p0, curve.c0.value_or(curve.p0), curve.c1.value_or(curve.p0), curve.p1, p1}) {
      reach = std::max({reach, std::fabs(q.x - p0.x), std::fabs(q.y - p0.y)});
    }
    const long double near = tolerance * (1 + 0x1p-20) + reach * 0x1p-36;
    for (const Intersection& hit : hits) {
      // A pair clamped to an end may lie up to the tolerance beyond it on either curve.
      const bool atAnEnd = hit.t == 0 || hit.t == 1 || hit.u == 0 || hit.u == 1;
      EXPECT_LE(reference.gap(hit.t, hit.u), atAnEnd ? 5 * near : near)
          << "off the curves: " << testing::PrintToString(hit);
    }

    // A curve that stays within the tolerance of the line all along runs with it, as two
    // collinear segments do: no crossing is due.
    bool runsAlong = true;
    for (int k = 0; k <= 64 && runsAlong; ++k) {
      runsAlong = std::fabs(reference.height(k / 64.0L)) <= near;
    }
    if (runsAlong) return hits;
    std::vector<long double> samples;
    for (const long double t : planted) {
      for (int j = 1; j <= 40; ++j) {
        for (const long double side : {-1.0L, 1.0L}) {
          const long double at = t + side * std::ldexp(1.0L, -j);
          if (at > 0 && at < 1) samples.push_back(at);
        }
      }
      samples.push_back(t);
    }
    for (const long double crossing : reference.crossings(512, samples)) {
      const bool represented = std::any_of(hits.begin(), hits.end(), [&](const Intersection& hit) {
        return reference.staysNearTheLine(crossing, hit.u, near);
      });
      EXPECT_TRUE(represented) << "the crossing at " << static_cast<double>(crossing)
                               << " of the curve is missing from " << testing::PrintToString(hits);
    }
    return hits;
  }

  // A unit shape moved to `offset` and scaled by `size`.
  static Point placed(const Point& unit, const Point& offset, double size) {
    return {offset.x + size * unit.x, offset.y + size * unit.y};
  }
  static Curve placed(const Curve& unit, const Point& offset, double size) {
    const auto at = [&](const std::optional<Point>& p) -> std::optional<Point> {
      if (!p) return std::nullopt;
      return placed(*p, offset, size);
    };
    return Curve(placed(unit.p0, offset, size), at(unit.c0), at(unit.c1),
                 placed(unit.p1, offset, size));
  }

  static constexpr double sizes[] = {0.01, 0.0137, 1, 271.83, 3e5, 3.1e5, 4.2e6, 1e7};
  // Near the origin, a few sizes away, and far from it whatever the size.
  static std::vector<Point> offsetsFor(double size) {
    return {{0, 0}, {3.7 * size, -1.3 * size}, {7.3e6, -2.9e6}};
  }
};

TEST_F(NearlyCancellingCubicsTest, LinesCrossTouchAndMissAtEverySize) {
  // In a unit frame; `e` moves one point off the exact cancellation.
  struct Shape {
    const char* name;
    Curve (*unit)(double e);
  };
  const Shape shapes[] = {
      // x(t) has no cubic term: the arch of the reported band.
      {"symmetric arch",
       [](double e) {
         return Curve(Point(0, 0), Point(1, (1 + e) / 3), Point(1, 2.0 / 3), Point(0, 1));
       }},
      {"turned arch",
       [](double e) {
         const auto turned = [](double x, double y) {
           return Point(0.8 * x - 0.6 * y, 0.6 * x + 0.8 * y);
         };
         return Curve(turned(0, 0), turned(1, (1 + e) / 3), turned(1, 2.0 / 3), turned(0, 1));
       }},
      // Symmetric about its middle: y(t) has no cubic term.
      {"S-curve",
       [](double e) {
         return Curve(Point(0, 0), Point(1, 1.0 / 3), Point(-1, 2 * (1 + e) / 3), Point(0, 1));
       }},
      {"nearly a line",
       [](double e) {
         return Curve(Point(0, 0), Point(1.0 / 3, 1.0 / 3 + e), Point(2.0 / 3, 2.0 / 3 - e),
                      Point(1, 1));
       }},
      // A quadratic raised to a cubic: the cubic terms cancel.
      {"nearly a quadratic",
       [](double e) {
         return Curve(Point(0, 0), Point(2.0 / 3, 4.0 / 3 + e), Point(4.0 / 3, 4.0 / 3),
                      Point(2, 0));
       }},
      {"nearly straight quadratic",
       [](double e) { return Curve(Point(0, 0), Point(0.5, 0.5 + e), Point(1, 1)); }},
  };
  for (const Shape& shape : shapes) {
    for (const double e : {0.0, 1e-12, 1e-9, 1e-6, 1e-3}) {
      for (const double size : sizes) {
        for (const Point& offset : offsetsFor(size)) {
          const Curve curve = placed(shape.unit(e), offset, size);
          const test::SegmentCurveReference onCurve(curve.p0, curve.p1, curve);
          const auto pointAt = [&](long double t) {
            const test::LongPoint p = onCurve.onCurve(t);
            return Point(static_cast<double>(p.x), static_cast<double>(p.y));
          };
          for (const double tolerance : {1e-4 * size, 1e-7 * size}) {
            SCOPED_TRACE(testing::Message()
                         << shape.name << " e " << e << " size " << size << " at " << offset.x
                         << "," << offset.y << " tolerance " << tolerance << ": "
                         << testing::PrintToString(curve));
            // Chords through two points of the curve, reaching beyond them.
            for (const auto& [from, to] : {std::pair{0.2L, 0.7L}, std::pair{0.05L, 0.95L}}) {
              const Point a = pointAt(from);
              const Point b = pointAt(to);
              const Point p0(a.x - 0.5 * (b.x - a.x), a.y - 0.5 * (b.y - a.y));
              const Point p1(b.x + 0.5 * (b.x - a.x), b.y + 0.5 * (b.y - a.y));
              SCOPED_TRACE("chord");
              judged(p0, p1, curve, tolerance, {from, to});
            }
            // Lines through one point of the curve in several directions.
            const Point middle = pointAt(0.4L);
            for (const double angle : {0.3, 1.3, 2.9}) {
              const Point p0(middle.x - 2 * size * std::cos(angle),
                             middle.y - 2 * size * std::sin(angle));
              const Point p1(middle.x + 2 * size * std::cos(angle),
                             middle.y + 2 * size * std::sin(angle));
              SCOPED_TRACE(testing::Message() << "through, at " << angle);
              judged(p0, p1, curve, tolerance, {0.4L});
            }
            // The tangent at a point, and lines beside it by less and more than the
            // tolerance.
            const test::LongPoint before = onCurve.onCurve(0.3L - 1e-6L);
            const test::LongPoint after = onCurve.onCurve(0.3L + 1e-6L);
            const long double dx = after.x - before.x;
            const long double dy = after.y - before.y;
            const long double length = std::hypot(dx, dy);
            const Point touch = pointAt(0.3L);
            for (const double beside : {0.0, 0.5, -0.5, 2.0, -2.0}) {
              const long double nx = -dy / length * beside * tolerance;
              const long double ny = dx / length * beside * tolerance;
              const long double reachX = dx / length * 3 * size;
              const long double reachY = dy / length * 3 * size;
              const Point p0(static_cast<double>(touch.x + nx - reachX),
                             static_cast<double>(touch.y + ny - reachY));
              const Point p1(static_cast<double>(touch.x + nx + reachX),
                             static_cast<double>(touch.y + ny + reachY));
              SCOPED_TRACE(testing::Message() << "tangent, beside by " << beside);
              judged(p0, p1, curve, tolerance, {0.3L});
            }
          }
        }
      }
    }
  }
}

// An arch whose top lies exactly on a double: the line through it touches the arch there
// exactly, whatever the rounding of the frame. The touch is reported; a line crossing the
// arch by half the tolerance is reported where it crosses, one missing it by half the
// tolerance lies within it, one missing it by twice the tolerance meets nothing.
TEST_F(NearlyCancellingCubicsTest, ExactTouchesAtTheTopOfASymmetricArch) {
  for (int exponent = -7; exponent <= 23; exponent += 3) {
    const double size = std::ldexp(1.0, exponent);
    for (const Point& offset : offsetsFor(size)) {
      // The corner on a multiple of a quarter of the size keeps the top, at three quarters
      // of the size, a double.
      const double quarter = size / 4;
      const Point corner(std::round(offset.x / quarter) * quarter,
                         std::round(offset.y / quarter) * quarter);
      for (const double e : {0.0, 1e-9, 1e-3}) {
        for (const bool upright : {true, false}) {
          // Upright the arch bulges towards +x with its top at t = 0.5; else towards +y.
          const auto point = [&](double along, double across) {
            return upright ? Point(corner.x + size * across, corner.y + size * along)
                           : Point(corner.x + size * along, corner.y + size * across);
          };
          const Curve arch(point(0, 0), point((1 + e) / 3, 1), point(2.0 / 3, 1), point(1, 0));
          const double top = (upright ? corner.x : corner.y) + 0.75 * size;
          const double tolerance = 1e-4 * size;
          for (const double beside : {0.0, -0.5, 0.5, 2.0}) {
            SCOPED_TRACE(testing::Message()
                         << "size " << size << " at " << corner.x << "," << corner.y << " e " << e
                         << " upright " << upright << " beside by " << beside);
            const double level = top + beside * tolerance;
            const Point p0 =
                upright ? Point(level, corner.y - size) : Point(corner.x - size, level);
            const Point p1 =
                upright ? Point(level, corner.y + 2 * size) : Point(corner.x + 2 * size, level);
            const std::vector<Intersection> hits = judged(p0, p1, arch, tolerance, {0.5L});
            if (beside == 0) {
              ASSERT_FALSE(hits.empty());
              EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [](const Intersection& hit) {
                return std::fabs(hit.u - 0.5) < 0.01;
              })) << testing::PrintToString(hits);
            }
            if (beside == 2) {
              EXPECT_TRUE(hits.empty()) << testing::PrintToString(hits);
            }
          }
        }
      }
    }
  }
}

// The line and arch of a reported band, some 20,000 apart: two crossings were reported.
TEST_F(NearlyCancellingCubicsTest, ReportedLineBesideAnArchMeetsNothing) {
  const Curve arch(
      Point(266276.14100891148, 91384.082276249203), Point(385867.37030899164, 145729.53660586057),
      Point(385867.37030899164, 200074.98712444259), Point(266276.14100891148, 254420.43764302452));
  const Point p0(498130.01129960746, 394501.20881759736);
  const Point p1(324497.74175307585, 55237.894992721049);
  const Curve line(p0, p1);
  EXPECT_TRUE(line.intersections(arch).empty());
  EXPECT_TRUE(arch.intersections(line).empty());
  EXPECT_TRUE(judged(p0, p1, arch, 34, {}).empty());
}

}  // namespace
}  // namespace bvx
