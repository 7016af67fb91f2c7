// The area operations against Clipper on flattened operands, over a fixed-seed corpus of
// random polygons (simple and self-crossing), cubic blobs, rings with holes, and squares
// and triangles on a grid that touch, share edges and share vertices. Beyond the areas,
// every result must nest into a consistent region tree with counter-clockwise outer
// boundaries and clockwise holes, and its contours may meet only at shared vertices.
#include <gtest/gtest.h>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/BooleanOperations.h"
#include "BvxPath/RegionCollection.h"

namespace bvx {
namespace {

using boolean_test::signedAreaSum;

// Clipper works on integers: coordinates are scaled so that its rounding stays far below
// the flattening error.
constexpr double clipperScale = 1e6;
// Flatness of the operands handed to Clipper.
constexpr double flatness = 1 + 1e-6;
// Beyond the flattening error, the results may differ by the rounding of the crossings.
constexpr double relativeAreaError = 1e-7;

double perimeter(const Path& path) {
  double length = 0;
  for (const Contour& contour : path.closedContours()) length += contour.length();
  return length;
}
constexpr unsigned corpusSeed = 20240613;
constexpr int casesPerKind = 6;
constexpr int invariantSamples = 64;

ClipperLib::Paths clipperPaths(const Path& path) {
  ClipperLib::Paths result;
  for (const Contour& contour : path.closedContours()) {
    ClipperLib::Path polygon;
    for (const Point& p : contour.polyline(flatness)) {
      polygon.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * clipperScale)),
                           static_cast<ClipperLib::cInt>(std::llround(p.y * clipperScale)));
    }
    result.push_back(std::move(polygon));
  }
  return result;
}

double clipperArea(const Path& a, const Path& b, ClipperLib::ClipType type) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(clipperPaths(a), ClipperLib::ptSubject, true);
  clipper.AddPaths(clipperPaths(b), ClipperLib::ptClip, true);
  ClipperLib::Paths solution;
  clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  double area = 0;
  for (const ClipperLib::Path& polygon : solution) area += ClipperLib::Area(polygon);
  return std::fabs(area) / (clipperScale * clipperScale);
}

// The area between the curves of the path and their flattenings, which bounds how far
// Clipper's areas can be from the exact ones. Per curve the difference of the two
// integrals of y dx; doubled, because an inflection can hide part of it.
double flatteningError(const Path& path) {
  double error = 0;
  for (const Contour& contour : path.closedContours()) {
    for (const Curve& curve : contour.curves()) {
      const std::vector<Point> points = curve.polyline(flatness);
      double chords = 0;
      for (std::size_t k = 1; k < points.size(); ++k) {
        chords += (points[k - 1].y + points[k].y) * (points[k].x - points[k - 1].x) * 0.5;
      }
      error += std::fabs(curve.definiteIntegral() - chords);
    }
  }
  return 2 * error;
}

// --- The corpus -----------------------------------------------------------------------------

Contour maybeReversed(Contour contour, std::mt19937_64& random) {
  if (std::bernoulli_distribution(0.5)(random)) contour.reverse();
  return contour;
}

Point randomCenter(std::mt19937_64& random) {
  std::uniform_real_distribution<double> coordinate(-3, 3);
  return {coordinate(random), coordinate(random)};
}

Contour starPolygon(std::mt19937_64& random, Point center, double scale) {
  const int n = std::uniform_int_distribution<int>(3, 12)(random);
  std::uniform_real_distribution<double> radius(0.4 * scale, scale);
  std::vector<Point> vertices;
  for (int k = 0; k < n; ++k) {
    const double angle = 2 * std::numbers::pi * k / n;
    const double r = radius(random);
    vertices.emplace_back(center.x + r * std::cos(angle), center.y + r * std::sin(angle));
  }
  std::vector<Point> rest(vertices.begin() + 1, vertices.end());
  rest.push_back(vertices.front());
  return Contour::fromPolyLinearPoints(vertices.front(), rest);
}

Contour tangledPolygon(std::mt19937_64& random, Point center) {
  const int n = std::uniform_int_distribution<int>(4, 9)(random);
  std::uniform_real_distribution<double> offset(-4, 4);
  const Point start(center.x + offset(random), center.y + offset(random));
  std::vector<Point> points;
  for (int k = 1; k < n; ++k)
    points.emplace_back(center.x + offset(random), center.y + offset(random));
  points.push_back(start);
  return Contour::fromPolyLinearPoints(start, points);
}

Contour blob(std::mt19937_64& random, Point center, double scale) {
  const int curves = std::uniform_int_distribution<int>(3, 8)(random);
  return contour_test::randomStarContour(random, curves, scale)
      .transformed(Transform::translation(center.x, center.y));
}

Path ring(std::mt19937_64& random) {
  const Point center = randomCenter(random);
  Contour outer = blob(random, center, 3);
  Contour inner = blob(random, center, 0.8);
  if (outer.winding() == inner.winding()) inner.reverse();
  return Path(std::vector<Contour>{outer, inner});
}

// Squares and triangles on a unit grid: edges coincide and vertices are shared.
Path gridShape(std::mt19937_64& random) {
  std::uniform_int_distribution<int> cell(-3, 2);
  std::vector<Contour> contours;
  const int count = std::uniform_int_distribution<int>(1, 3)(random);
  for (int k = 0; k < count; ++k) {
    const Point corner(cell(random), cell(random));
    const double side = std::uniform_int_distribution<int>(1, 3)(random);
    std::vector<Point> points{corner.offsetBy(side, 0), corner.offsetBy(side, side)};
    if (std::bernoulli_distribution(0.5)(random)) points.push_back(corner.offsetBy(0, side));
    points.push_back(corner);
    contours.push_back(maybeReversed(Contour::fromPolyLinearPoints(corner, points), random));
  }
  return Path(std::move(contours));
}

struct OperandPair {
  std::string name;
  Path a;
  Path b;
};

std::vector<OperandPair> corpus() {
  std::mt19937_64 random(corpusSeed);
  std::vector<OperandPair> cases;
  const auto add = [&](const char* kind, int k, Path a, Path b) {
    cases.push_back({std::string(kind) + " " + std::to_string(k), std::move(a), std::move(b)});
  };
  for (int k = 0; k < casesPerKind; ++k) {
    add("star polygons", k,
        Path(maybeReversed(starPolygon(random, randomCenter(random), 4), random)),
        Path(maybeReversed(starPolygon(random, randomCenter(random), 4), random)));
    add("tangled polygons", k, Path(tangledPolygon(random, randomCenter(random))),
        Path(tangledPolygon(random, randomCenter(random))));
    add("cubic blobs", k, Path(maybeReversed(blob(random, randomCenter(random), 3), random)),
        Path(maybeReversed(blob(random, randomCenter(random), 3), random)));
    add("rings", k, ring(random), ring(random));
    add("grid shapes", k, gridShape(random), gridShape(random));
  }
  return cases;
}

// --- Properties of one result ---------------------------------------------------------------

int depthParityMismatches(const RegionCollection& collection, int depth) {
  int mismatches = 0;
  for (const Region& region : collection.regions) {
    const Contour::Winding wanted =
        depth % 2 == 0 ? Contour::Winding::counterClockwise : Contour::Winding::clockwise;
    // A boundary enclosing no measurable area has no orientation to check.
    if (region.outerWinding != wanted && region.outerBoundary.area() > 1e-9) ++mismatches;
    mismatches += depthParityMismatches(region.innerBoundary, depth + 1);
  }
  return mismatches;
}

// Whether contour `a` passes from one side of closed contour `b` to the other at contour
// parameter t: its points a little before and after lie off `b`, one inside and one outside.
// Touching at a vertex and running along `b` are not crossings.
bool crossesAt(const Contour& a, double t, const Contour& b) {
  const double step = 1e-3 / a.curveCount();
  const auto wrapped = [](double s) { return s - std::floor(s); };
  const Point before = a.value(wrapped(t - step));
  const Point after = a.value(wrapped(t + step));
  constexpr double offContour = 1e-6;
  if (b.distance(before) < offContour || b.distance(after) < offContour) return false;
  const Path other(b);
  return other.contains(before, false) != other.contains(after, false);
}

// The contours of a result may touch but never cross.
std::string firstCrossing(const Path& path) {
  const std::vector<Contour>& contours = path.contours();
  const double tolerance = Path::intersectionDefaultTolerance({path});
  for (std::size_t i = 0; i < contours.size(); ++i) {
    for (std::size_t j = 0; j < contours.size(); ++j) {
      if (i == j) continue;
      for (const Intersection& hit : contours[i].intersections(contours[j], nullptr, tolerance)) {
        if (crossesAt(contours[i], hit.t, contours[j])) {
          return "contours " + std::to_string(i) + " and " + std::to_string(j) + " cross at " +
                 description(contours[i].value(hit.t));
        }
      }
    }
  }
  return "";
}

// What fills nothing: boundaries enclosing no area, and two copies of one outline run in
// opposite directions. No result may hold such contours: a machine would cut them.
bool sameOutline(const Contour& a, const Contour& b) {
  constexpr double close = 1e-9;
  if (std::fabs(a.signedArea() + b.signedArea()) > close ||
      !a.bounds().isApproximatelyEqual(b.bounds(), close)) {
    return false;
  }
  const std::vector<Point> vertices = b.connectionPolygon();
  return std::all_of(vertices.begin(), vertices.end(),
                     [&](const Point& vertex) { return a.distance(vertex) < close; });
}

std::string firstEmptyContour(const Path& path) {
  const std::vector<Contour>& contours = path.contours();
  for (std::size_t i = 0; i < contours.size(); ++i) {
    if (contours[i].area() < 1e-9) return "contour " + std::to_string(i) + " has no area";
    for (std::size_t j = i + 1; j < contours.size(); ++j) {
      if (sameOutline(contours[i], contours[j])) {
        return "contours " + std::to_string(i) + " and " + std::to_string(j) + " cancel out";
      }
    }
  }
  return "";
}

void expectWellFormed(const Path& result, std::mt19937_64& generator) {
  EXPECT_EQ(firstEmptyContour(result), "");
  const RegionCollection tree(result, true, false);
  std::ostringstream report;
  EXPECT_TRUE(tree.invariant(std::nullopt, invariantSamples, std::nullopt, generator, report))
      << report.str();
  EXPECT_EQ(depthParityMismatches(tree, 0), 0) << tree.debugDescription();
  EXPECT_EQ(firstCrossing(result), "");
}

// One boolean's result beside the Clipper operation it is compared with.
struct Operation {
  const char* name;
  Path result;
  ClipperLib::ClipType type;
};

std::vector<Operation> everyOperation(const Path& a, const Path& b) {
  return {
      {"union", unionWith(a, b), ClipperLib::ctUnion},
      {"intersection", intersection(a, b), ClipperLib::ctIntersection},
      {"difference", difference(a, b), ClipperLib::ctDifference},
      {"symmetric difference", symmetricDifference(a, b), ClipperLib::ctXor},
  };
}

TEST(BooleanClipperTest, AreasAgreeWithClipperAndResultsAreWellFormed) {
  std::mt19937_64 generator(99);
  for (const OperandPair& c : corpus()) {
    SCOPED_TRACE(c.name);
    const double scale = std::fabs(signedAreaSum(normalizedClosedPath(c.a, false))) +
                         std::fabs(signedAreaSum(normalizedClosedPath(c.b, false)));
    // Clipper rounds every vertex, moving each edge by up to half a unit of its scale.
    const double rounding = (perimeter(c.a) + perimeter(c.b)) / clipperScale;
    const double allowed =
        flatteningError(c.a) + flatteningError(c.b) + rounding + relativeAreaError * scale;
    const std::vector<Operation> operations = everyOperation(c.a, c.b);
    for (const Operation& operation : operations) {
      SCOPED_TRACE(operation.name);
      EXPECT_NEAR(signedAreaSum(operation.result), clipperArea(c.a, c.b, operation.type), allowed);
      expectWellFormed(operation.result, generator);
    }
  }
}

// A star polygon of `points` vertices on a circle, each joined to the one almost opposite:
// every edge crosses almost every other.
Path denseStar(int points, double radius) {
  const int step = points / 2 - 1;
  std::vector<Point> vertices;
  for (int k = 1; k <= points; ++k) {
    const double angle = 2 * std::numbers::pi * (k * step % points) / points;
    vertices.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return Path(Contour::fromPolyLinearPoints(vertices.back(), vertices));
}

// Dense self-crossing stars: thousands of crossings, many close together near the centre.
// Every operation must finish and agree with Clipper, whichever operand comes first. The
// 400-vertex star's outline folds back at notches whose points lie a few tolerances from
// the small star's edges, where two crossings a tolerance apart in the plane lie far apart
// along the star's outline: merged into one, they once left the overlap out entirely.
TEST(BooleanClipperTest, DenseSelfCrossingStarsAgreeWithClipper) {
  struct OperandPair {
    const char* name;
    Path a;
    Path b;
  };
  const OperandPair cases[] = {
      // clang-format off
      {"100-vertex star, square over half", denseStar(100, 10), Path(boolean_test::square(0, -12, 24))},
      {"400-vertex star, small star", denseStar(400, 100), denseStar(7, 60)},
      {"small star, 400-vertex star", denseStar(7, 60), denseStar(400, 100)},
      // clang-format on
  };
  for (const OperandPair& c : cases) {
    SCOPED_TRACE(c.name);
    const double allowed = (perimeter(c.a) + perimeter(c.b)) / clipperScale + 1e-9;
    const std::vector<Operation> operations = everyOperation(c.a, c.b);
    for (const Operation& operation : operations) {
      SCOPED_TRACE(operation.name);
      EXPECT_NEAR(signedAreaSum(operation.result), clipperArea(c.a, c.b, operation.type), allowed);
      EXPECT_EQ(firstEmptyContour(operation.result), "");
    }
  }
}

}  // namespace
}  // namespace bvx
