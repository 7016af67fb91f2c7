// The offset at every scale: distances from a thousandth of a unit to a thousand units, on
// drawings from one unit to a million, near the origin and a million units away from it.
// Squares, circles, rounded rectangles and plates with holes and islands against their
// analytic areas and contour counts; star-shaped contours of curves against Clipper's
// offset of the finely flattened input. A small distance must keep its corners, and a small
// hole or island beside a large outline must keep its place in the result.
#include <gtest/gtest.h>

#include <clipper.hpp>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/PathOffset.h"
#include "BvxPrimitive/Error.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"

namespace bvx {
namespace {

using Join = Contour::Join;
using boolean_test::circle;
using boolean_test::pathOf;
using boolean_test::signedAreaSum;
using boolean_test::square;

using bvx::special_numbers::pi;

// A round join is a cubic arc whose radius strays by up to 2.7e-4 of the distance; over a
// full turn of such arcs the area strays by less than this many times the distance squared.
constexpr double roundJoinAreaError = 2e-3;
// What the rounding of coordinates of this magnitude costs an area along a perimeter.
double roundingError(double magnitude, double perimeter) { return 1e-13 * magnitude * perimeter; }

std::string describe(double size, double delta, Join join, double placement) {
  return "size " + std::to_string(size) + ", distance " + std::to_string(delta) + ", " +
         std::string(Contour::rawValue(join)) + ", placed at " + std::to_string(placement);
}

Path placed(const Path& path, double placement) {
  return path.transformed(Transform::translation(placement, -placement));
}

// --- Squares -------------------------------------------------------------------------------

// The area of a square of side s grown by d > 0 with each join, or shrunk by |d|.
double squareOffsetArea(double s, double d, Join join) {
  if (d < 0) return (s + 2 * d) * (s + 2 * d);
  switch (join) {
    case Join::miter: return (s + 2 * d) * (s + 2 * d);
    case Join::bevel: return (s + 2 * d) * (s + 2 * d) - 2 * d * d;
    case Join::round: return s * s + 4 * s * d + pi * d * d;
  }
  return 0;
}

TEST(OffsetAtEveryScale, SquaresKeepTheirCornersAndSides) {
  const struct {
    double size;
    double delta;
  } cases[] = {{1, 1e-3},    {1, 0.1},    {1, -0.1},  {300, 0.2}, {1000, 0.05},
               {1000, -0.1}, {1e4, 1e-3}, {1e4, 1e3}, {10, 1e3},  {1e6, 1},
               {1e6, -1},    {1e6, 1e3},  {1e6, -1e3}};
  for (const auto& c : cases) {
    for (const double placement : {0.0, 1e6}) {
      for (const Join join : Contour::allJoins) {
        SCOPED_TRACE(describe(c.size, c.delta, join, placement));
        const Path result = offset(placed(Path(square(0, 0, c.size)), placement), c.delta, join);
        ASSERT_EQ(result.contours().size(), 1u);
        const double perimeter = 4 * (c.size + 2 * std::fabs(c.delta));
        const double allowed = (join == Join::round ? roundJoinAreaError * c.delta * c.delta : 0) +
                               roundingError(placement + c.size, perimeter);
        EXPECT_NEAR(signedAreaSum(result), squareOffsetArea(c.size, c.delta, join), allowed);
        // The sides lie at the distance, whatever the corners.
        const Rectangle expected(placement - c.delta, -placement - c.delta, c.size + 2 * c.delta,
                                 c.size + 2 * c.delta);
        EXPECT_TRUE(result.bounds().isApproximatelyEqual(
            expected, 1e-3 * std::fabs(c.delta) + 1e-12 * (placement + c.size)))
            << description(result.bounds());
      }
    }
  }
}

// A distance near the resolution of coordinates far from the origin: each answer is either
// the square grown or shrunk exactly (its area and its sides where they belong) or a
// refusal; a distance of ten thousand units in the last place of the coordinates or more
// is always answered.
TEST(OffsetAtEveryScale, DistancesNearTheCoordinatesResolutionAreAnsweredRightOrRefused) {
  std::mt19937_64 random(0x5eed120);
  std::uniform_real_distribution<double> exponent(-1, 1);
  int refused = 0;
  for (const double placement : {1e5, 1e6, 3e6, 1e7}) {
    for (const double size : {1e-2, 0.1, 10.0}) {
      const double resolution = placement * std::ldexp(1.0, -52);  // one unit in the last place
      std::vector<double> distances{1e-6, 3 * resolution, 1e3 * resolution, 1e4 * resolution,
                                    1e6 * resolution};
      for (int k = 0; k < 6; ++k)
        distances.push_back(std::pow(10.0, exponent(random)) * 1e4 * resolution);
      for (const double magnitude : distances) {
        for (const double delta : {magnitude, -magnitude}) {
          if (size + 2 * delta <= 0) continue;
          for (const Join join : {Join::miter, Join::bevel}) {
            SCOPED_TRACE(describe(size, delta, join, placement));
            const Path input = placed(Path(square(0, 0, size)), placement);
            Path result;
            try {
              result = offset(input, delta, join);
            } catch (const PreconditionError&) {
              ++refused;
              EXPECT_LT(magnitude, 1e4 * resolution);
              continue;
            }
            ASSERT_EQ(result.contours().size(), 1u);
            const double allowed = roundingError(placement + size, 4 * (size + 2 * magnitude));
            EXPECT_NEAR(signedAreaSum(result), squareOffsetArea(size, delta, join), allowed);
            const Rectangle expected(placement - delta, -placement - delta, size + 2 * delta,
                                     size + 2 * delta);
            EXPECT_TRUE(
                result.bounds().isApproximatelyEqual(expected, 1e-3 * magnitude + 4 * resolution))
                << description(result.bounds());
          }
        }
      }
    }
  }
  // The square of 0.1 at ten million grown by a millionth is among the refusals.
  EXPECT_GT(refused, 0);
  EXPECT_THROW((void)offset(placed(Path(square(0, 0, 0.1)), 1e7), 1e-6, Join::miter),
               PreconditionError);
}

// --- Smooth convex shapes ------------------------------------------------------------------

// A convex shape with a smooth outline moved by d covers its area plus d times its
// perimeter plus pi d squared (d < 0 while no curvature radius is below |d|).
double steinerArea(const Contour& outline, double d) {
  return outline.area() + outline.length() * d + pi * d * d;
}

TEST(OffsetAtEveryScale, SmoothConvexShapesFollowTheSteinerFormula) {
  struct Shape {
    std::string name;
    Contour outline;
    double size;
    double smallestRadius;
  };
  std::vector<Shape> shapes;
  for (const double size : {1.0, 300.0, 1e6}) {
    shapes.push_back({"circle", circle(Point(0, 0), size / 2), size, size / 2});
    shapes.push_back({"rounded rectangle",
                      Path::rectangle(Rectangle(0, 0, size, 0.6 * size), 0.2 * size, 0.2 * size)
                          .contours()
                          .front(),
                      size, 0.2 * size});
  }
  for (const Shape& shape : shapes) {
    for (const double fraction : {1e-6, 1e-3, 0.05, -1e-6, -1e-3, -0.1}) {
      const double delta = fraction * shape.size;
      if (std::fabs(delta) < 1e-3) continue;
      for (const Join join : Contour::allJoins) {
        SCOPED_TRACE(shape.name + ", " + describe(shape.size, delta, join, 0));
        const Path result = offset(Path(shape.outline), delta, join);
        ASSERT_EQ(result.contours().size(), 1u);
        // The offset of each curve is itself a curve that strays from the true parallel
        // curve by a small fraction of the distance.
        const double allowed = 2e-4 * std::fabs(delta) * shape.outline.length() +
                               roundJoinAreaError * delta * delta +
                               roundingError(shape.size, shape.outline.length());
        EXPECT_NEAR(signedAreaSum(result), steinerArea(shape.outline, delta), allowed);
      }
    }
  }
}

// --- Plates with holes and islands ----------------------------------------------------------

TEST(OffsetAtEveryScale, SmallHolesAndIslandsKeepTheirPlace) {
  struct Case {
    std::string name;
    Path path;
    double delta;
    std::size_t contours;
    double area;
  };
  const double r = 3;
  const std::vector<Case> cases = {
      // A shrinking offset grows a hole; a growing one shrinks it.
      {"plate 1000 with a 2 x 2 hole, -0.1",
       pathOf({square(0, 0, 1000), square(499, 499, 2, true)}), -0.1, 2, 999.8 * 999.8 - 2.2 * 2.2},
      {"plate 1000 with a 2 x 2 hole, +0.1",
       pathOf({square(0, 0, 1000), square(499, 499, 2, true)}), 0.1, 2,
       1000.2 * 1000.2 - 1.8 * 1.8},
      {"frame 1000 and a separate circle of radius 3, +0.1",
       pathOf({square(0, 0, 1000), circle(Point(2000, 500), r)}), 0.1, 2,
       1000.2 * 1000.2 + pi * (r + 0.1) * (r + 0.1)},
      {"frame 1000 and a separate circle of radius 3, -0.1",
       pathOf({square(0, 0, 1000), circle(Point(2000, 500), r)}), -0.1, 2,
       999.8 * 999.8 + pi * (r - 0.1) * (r - 0.1)},
      {"island in a hole of a plate 1e6, +1",
       pathOf({square(0, 0, 1e6), square(4e5, 4e5, 100, true), square(4e5 + 40, 4e5 + 40, 20)}), 1,
       3, 1000002.0 * 1000002.0 - 98.0 * 98.0 + 22.0 * 22.0},
      {"island in a hole of a plate 1e6, -1",
       pathOf({square(0, 0, 1e6), square(4e5, 4e5, 100, true), square(4e5 + 40, 4e5 + 40, 20)}), -1,
       3, 999998.0 * 999998.0 - 102.0 * 102.0 + 18.0 * 18.0},
  };
  for (const Case& c : cases) {
    for (const double placement : {0.0, 1e6}) {
      SCOPED_TRACE(c.name + ", placed at " + std::to_string(placement));
      const Path result = offset(placed(c.path, placement), c.delta, Join::miter);
      EXPECT_EQ(result.contours().size(), c.contours);
      // The circles are cubic arcs that enclose slightly more than a true circle.
      EXPECT_NEAR(signedAreaSum(result), c.area, 2e-3 * r * r + roundingError(2e6, 8e6));
    }
  }
}

// --- Against Clipper ------------------------------------------------------------------------

// Flattened this finely, a curve strays from its polygon by about 6e-4 of a piece's chord.
constexpr double referenceFlatness = 1 + 1e-6;

double clipperOffsetArea(const Path& path, double delta, double size) {
  // Clipper works on integers: the drawing is scaled to about a billion units.
  const double scale = 1e9 / size;
  ClipperLib::Paths input;
  for (const std::vector<Point>& polyline : path.polylines(referenceFlatness)) {
    ClipperLib::Path polygon;
    for (const Point& p : polyline) {
      polygon.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
                           static_cast<ClipperLib::cInt>(std::llround(p.y * scale)));
    }
    input.push_back(std::move(polygon));
  }
  ClipperLib::ClipperOffset offsetter(2, 1e-4 * std::fabs(delta) * scale);
  offsetter.AddPaths(input, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths solution;
  offsetter.Execute(solution, delta * scale);
  double area = 0;
  for (const ClipperLib::Path& polygon : solution) area += ClipperLib::Area(polygon);
  return area / (scale * scale);
}

TEST(OffsetAtEveryScale, StarsOfCurvesAgreeWithClipper) {
  std::mt19937_64 random(20241219);
  for (int round = 0; round < 3; ++round) {
    const Contour star = contour_test::randomStarContour(random, 6 + 3 * round, 0.5);
    for (const double size : {1.0, 1e6}) {
      const Path path(star.transformed(Transform::scaling(size, size)));
      for (const double fraction : {1e-3, 0.02, -1e-3, -0.02}) {
        const double delta = fraction * size;
        if (std::fabs(delta) < 1e-3) continue;
        SCOPED_TRACE("star " + std::to_string(round) + ", " +
                     describe(size, delta, Join::round, 0));
        const Path result = offset(path, delta, Join::round);
        ASSERT_GE(result.contours().size(), 1u);
        const double perimeter = path.contours().front().length();
        // Each offset curve is a curve of the same kind with scaled control arms, which
        // strays from the exact parallel curve by a few thousandths of the distance where
        // the curve turns; the reference's polygon strays from the curves by its flattening.
        const double allowed = 5e-3 * std::fabs(delta) * perimeter + 3e-5 * size * perimeter;
        EXPECT_NEAR(signedAreaSum(result), clipperOffsetArea(path, delta, size), allowed);
      }
    }
  }
}

}  // namespace
}  // namespace bvx
