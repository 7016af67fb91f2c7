// Normalisation and the area operations on small exact cases: disjoint and overlapping
// squares, orientation of the results, the tolerance rules and the operand-list forms.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <list>
#include <numbers>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "BooleanTestSupport.h"
#include "BvxPath/BooleanOperations.h"
#include "BvxPath/RegionCollection.h"
#include "BvxPrimitive/Error.h"

namespace bvx {
namespace {

using boolean_test::circle;
using boolean_test::signedAreaSum;
using boolean_test::square;
using boolean_test::squarePath;
using Winding = Contour::Winding;

std::vector<Winding> windings(const Path& path) {
  std::vector<Winding> result;
  for (const Contour& contour : path.contours()) result.push_back(contour.winding());
  return result;
}

struct AreaCase {
  const char* name;
  Path a;
  Path b;
  double unionArea;
  double intersectionArea;
  double differenceArea;
  double symmetricDifferenceArea;
  std::vector<Winding> unionWindings;
  std::vector<Winding> symmetricDifferenceWindings;
};

TEST(BooleanOperationsTest, AreaOperationsOnSquares) {
  constexpr Winding ccw = Winding::counterClockwise;
  constexpr Winding cw = Winding::clockwise;
  const std::vector<AreaCase> cases{
      {"disjoint",
       squarePath(0, 0, 10),
       squarePath(20, 0, 10),
       200,
       0,
       100,
       200,
       {ccw, ccw},
       {ccw, ccw}},
      {"overlapping",
       squarePath(0, 0, 10),
       squarePath(5, 5, 10),
       175,
       25,
       75,
       150,
       {ccw},
       {ccw, cw}},
      {"overlapping, b clockwise",
       squarePath(0, 0, 10),
       squarePath(5, 5, 10, true),
       175,
       25,
       75,
       150,
       {ccw},
       {ccw, cw}},
      {"nested", squarePath(0, 0, 10), squarePath(2, 2, 4), 100, 16, 84, 84, {ccw}, {ccw, cw}},
      {"sharing a side",
       squarePath(0, 0, 10),
       squarePath(10, 0, 10),
       200,
       0,
       100,
       200,
       {ccw},
       {ccw, ccw}},
      // The two outlines of the symmetric difference, one each way, fill nothing together:
      // none is left for a machine to cut.
      {"identical", squarePath(0, 0, 10), squarePath(0, 0, 10), 100, 100, 0, 0, {ccw}, {}},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Path u = unionWith(c.a, c.b);
    EXPECT_DOUBLE_EQ(signedAreaSum(u), c.unionArea);
    EXPECT_EQ(windings(u), c.unionWindings);
    EXPECT_DOUBLE_EQ(signedAreaSum(intersection(c.a, c.b)), c.intersectionArea);
    EXPECT_DOUBLE_EQ(signedAreaSum(difference(c.a, c.b)), c.differenceArea);
    const Path x = symmetricDifference(c.a, c.b);
    EXPECT_DOUBLE_EQ(signedAreaSum(x), c.symmetricDifferenceArea);
    EXPECT_EQ(windings(x), c.symmetricDifferenceWindings);
  }
}

// A line without area, drawn as a closed contour out and back, meets an area: what is
// left of the line fills nothing and must not come back as a contour to cut.
TEST(BooleanOperationsTest, ResultsHoldNothingThatFillsNothing) {
  const Path square2 = squarePath(0, 0, 2);
  const struct {
    const char* name;
    Path line;
  } lines[] = {
      {"across the square",
       Path(Contour::fromPolyLinearPoints(Point(-5, 1), std::vector<Point>{{5, 1}, {-5, 1}}))},
      {"beside the square",
       Path(Contour::fromPolyLinearPoints(Point(3, 0), std::vector<Point>{{9, 4}, {3, 0}}))},
      {"inside the square", Path(Contour::fromPolyLinearPoints(
                                Point(0.5, 0.5), std::vector<Point>{{1.5, 1}, {0.5, 0.5}}))},
  };
  for (const auto& c : lines) {
    SCOPED_TRACE(c.name);
    for (const Path& result : {unionWith(c.line, square2), unionWith(square2, c.line)}) {
      ASSERT_EQ(result.contours().size(), 1u);
      EXPECT_DOUBLE_EQ(signedAreaSum(result), 4);
    }
    // The symmetric difference keeps the operands' boundaries, so a line across the
    // square parts it in two; but no piece of the line is left on its own.
    const Path odd = symmetricDifference(c.line, square2);
    EXPECT_DOUBLE_EQ(signedAreaSum(odd), 4);
    for (const Contour& contour : odd.contours()) EXPECT_GT(contour.area(), 1);
    EXPECT_TRUE(unionWith(c.line, Path()).isEmpty());
    EXPECT_TRUE(intersection(c.line, square2).isEmpty());
    EXPECT_EQ(difference(square2, c.line).contours().size(), 1u);
  }
  // A ring and its copy: nothing of odd cover is left at all.
  const Path ring(std::vector<Contour>{square(0, 0, 10), square(3, 3, 4, true)});
  EXPECT_TRUE(symmetricDifference(ring, ring).isEmpty());
  EXPECT_TRUE(symmetricDifference(ring, ring.reversed()).isEmpty());
}

TEST(BooleanOperationsTest, DisjointSquaresComeBackAsTheyWere) {
  const Path a = squarePath(0, 0, 10);
  const Path b = squarePath(20, 0, 10);
  EXPECT_TRUE(intersection(a, b).isEmpty());
  EXPECT_EQ(intersection(a, b).bounds(), Rectangle::zero);
  const Path d = difference(a, b);
  ASSERT_EQ(d.contours().size(), 1u);
  EXPECT_EQ(d.contours()[0], square(0, 0, 10));
}

// A ring alone: the symmetric difference must keep the hole a clockwise hole, or a
// non-zero fill would cover it.
TEST(BooleanOperationsTest, SymmetricDifferenceKeepsHolesOfOddCoverClockwise) {
  const Path ring(std::vector<Contour>{square(0, 0, 10), square(3, 3, 4, true)});
  const Path x = symmetricDifference(ring, Path());
  EXPECT_EQ(windings(x), (std::vector<Winding>{Winding::counterClockwise, Winding::clockwise}));
  EXPECT_DOUBLE_EQ(signedAreaSum(x), 84);
  EXPECT_FALSE(x.contains(Point(5, 5), false));
  EXPECT_TRUE(x.contains(Point(1, 1), false));

  // Two rings overlapping: their filled parts share the strip 5 <= x <= 10 less the two
  // holes' parts in it, 50 - 8 - 8 = 34, so the odd cover is 84 + 84 - 2 * 34.
  const Path other = ring.transformed(Transform::translation(5, 0));
  const Path both = symmetricDifference(ring, other);
  EXPECT_DOUBLE_EQ(signedAreaSum(both), 100);
  EXPECT_TRUE(both.contains(Point(1, 5), false));
  EXPECT_FALSE(both.contains(Point(4, 5), false));
  EXPECT_FALSE(both.contains(Point(6, 1), false));
}

TEST(BooleanOperationsTest, NormalizationOrientsAndKeepsOpenContoursLast) {
  const Contour open = Contour::fromPolyLinearPoints(Point(20, 0), std::vector<Point>{{30, 5}});
  Path path(std::vector<Contour>{open, square(0, 0, 10, true)});
  const Path n = normalized(path);
  ASSERT_EQ(n.contours().size(), 2u);
  EXPECT_EQ(n.contours()[0].winding(), Winding::counterClockwise);
  EXPECT_DOUBLE_EQ(n.contours()[0].signedArea(), 100);
  EXPECT_EQ(n.contours()[1], open);
  normalize(path);
  EXPECT_EQ(path, n);

  // A clockwise square alone comes back counter-clockwise from a union with nothing, and
  // open contours never take part.
  const Path alone(std::vector<Contour>{square(0, 0, 10, true), open});
  const Path u = unionWith(alone, std::vector<Path>{});
  EXPECT_EQ(windings(u), std::vector<Winding>{Winding::counterClockwise});
  EXPECT_EQ(u, unionWith(alone, Path()));
  EXPECT_EQ(windings(intersection(alone, std::vector<Path>{})),
            std::vector<Winding>{Winding::counterClockwise});
  EXPECT_EQ(windings(difference(alone, std::vector<Path>{})),
            std::vector<Winding>{Winding::counterClockwise});
}

TEST(BooleanOperationsTest, IntersectionCountsEveryOperand) {
  const Path a = squarePath(0, 0, 10);
  const Path b = squarePath(5, 0, 10);
  const Path c = squarePath(0, 5, 10);
  EXPECT_DOUBLE_EQ(signedAreaSum(intersection(a, std::vector<Path>{b, c})), 25);
  // An operand without closed contours leaves nothing that all operands cover.
  const Path openOnly(Contour::fromPolyLinearPoints(Point(0, 0), std::vector<Point>{{10, 10}}));
  EXPECT_TRUE(intersection(a, std::vector<Path>{b, openOnly}).isEmpty());
  EXPECT_TRUE(intersection(a, std::vector<Path>{b, Path()}).isEmpty());
  EXPECT_DOUBLE_EQ(signedAreaSum(unionWith(a, std::vector<Path>{b, c})), 200);
  EXPECT_DOUBLE_EQ(signedAreaSum(difference(a, std::vector<Path>{b, c})), 25);
  // Odd cover: the corner of a at the origin and the parts of b and c outside a (cover 1),
  // and the quarter where all three meet (cover 3).
  EXPECT_DOUBLE_EQ(signedAreaSum(symmetricDifference(a, std::vector<Path>{b, c})), 150);
}

TEST(BooleanOperationsTest, FormsWithOnePathASpanAndAnyRangeAgree) {
  const Path a(circle(Point(0, 0), 10));
  const Path b(circle(Point(8, 3), 7));
  const std::vector<Path> array{b};
  const std::list<Path> sequence{b};
  EXPECT_EQ(unionWith(a, b), unionWith(a, array));
  EXPECT_EQ(unionWith(a, b), unionWith(a, sequence));
  EXPECT_EQ(intersection(a, b), intersection(a, sequence));
  EXPECT_EQ(difference(a, b), difference(a, sequence));
  EXPECT_EQ(symmetricDifference(a, b), symmetricDifference(a, sequence));
}

// Self is normalised at its own default tolerance even when a tolerance is given; only the
// other operands and the final combination use the given one. A self-crossing polygon
// whose crossings lie closer than the given tolerance shows the difference.
TEST(BooleanOperationsTest, DifferenceNormalizesSelfAtItsDefaultTolerance) {
  const Path self(
      Contour::fromPolyLinearPoints(Point(1.9576375476116183, 5.5876598962317905),
                                    std::vector<Point>{{3.4636890921172547, 5.902412715613158},
                                                       {3.6130268965844166, 5.597956365438987},
                                                       {4.22657216946611, 7.372440819543506},
                                                       {1.6613562031407243, 7.047249621887324},
                                                       {5.9129621770039344, 1.1258002984152022},
                                                       {9.130737406249173, 5.6812070057939135},
                                                       {1.9576375476116183, 5.5876598962317905}}));
  const Path far = squarePath(100, 100, 1);
  constexpr double tolerance = 0.3;
  const auto combined = [&](const Path& normalizedSelf) {
    const std::vector<Path> operands{normalizedSelf,
                                     normalizedClosedPath(far, false, tolerance).reversed()};
    return RegionCollection(Path::fromPaths(operands), false, true, tolerance)
        .filterBoundariesByWinding(
            0, nullptr,
            [](const Contour&, WindingNumbers n) {
              return (n.outerWindingNumber == 1 && n.innerWindingNumber == 0) ||
                     (n.outerWindingNumber == 0 && n.innerWindingNumber == 1);
            })
        .path();
  };
  // The result holds the boundaries the filter keeps, less the piece that runs out and
  // back along itself, which fills nothing.
  const auto withArea = [](const Path& path) {
    std::vector<Contour> contours;
    for (const Contour& contour : path.contours()) {
      if (contour.signedArea() != 0) contours.push_back(contour);
    }
    return Path(std::move(contours));
  };
  const Path result = difference(self, far, tolerance);
  EXPECT_EQ(result, withArea(combined(normalizedClosedPath(self, false))));
  EXPECT_NE(signedAreaSum(result),
            signedAreaSum(combined(normalizedClosedPath(self, false, tolerance))));
}

using AreaOperation = Path (*)(const Path&, const Path&, std::optional<double>);
const AreaOperation areaOperations[] = {unionWith, intersection, difference, symmetricDifference};

// Two squares, a circle and a square, and two random stars from `seed`.
std::vector<std::pair<Path, Path>> operandPairs(uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<std::pair<Path, Path>> drawings;
  drawings.emplace_back(squarePath(0, 0, 10), squarePath(5, 5, 10));
  drawings.emplace_back(Path(circle(Point(0, 0), 5)), squarePath(2, -1, 6));
  Path first(contour_test::randomStarContour(random, 9, 5));
  Path second(
      contour_test::randomStarContour(random, 7, 5).transformed(Transform::translation(3, 1)));
  drawings.emplace_back(std::move(first), std::move(second));
  return drawings;
}

// The booleans hold far from the origin and at a millionfold scale: the same drawing
// gives the same areas and the same contours, moved or scaled.
TEST(BooleanOperationsTest, FarPlacementAndLargeScaleGiveTheSameAnswers) {
  const std::vector<std::pair<Path, Path>> drawings = operandPairs(0x5eeda);
  for (std::size_t d = 0; d < drawings.size(); ++d) {
    const auto& [a, b] = drawings[d];
    for (const AreaOperation operation : areaOperations) {
      SCOPED_TRACE(testing::Message() << "drawing " << d);
      const Path near = operation(a, b, std::nullopt);
      const Transform far = Transform::translation(1e6, -3e6);
      const Path moved = operation(a.transformed(far), b.transformed(far), std::nullopt);
      const Transform large = Transform::scaling(1e6, 1e6);
      const Path scaled = operation(a.transformed(large), b.transformed(large), std::nullopt);
      ASSERT_EQ(moved.contours().size(), near.contours().size());
      ASSERT_EQ(scaled.contours().size(), near.contours().size());
      const double area = signedAreaSum(near);
      EXPECT_NEAR(signedAreaSum(moved), area, 1e-7 * (1 + std::fabs(area)));
      EXPECT_NEAR(signedAreaSum(scaled), area * 1e12, 1e-9 * 1e12 * (1 + std::fabs(area)));
      for (std::size_t k = 0; k < near.contours().size(); ++k) {
        EXPECT_TRUE(
            moved.contours()[k].isApproximatelyEqual(near.contours()[k].transformed(far), 1e-6));
        EXPECT_TRUE(
            scaled.contours()[k].isApproximatelyEqual(near.contours()[k].transformed(large), 1e-3));
      }
    }
  }
}

// Operands so huge that their areas would overflow give the answer of the small drawing,
// scaled (by powers of two, exactly, so that the comparison is at the small drawing's size).
TEST(BooleanOperationsTest, HugeOperandsGiveTheScaledAnswer) {
  const std::vector<std::pair<Path, Path>> drawings = operandPairs(0x5eed9);
  const auto scaledBy = [](const Path& path, int exponent) {
    std::vector<Contour> contours = path.contours();
    const auto move = [exponent](Point& point) {
      point = Point(std::ldexp(point.x, exponent), std::ldexp(point.y, exponent));
    };
    for (Contour& contour : contours) {
      move(contour.start);
      for (Contour::Component& component : contour.components) {
        if (component.c0) move(*component.c0);
        if (component.c1) move(*component.c1);
        move(component.p);
      }
    }
    return Path(std::move(contours));
  };
  // 2^500 is about 3e150, whose squares are near the end of the range; 2^990 about 1e298.
  for (const int exponent : {500, 700, 990}) {
    for (std::size_t d = 0; d < drawings.size(); ++d) {
      const auto& [a, b] = drawings[d];
      for (std::size_t o = 0; o < std::size(areaOperations); ++o) {
        SCOPED_TRACE(testing::Message()
                     << "2^" << exponent << ", drawing " << d << ", operation " << o);
        const Path near = areaOperations[o](a, b, std::nullopt);
        const Path huge =
            areaOperations[o](scaledBy(a, exponent), scaledBy(b, exponent), std::nullopt);
        // Brought back to the size of the small drawing: its area cannot be measured at 2^990.
        const Path back = scaledBy(huge, -exponent);
        ASSERT_EQ(back.contours().size(), near.contours().size());
        for (std::size_t k = 0; k < near.contours().size(); ++k) {
          EXPECT_TRUE(back.contours()[k].isApproximatelyEqual(near.contours()[k], 1e-9));
        }
        const double area = signedAreaSum(near);
        EXPECT_NEAR(signedAreaSum(back), area, 1e-9 * (1 + std::fabs(area)));
      }
    }
  }
  // Clipping too: a line across a huge square keeps its middle.
  const Path line = Path(Contour::fromPolyLinearPoints(Point(-5, 5), std::vector<Point>{{15, 5}}));
  const Path clippedHuge = clipped(scaledBy(line, 990), scaledBy(squarePath(0, 0, 10), 990), false);
  ASSERT_EQ(clippedHuge.contours().size(), 1u);
  const Contour middle = scaledBy(clippedHuge, -990).contours().front();
  EXPECT_TRUE(middle.start.isApproximatelyEqual(Point(0, 5), 1e-9));
  EXPECT_TRUE(middle.end().isApproximatelyEqual(Point(10, 5), 1e-9));
}

// A circle of four cubic quarters whose junctions start at the angle given, off the axes.
Contour turnedCircle(Point center, double radius, double firstAngle) {
  const double arm = 4.0 / 3 * std::tan(std::numbers::pi / 8) * radius;
  const auto at = [&](double angle) {
    return Point(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
  };
  Contour contour(at(firstAngle), {});
  for (int k = 0; k < 4; ++k) {
    const double from = firstAngle + k * std::numbers::pi / 2;
    const double to = from + std::numbers::pi / 2;
    const Point p0 = at(from);
    const Point p1 = at(to);
    contour.components.emplace_back(Point(p0.x - arm * std::sin(from), p0.y + arm * std::cos(from)),
                                    Point(p1.x + arm * std::sin(to), p1.y - arm * std::cos(to)),
                                    p1);
  }
  contour.close();
  return contour;
}

// A shape with itself is the shape: union and intersection give it back, difference and
// symmetric difference give nothing; beside a far triangle, the union holds both and the
// intersection the shape. Curved outlines whose copies meet only at their vertices, which
// the region walk once took for pairs running back over each other, and whose end
// coordinates a box's far edge does not hold exactly.
TEST(BooleanOperationsTest, ShapeWithItselfIsTheShape) {
  std::mt19937_64 random(0x5eed6c);
  std::uniform_real_distribution<double> angle(0, std::numbers::pi / 2);
  std::uniform_real_distribution<double> far(-1e7, 1e7);
  std::vector<std::pair<const char*, Contour>> shapes{
      {"lens",
       Contour(Point(0, 0), {Contour::Component(Point(5, -3), Point(10, -3), Point(15, 0.001)),
                             Contour::Component(Point(10, 3), Point(5, 3), Point(0, 0))})},
      {"one-cubic loop",
       Contour(Point(0, 0), {Contour::Component(Point(10, -10), Point(10, 10), Point(0, 0))})},
      {"circle", turnedCircle(Point(0, 0), 5, 0.5)},
      {"circle turned by 30 degrees", turnedCircle(Point(3, 7), 5, std::numbers::pi / 6)},
  };
  for (const double scale : {1e-2, 1.0, 1e3, 1e7}) {
    const Point origin(far(random), far(random));
    shapes.push_back({"circle placed at random", turnedCircle(origin, 5 * scale, angle(random))});
    shapes.push_back(
        {"circle at random scale", turnedCircle(Point(0, 0), 5 * scale, angle(random))});
  }
  for (const auto& [name, shape] : shapes) {
    const Path a(shape);
    const double area = std::fabs(shape.signedArea());
    const Rectangle box = shape.bounds();
    const double size = box.maxDimension();
    SCOPED_TRACE(testing::Message() << name << " of size " << size);
    const double within = 1e-6 * area;
    for (const Path& same : {unionWith(a, a), intersection(a, a)}) {
      ASSERT_EQ(same.contours().size(), 1u);
      EXPECT_NEAR(signedAreaSum(same), area, within);
      EXPECT_TRUE(same.bounds().isApproximatelyEqual(
          box, 1e-9 * (size + std::fabs(box.maxX()) + std::fabs(box.maxY()))));
    }
    EXPECT_TRUE(difference(a, a).contours().empty());
    EXPECT_TRUE(symmetricDifference(a, a).contours().empty());

    const Point corner(box.maxX() + size, box.maxY() + size);
    const Contour triangle = Contour::fromPolyLinearPoints(
        corner, std::vector<Point>{corner.offsetBy(size, 0), corner.offsetBy(0, size), corner});
    const Path withTriangle({shape, triangle});
    const double triangleArea = size * size / 2;
    const Path joined = unionWith(a, withTriangle);
    EXPECT_EQ(joined.contours().size(), 2u);
    EXPECT_NEAR(signedAreaSum(joined), area + triangleArea, within + 1e-9 * triangleArea);
    const Path common = intersection(a, withTriangle);
    EXPECT_EQ(common.contours().size(), 1u);
    EXPECT_NEAR(signedAreaSum(common), area, within);
  }
}

// A NaN or infinite coordinate anywhere in any operand, or an infinite tolerance, is
// refused: no area can be told from it, and an empty answer would pass for one.
TEST(BooleanOperationsTest, NonFiniteOperandsAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Path finite = squarePath(0, 0, 10);
  std::vector<Path> broken;
  for (const double bad : {inf, -inf, nan}) {
    Contour atStart = square(0, 0, 10);
    atStart.start = Point(bad, 0);
    broken.push_back(Path(atStart));
    Contour atControl = circle(Point(0, 0), 5);
    atControl.components[2].c1 = Point(0, bad);
    broken.push_back(Path(atControl));
    Contour atEnd = square(1, 1, 3);
    atEnd.components[1].p = Point(bad, bad);
    broken.push_back(Path({square(20, 20, 1), atEnd}));
  }
  for (std::size_t k = 0; k < broken.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "operand " << k);
    for (const AreaOperation operation : areaOperations) {
      EXPECT_THROW((void)operation(broken[k], finite, std::nullopt), PreconditionError);
      EXPECT_THROW((void)operation(finite, broken[k], std::nullopt), PreconditionError);
      EXPECT_THROW((void)operation(finite, broken[k], 1e-3), PreconditionError);
    }
    EXPECT_THROW((void)unionWith(finite, std::vector<Path>{finite, broken[k]}), PreconditionError);
    EXPECT_THROW((void)normalized(broken[k]), PreconditionError);
    EXPECT_THROW((void)clipped(broken[k], finite, false), PreconditionError);
    EXPECT_THROW((void)clipped(finite, broken[k], true), PreconditionError);
  }
  for (const double tolerance : {inf, nan}) {
    EXPECT_THROW((void)unionWith(finite, finite, tolerance), PreconditionError);
    EXPECT_THROW((void)clipped(finite, finite, false, tolerance), PreconditionError);
  }
  // Huge but finite is an answer, not a refusal.
  EXPECT_EQ(unionWith(squarePath(1e300, 1e300, 1e300), Path()).contours().size(), 1u);
}

// An operation remembers which of its operands' contours meet nothing, and does not search
// them again when it combines the operands: its answers must be those of the plain
// pipeline, which searches everything twice.
TEST(BooleanOperationsTest, RememberedMeetingsChangeNoAnswer) {
  std::mt19937_64 random(0x5eedb);
  const auto separatesZeroAndOne = [](const Contour&, WindingNumbers n) {
    return (n.outerWindingNumber == 1 && n.innerWindingNumber == 0) ||
           (n.outerWindingNumber == 0 && n.innerWindingNumber == 1);
  };
  for (int round = 0; round < 8; ++round) {
    // Operands whose contours meet nothing (a ring), and ones that cross themselves.
    Contour hole = contour_test::randomStarContour(random, 6, 1);
    if (hole.winding() == Winding::counterClockwise) hole.reverse();
    const Path a(std::vector<Contour>{contour_test::randomStarContour(random, 8, 4), hole});
    const Path b = round % 2 == 0 ? Path(contour_test::randomStarContour(random, 7, 4)
                                             .transformed(Transform::translation(2, 1)))
                                  : Path(contour_test::randomContour(random, 6, 4).closed());
    const double tolerance = Path::intersectionDefaultTolerance({a, b});
    const Path plain = Path::fromPaths(std::vector<Path>{
        normalizedClosedPath(a, false, tolerance), normalizedClosedPath(b, false, tolerance)});
    std::vector<Contour> expected;
    for (const Contour& contour : RegionCollection(plain, false, true, tolerance)
                                      .filterBoundariesByWinding(0, nullptr, separatesZeroAndOne)
                                      .contours()) {
      // The union also drops contours without area, which the plain filter keeps.
      if (contour.area() > 0.5 * tolerance * contour.overEstimatedLength()) {
        expected.push_back(contour);
      }
    }
    EXPECT_EQ(unionWith(a, b, tolerance).contours(), expected) << "round " << round;
  }
}

// A lone operand that meets nothing of itself is normalised to the same contour whichever
// way it runs: the operations answer it the same, bit for bit, either way, also where the
// one given clockwise is turned around before its search rather than after it.
TEST(BooleanOperationsTest, LoneOperandsGiveTheSameAnswerEitherWayRound) {
  using Operation = Path (*)(const Path&, const Path&, std::optional<double>);
  const std::pair<const char*, Operation> operations[] = {
      {"union", unionWith},
      {"intersection", intersection},
      {"difference", difference},
      {"symmetric difference", symmetricDifference}};
  std::mt19937_64 random(0x70da);
  for (int round = 0; round < 6; ++round) {
    Contour a = contour_test::randomStarContour(random, 8, 4);
    Contour b = round % 2 == 0 ? circle(Point(2, 1), 3)
                               : contour_test::randomStarContour(random, 7, 4)
                                     .transformed(Transform::translation(2, 1));
    if (a.winding() == Winding::clockwise) a.reverse();
    if (b.winding() == Winding::clockwise) b.reverse();
    for (const auto& [name, operation] : operations) {
      const std::vector<Contour> expected = operation(Path(a), Path(b), std::nullopt).contours();
      EXPECT_EQ(operation(Path(a.reversed()), Path(b), std::nullopt).contours(), expected)
          << name << ", round " << round << ": the first turned around";
      EXPECT_EQ(operation(Path(a), Path(b.reversed()), std::nullopt).contours(), expected)
          << name << ", round " << round << ": the second turned around";
      EXPECT_EQ(operation(Path(a.reversed()), Path(b.reversed()), std::nullopt).contours(),
                expected)
          << name << ", round " << round << ": both turned around";
    }
  }
}

}  // namespace
}  // namespace bvx
