// Intersections of two contours and self-intersections of one: each meeting once, shared
// vertices of neighbouring curves left out, the same answers with and without a bounding
// hierarchy, and stable answers at huge and tiny scales.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <random>

#include "BvxPrimitive/Error.h"
#include "ContourTestSupport.h"

namespace bvx {
namespace {

using contour_test::square;

using contour_test::lines;

// Two S-shaped cubics between (0,0) and (4,0) that cross each other at (2,0), halfway along
// both: a closed figure eight.
Contour figureEight() {
  return Contour(Point(0, 0), {Contour::Component(Point(0, 2), Point(4, -2), Point(4, 0)),
                               Contour::Component(Point(4, 2), Point(0, -2), Point(0, 0))});
}

void expectNear(const std::vector<Intersection>& actual, const std::vector<Intersection>& expected,
                double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < actual.size(); ++k) {
    EXPECT_NEAR(actual[k].t, expected[k].t, tolerance) << k;
    EXPECT_NEAR(actual[k].u, expected[k].u, tolerance) << k;
  }
}

TEST(ContourIntersectionTest, ContoursWithoutCurvesMeetNothing) {
  const Contour point(Point(5, 0), {});
  EXPECT_TRUE(point.intersections(square()).empty());
  EXPECT_TRUE(square().intersections(point).empty());
  EXPECT_TRUE(point.selfIntersections().empty());
  EXPECT_FALSE(point.selfIntersects());
}

TEST(ContourIntersectionTest, SharedVertexIsReportedOnce) {
  const Contour a = lines({{0, 0}, {1, 1}, {2, 0}});
  const Contour b = lines({{0, 2}, {1, 1}, {2, 2}});
  const Contour::Hierarchy tree = b.boundingHierarchy();
  for (const Contour::Hierarchy* hierarchy :
       {static_cast<const Contour::Hierarchy*>(nullptr), &tree}) {
    expectNear(a.intersections(b, hierarchy), {{0.5, 0.5}}, 1e-12);
    EXPECT_TRUE(a.intersects(b, hierarchy));
  }
}

TEST(ContourIntersectionTest, SeamOfAClosedContourCountsOnce) {
  // The diagonal meets the square's corner (0,0) at parameter 0 and again at 1.
  const Contour diagonal = lines({{-1, -1}, {1, 1}});
  expectNear(square().intersections(diagonal), {{0, 0.5}}, 1e-12);
  expectNear(diagonal.intersections(square()), {{0.5, 0}}, 1e-12);
}

TEST(ContourIntersectionTest, NeighboursSharingAVertexAreNoSelfIntersection) {
  EXPECT_TRUE(square().selfIntersections().empty());
  const Contour::Hierarchy tree = square().boundingHierarchy();
  EXPECT_TRUE(square().selfIntersections(&tree).empty());

  // Closed only approximately: the last and first curves meet at the seam as strangers.
  Contour almost = square();
  almost.setEnd(Point(0, 1e-7));
  const std::vector<Intersection> seam = almost.selfIntersections();
  expectNear(seam, {{0, 1}}, 1e-12);
  EXPECT_TRUE(almost.selfIntersects());
}

TEST(ContourIntersectionTest, LoopOfOneCubicAndFigureEight) {
  const Contour loop(Curve(Point(0, 0), Point(2, 2), Point(-1, 2), Point(1, 0)));
  expectNear(loop.selfIntersections(), {{0.1127016653792583, 0.8872983346207417}}, 1e-6);

  const Contour eight = figureEight();
  const Contour::Hierarchy tree = eight.boundingHierarchy();
  expectNear(eight.selfIntersections(), {{0.25, 0.75}}, 1e-4);
  expectNear(eight.selfIntersections(&tree), {{0.25, 0.75}}, 1e-4);
}

TEST(ContourIntersectionTest, HugeAndTinyDrawingsGiveTheSameParameters) {
  const Contour eight = figureEight();
  const Contour cross = lines({{1, -3}, {1, 3}});
  const std::vector<Intersection> reference = eight.intersections(cross);
  ASSERT_EQ(reference.size(), 2u);
  // Not much smaller: the closed-form line-curve solver treats polynomial coefficients
  // below 2^-26 as zero, so a drawing a few hundred times smaller than that loses them.
  for (double scale : {1e-6, 1e12}) {
    const Transform zoom = Transform::scaling(scale, scale);
    const Contour bigEight = eight.transformed(zoom);
    expectNear(bigEight.intersections(cross.transformed(zoom)), reference, 1e-9);
    expectNear(bigEight.selfIntersections(), {{0.25, 0.75}}, 1e-4);
  }
}

TEST(ContourIntersectionTest, CoincidentContoursMeetOnlyAtTheirVertices) {
  // Identical curves are not intersected with each other; their neighbours still meet at
  // the shared vertices, each of which lies at the same parameter on both copies.
  const Contour eight = figureEight();
  const std::vector<Intersection> self = eight.intersections(eight);
  ASSERT_FALSE(self.empty());
  for (const Intersection& hit : self) {
    const bool sameParameter = std::abs(hit.t - hit.u) < 1e-9;
    const bool acrossSeam =
        (hit.t < 1e-9 && hit.u > 1 - 1e-9) || (hit.u < 1e-9 && hit.t > 1 - 1e-9);
    const bool crossing = std::abs(hit.t - 0.25) < 1e-4 || std::abs(hit.t - 0.75) < 1e-4;
    EXPECT_TRUE(sameParameter || acrossSeam || crossing) << hit.t << ", " << hit.u;
  }
  const Contour sq = square();
  for (const Intersection& hit : sq.intersections(sq)) {
    EXPECT_NEAR(std::fmod(hit.t * 4, 1.0), 0, 1e-12);
    EXPECT_NEAR(std::fmod(hit.u * 4, 1.0), 0, 1e-12);
  }
}

TEST(ContourIntersectionTest, TangencyIsFoundNearTheTouchingPoint) {
  // A circle of cubics around the origin and the line y = −1 touching its top.
  const Contour circle =
      Contour::arc(Point::zero, Point(1, 0), Point(1, 0), Contour::JoinDirection::counterClockwise);
  const Contour tangent = lines({{-2, -1}, {2, -1}});
  const std::vector<Intersection> hits = circle.intersections(tangent);
  ASSERT_LE(hits.size(), 2u);
  for (const Intersection& hit : hits) {
    EXPECT_TRUE(circle.value(hit.t).isApproximatelyEqual(Point(0, -1), 1e-2));
  }
}

TEST(ContourIntersectionTest, ZeroLengthCurvesDoNotDisturbTheSearch) {
  Contour withDot = square();
  withDot.components.insert(withDot.components.begin() + 1, Contour::Component(Point(10, 0)));
  const Contour cross = lines({{5, -5}, {5, 15}});
  const std::vector<Intersection> hits = withDot.intersections(cross);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_TRUE(withDot.value(hits[0].t).isApproximatelyEqual(Point(5, 0), 1e-9));
  EXPECT_TRUE(withDot.value(hits[1].t).isApproximatelyEqual(Point(5, 10), 1e-9));
}

TEST(ContourIntersectionTest, HierarchyOfAnotherContourIsRefused) {
  const Contour::Hierarchy wrongTree =
      Contour::fromPolyLinearPoints(
          Point(0, 0), std::vector<Point>{{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}})
          .boundingHierarchy();
  const Contour small = lines({{0, 0}, {5, 5}});
  EXPECT_THROW((void)small.intersections(small, &wrongTree), PreconditionError);
  EXPECT_THROW((void)small.selfIntersections(&wrongTree), PreconditionError);
}

// Two closed contours meeting at one's start and, elsewhere, at the other's: each meeting is
// found once, at every scale and far from the origin. Only a contour with itself has pairs
// that are one meeting with the parameters exchanged.
TEST(ContourIntersectionTest, ClosedContoursMeetingAtTheirStartsKeepEveryMeeting) {
  struct Case {
    std::vector<Point> first;
    std::vector<Point> second;
    std::vector<Point> meetings;
  };
  const Case cases[] = {
      // The second starts on the square's top edge and passes through the square's start.
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
       {{5, 10}, {5, 20}, {-10, 5}, {10, -5}, {5, 10}},
       {{0, 0}, {25.0 / 3, 0}, {5, 10}}},
      // Two arrowheads on either side of the axis, touching at both tips: each starts at the
      // tip where the other is half-way round.
      {{{0, 0}, {5, -5}, {10, 0}, {5, -2}, {0, 0}},
       {{10, 0}, {5, 5}, {0, 0}, {5, 2}, {10, 0}},
       {{0, 0}, {10, 0}}},
  };
  std::mt19937_64 random(0x5eed122);
  std::uniform_real_distribution<double> far(-1e7, 1e7);
  for (const Case& c : cases) {
    for (const double scale : {1e-2, 1.0, 1e3, 1e6}) {
      for (const Point origin : {Point::zero, Point(far(random), far(random))}) {
        const auto placed = [&](Point p) {
          return Point(origin.x + scale * p.x, origin.y + scale * p.y);
        };
        std::vector<Point> firstPoints, secondPoints;
        for (const Point p : c.first) firstPoints.push_back(placed(p));
        for (const Point p : c.second) secondPoints.push_back(placed(p));
        const Contour first = lines(firstPoints);
        const Contour second = lines(secondPoints);
        ASSERT_TRUE(first.isClosed() && second.isClosed());
        // Rounding of the placed coordinates, and of the crossing on the sloped edges.
        const double within = 1e-9 * (10 * scale + std::fabs(origin.x) + std::fabs(origin.y));
        for (const bool flipped : {false, true}) {
          const Contour& a = flipped ? second : first;
          const Contour& b = flipped ? first : second;
          const std::vector<Intersection> hits = a.intersections(b);
          std::vector<int> found(c.meetings.size(), 0);
          for (const Intersection& hit : hits) {
            const Point onA = a.value(hit.t);
            ASSERT_TRUE(onA.isApproximatelyEqual(b.value(hit.u), within));
            for (std::size_t k = 0; k < c.meetings.size(); ++k) {
              if (onA.isApproximatelyEqual(placed(c.meetings[k]), within)) ++found[k];
            }
          }
          EXPECT_EQ(found, std::vector<int>(c.meetings.size(), 1))
              << "scale " << scale << " origin " << origin.x << "," << origin.y << " flipped "
              << flipped << ", " << hits.size() << " meetings";
          EXPECT_EQ(hits.size(), c.meetings.size());
        }
      }
    }
  }
}

TEST(ContourIntersectionTest, UniqueIntersectionsSeamRules) {
  const Contour closed = square();  // control polygon 40 long
  const Contour closedAgain = square();
  const Contour open = lines({{0, 0}, {40, 0}});
  const double tolerance = 0.04;  // 0.001 in parameters
  struct Case {
    const Contour* first;
    const Contour* second;
    std::vector<Intersection> raw;
    std::vector<Intersection> expected;
  };
  const Case cases[] = {
      {&open, &open, {{0.5, 0.5}, {0.5005, 0.4995}, {0.502, 0.5}}, {{0.5, 0.5}, {0.502, 0.5}}},
      {&closed, &open, {{0, 0.5}, {1, 0.5}}, {{0, 0.5}}},
      {&open, &open, {{0, 0.5}, {1, 0.5}}, {{0, 0.5}, {1, 0.5}}},
      {&open, &closed, {{0.5, 1}, {0.5, 0}}, {{0.5, 1}}},
      {&closed, &closed, {{0, 0.3}, {0.3, 1}}, {{0, 0.3}}},
      {&closed, &closed, {{0.3, 0}, {1, 0.3}}, {{0.3, 0}}},
      // Two contours, even equal ones: the start of one and 0.3 along the other are two
      // places, whichever way round.
      {&closed, &closedAgain, {{0, 0.3}, {0.3, 1}}, {{0, 0.3}, {0.3, 1}}},
      {&closed, &closedAgain, {{0.3, 0}, {1, 0.3}}, {{0.3, 0}, {1, 0.3}}},
      {&closed, &closedAgain, {{0, 0.3}, {1, 0.3}}, {{0, 0.3}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Contour::uniqueIntersections(c.raw, *c.first, *c.second, tolerance), c.expected);
  }
  // A contour without length has one place only: pairs that agree on the other contour
  // are duplicates, whatever their parameters on it.
  const Contour dot(Point(1, 1), {Contour::Component(Point(1, 1))});
  EXPECT_EQ(
      Contour::uniqueIntersections({{0.1, 0.2}, {0.9, 0.2005}, {0.9, 0.7}}, dot, open, tolerance),
      (std::vector<Intersection>{{0.1, 0.2}, {0.9, 0.7}}));
  EXPECT_EQ(
      Contour::uniqueIntersections({{0.2, 0.1}, {0.2005, 0.9}, {0.7, 0.9}}, open, dot, tolerance),
      (std::vector<Intersection>{{0.2, 0.1}, {0.7, 0.9}}));
}

// Each contour's parameters are measured against its own length: two meetings a tolerance
// apart on a short contour can be a hundred tolerances apart along a long one, and are then
// two meetings, in either order of the contours.
TEST(ContourIntersectionTest, UniqueIntersectionsMeasureEachContourByItsOwnLength) {
  const Contour shortLine = lines({{0, 0}, {40, 0}});   // 0.001 in parameters
  const Contour longLine = lines({{0, 0}, {4000, 0}});  // 0.00001 in parameters
  const double tolerance = 0.04;
  EXPECT_EQ(
      Contour::uniqueIntersections({{0.5, 0.5}, {0.5005, 0.5005}}, shortLine, longLine, tolerance),
      (std::vector<Intersection>{{0.5, 0.5}, {0.5005, 0.5005}}));
  EXPECT_EQ(
      Contour::uniqueIntersections({{0.5, 0.5}, {0.5005, 0.5005}}, longLine, shortLine, tolerance),
      (std::vector<Intersection>{{0.5, 0.5}, {0.5005, 0.5005}}));
  EXPECT_EQ(Contour::uniqueIntersections({{0.5, 0.5}, {0.500005, 0.5005}}, longLine, shortLine,
                                         tolerance),
            (std::vector<Intersection>{{0.5, 0.5}}));
}

// The de-duplication compares each pair only with the kept pairs near it; it must keep
// exactly what comparing with every kept pair keeps, seams and all.
TEST(ContourIntersectionTest, UniqueIntersectionsMatchComparingEveryKeptPair) {
  const auto everyPair = [](const std::vector<Intersection>& raw, const Contour& first,
                            const Contour& second, double tolerance) {
    const double p = tolerance / first.overEstimatedLength();
    const double q = tolerance / second.overEstimatedLength();
    const bool firstClosed = first.components.empty() || first.isClosed();
    const bool secondClosed = second.components.empty() || second.isClosed();
    const bool closedWithItself = &first == &second && firstClosed;
    const auto near = [](double a, double b, double within) { return std::fabs(a - b) <= within; };
    const auto seam = [&near](double v, double within) {
      return near(v, 0, within) || near(v, 1, within);
    };
    std::vector<Intersection> kept;
    for (const Intersection& c : raw) {
      const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const Intersection& k) {
        return (near(k.t, c.t, p) && near(k.u, c.u, q)) ||
               (firstClosed && near(k.u, c.u, q) && seam(c.t, p) && seam(k.t, p)) ||
               (secondClosed && near(k.t, c.t, p) && seam(c.u, q) && seam(k.u, q)) ||
               (closedWithItself && ((near(k.u, c.t, p) && seam(c.u, q) && seam(k.t, p)) ||
                                     (near(k.t, c.u, p) && seam(c.t, p) && seam(k.u, q))));
      });
      if (!duplicate) kept.push_back(c);
    }
    return kept;
  };
  const Contour closed = square();
  const Contour open = lines({{0, 0}, {40, 0}});
  const Contour longOpen = lines({{0, 0}, {400, 0}});
  const Contour closedAgain = square();
  std::mt19937_64 random(0x5eed6);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_real_distribution<double> jitter(-0.002, 0.002);
  for (int round = 0; round < 200; ++round) {
    // Clusters around a few places, the seams among them, so that duplicates abound.
    std::vector<double> places{0, 1, unit(random), unit(random), unit(random)};
    // Short lists, which are compared pair by pair, and long ones, which go through a grid.
    std::vector<Intersection> raw;
    for (int k = 0; k < (round % 2 == 0 ? 60 : 12); ++k) {
      const auto pick = [&] { return places[random() % places.size()] + jitter(random); };
      raw.push_back({pick(), pick()});
    }
    const double tolerance = 0.04 * (1 + round % 3);
    for (const Contour* first : {&closed, &open, &longOpen, &closedAgain}) {
      for (const Contour* second : {&closed, &open, &longOpen, &closedAgain}) {
        ASSERT_EQ(Contour::uniqueIntersections(raw, *first, *second, tolerance),
                  everyPair(raw, *first, *second, tolerance))
            << "round " << round;
      }
    }
  }
}

// Neighbouring curves searched beside their shared end find every meeting away from it
// that the full search finds.
TEST(ContourIntersectionTest, NeighboursSearchedBesideTheirJointMissNothingElse) {
  std::mt19937_64 random(0x5eed7);
  int withMeetings = 0;
  for (int round = 0; round < 300; ++round) {
    const Contour pair = contour_test::randomContour(random, 2, 10);
    const Curve first = pair.curve(0);
    const Curve second = pair.curve(1);
    const double tolerance = 1e-4;
    std::vector<Intersection> all;
    first.intersections(second, tolerance, all);
    std::vector<Intersection> beside;
    first.intersectionsBesideSharedEnd(second, true, false, tolerance,
                                       Curve::Coincidence::withinTolerance, beside);
    const Point joint = first.p1;
    const auto awayFromJoint = [&](const Intersection& hit) {
      return !first.value(hit.t).isApproximatelyEqual(joint, 10 * tolerance);
    };
    std::vector<Intersection> expected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(expected), awayFromJoint);
    std::vector<Intersection> found;
    std::copy_if(beside.begin(), beside.end(), std::back_inserter(found), awayFromJoint);
    withMeetings += expected.empty() ? 0 : 1;
    ASSERT_EQ(found.size(), expected.size()) << "round " << round;
    for (std::size_t k = 0; k < found.size(); ++k) {
      EXPECT_NEAR(found[k].t, expected[k].t, 1e-9) << "round " << round;
      EXPECT_NEAR(found[k].u, expected[k].u, 1e-9) << "round " << round;
    }
  }
  EXPECT_GT(withMeetings, 20);
}

// Neighbours that double back beside their joint, as the offset of a concave corner leaves
// them, part at a clear angle there, though one of them has more control points to spread
// than the other: they are told apart at the joint without a search. Neighbours one of which
// runs back into the other's side are not, and their crossing beside the joint is found.
TEST(ContourIntersectionTest, NeighboursDoublingBackAtAClearAngleMeetOnlyAtTheirJoint) {
  struct Case {
    const char* name;
    Curve first;
    Curve second;
    bool apart;
  };
  const Point joint(0, 0);
  const Case cases[] = {
      {"cubic, then a line back 23 degrees off its tangent",
       Curve(Point(10.43, 3.06), Point(5.19, 1.81), Point(1.76, 1.09), joint),
       Curve(joint, Point(2.34, 1.95)), true},
      {"cubic, then a cubic back whose handle is on the joint",
       Curve(Point(10, 0), Point(6, 0.4), Point(3, 0.5), joint),
       Curve(joint, joint, Point(4, 3), Point(10, 5)), true},
      {"cubic, then a quadratic back at a clear angle",
       Curve(Point(10, 0), Point(6, 0.4), Point(3, 0.5), joint),
       Curve(joint, Point(4, 3), Point(10, 5)), true},
      {"cubic, then a line back into its bulge",
       Curve(Point(10, 0), Point(6, 2), Point(3, 2), joint), Curve(joint, Point(10, 1)), false},
      {"cubic, then a cubic back into its bulge",
       Curve(Point(10, 0), Point(6, 2), Point(3, 2), joint),
       Curve(joint, Point(3, 0.2), Point(6, 0.3), Point(10, 1)), false},
  };
  for (const double scale : {1e-3, 1.0, 1e6}) {
    for (const Point origin : {Point(0, 0), Point(-5e3 * scale, 7e3 * scale)}) {
      const auto place = [&](Curve curve) {
        const auto at = [&](const Point& p) {
          return Point(origin.x + scale * p.x, origin.y + scale * p.y);
        };
        curve.p0 = at(curve.p0);
        if (curve.c0) curve.c0 = at(*curve.c0);
        if (curve.c1) curve.c1 = at(*curve.c1);
        curve.p1 = at(curve.p1);
        return curve;
      };
      const double tolerance = 1e-5 * 10 * scale;
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale << " from (" << origin.x
                                        << ", " << origin.y << ")");
        const Curve first = place(c.first);
        const Curve second = place(c.second);
        ASSERT_EQ(first.p1, second.p0);
        EXPECT_EQ(first.meetsNextOnlyBesideJoint(second, 0), c.apart);
        std::vector<Intersection> beside;
        first.intersectionsBesideSharedEnd(second, true, false, tolerance,
                                           Curve::Coincidence::withinTolerance, beside);
        const auto awayFromJoint = [&](const Intersection& hit) {
          return !first.value(hit.t).isApproximatelyEqual(first.p1, 10 * tolerance);
        };
        EXPECT_EQ(std::count_if(beside.begin(), beside.end(), awayFromJoint), c.apart ? 0 : 1);
      }
    }
  }
}

// The hierarchy only prunes curve pairs whose widened boxes are apart, which cannot meet:
// it must find the same meetings as testing every pair.
TEST(ContourIntersectionTest, HierarchyFindsWhatEveryPairFinds) {
  std::mt19937_64 random(0x5eed4);
  for (int round = 0; round < 60; ++round) {
    const Contour a = contour_test::randomContour(random, 1 + round % 7, 10);
    const Contour b = contour_test::randomContour(random, 1 + round % 5, 10);
    const Contour::Hierarchy treeB = b.boundingHierarchy();
    const Contour::Hierarchy treeA = a.boundingHierarchy();
    const std::vector<Intersection> plain = a.intersections(b);
    const std::vector<Intersection> pruned = a.intersections(b, &treeB);
    ASSERT_EQ(plain.size(), pruned.size()) << "round " << round;
    for (const Intersection& hit : plain) {
      const bool matched =
          std::any_of(pruned.begin(), pruned.end(), [&](const Intersection& other) {
            return std::abs(other.t - hit.t) < 1e-6 && std::abs(other.u - hit.u) < 1e-6;
          });
      ASSERT_TRUE(matched) << "round " << round;
    }
    ASSERT_EQ(a.selfIntersections().size(), a.selfIntersections(&treeA).size())
        << "round " << round;
    for (const Intersection& hit : a.selfIntersections()) ASSERT_LE(hit.t, hit.u);
  }
}

// The same tree with every leaf wrapped in `depth` groups of one child: the leaves keep
// their order and their boxes, so a search visits the same curves in the same order.
Contour::Hierarchy withWrappedLeaves(const Contour::Hierarchy& node, int depth) {
  if (node.content.isCurve()) {
    Contour::Hierarchy wrapped = node;
    for (int k = 0; k < depth; ++k) {
      wrapped = {Contour::Hierarchy::Content::group({wrapped}), node.bounds};
    }
    return wrapped;
  }
  std::vector<Contour::Hierarchy> children;
  for (const Contour::Hierarchy& child : node.content.hierarchies()) {
    children.push_back(withWrappedLeaves(child, depth));
  }
  return {Contour::Hierarchy::Content::group(std::move(children)), node.bounds};
}

// A search lays the tree out in its own frame while it is small; a tree with more nodes than
// a balanced one, here over only twenty curves, outgrows that midway and must still be met
// in full and in order.
TEST(ContourIntersectionTest, TreesOfAnyShapeAreSearchedInFull) {
  std::mt19937_64 random(0x7ee5);
  for (const int curves : {20, 40}) {
    const Contour a = contour_test::randomContour(random, curves, 10);
    const Contour b = contour_test::randomContour(random, curves, 10);
    const Contour::Hierarchy treeA = a.boundingHierarchy();
    const Contour::Hierarchy treeB = b.boundingHierarchy();
    const Contour::Hierarchy wrappedA = withWrappedLeaves(treeA, 2);
    const Contour::Hierarchy wrappedB = withWrappedLeaves(treeB, 2);
    const std::vector<Intersection> balanced = a.intersections(b, &treeB);
    ASSERT_FALSE(balanced.empty()) << curves;
    EXPECT_EQ(a.intersections(b, &wrappedB), balanced) << curves;
    const std::vector<Intersection> own = a.selfIntersections(&treeA);
    ASSERT_FALSE(own.empty()) << curves;
    EXPECT_EQ(a.selfIntersections(&wrappedA), own) << curves;
  }
}

// A lone cubic meets itself exactly where its canonical type has a loop, at the loop's own
// parameters: the search may settle plainly loop-free curves without classifying them, so
// curves on both sides of the loop's boundary, at every scale and far from the origin, pin
// that it never settles one that has a loop.
TEST(ContourIntersectionTest, LoneCubicMeetsItselfWhereItsTypeHasALoop) {
  std::mt19937_64 random(0x100b);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  std::vector<Curve> curves;
  for (int k = 0; k < 4000; ++k) {
    curves.emplace_back(Point(coordinate(random), coordinate(random)),
                        Point(coordinate(random), coordinate(random)),
                        Point(coordinate(random), coordinate(random)),
                        Point(coordinate(random), coordinate(random)));
  }
  // Control points swept across the boundary between a loop and a cusp or inflections.
  for (int k = 0; k <= 400; ++k) {
    const double x = -1 + k * 0.005;
    curves.emplace_back(Point(0, 0), Point(2, 2), Point(x, 2), Point(1, 0));
    curves.emplace_back(Point(0, 0), Point(1 + x, 1), Point(-x, 1), Point(1, 0));
  }
  int loops = 0;
  for (const double scale : {1.0, 1e-4, 1e7}) {
    for (const double offset : {0.0, 1e6}) {
      const Transform place =
          Transform::translation(offset, -offset).concatenating(Transform::scaling(scale, scale));
      for (const Curve& shape : curves) {
        const Curve curve = shape.transformed(place);
        const Contour contour(curve);
        const Contour::Hierarchy tree = contour.boundingHierarchy();
        const double tolerance = 1e-5 * scale;
        const Curve::CanonicalType type = curve.canonicalType(tolerance);
        const std::vector<Intersection> found = contour.selfIntersections(&tree, tolerance);
        if (type.kind() != Curve::CanonicalType::Case::cubicLoop) {
          EXPECT_TRUE(found.empty()) << testing::PrintToString(curve);
          continue;
        }
        if (!curve.value(type.t()).isApproximatelyEqual(curve.value(type.u()), tolerance)) {
          // A double point beyond the ends, within the classification's widened window.
          EXPECT_TRUE(found.empty()) << testing::PrintToString(curve);
          continue;
        }
        ++loops;
        const Intersection loop = type.t() <= type.u() ? Intersection{type.t(), type.u()}
                                                       : Intersection{type.u(), type.t()};
        ASSERT_EQ(found.size(), 1u) << testing::PrintToString(curve);
        EXPECT_EQ(found.front().t, loop.t) << testing::PrintToString(curve);
        EXPECT_EQ(found.front().u, loop.u) << testing::PrintToString(curve);
      }
    }
  }
  EXPECT_GT(loops, 1000);
}

// The loop cubic's part from 0.3 on has its double point about a quarter of its
// parameter before its start. In a drawing of 1e7 the tolerance lets the classification
// take that for a loop, clamped onto the start: no meeting of the contour.
TEST(ContourIntersectionTest, DoublePointBeyondTheEndsIsNoMeetingAtAnySize) {
  const Curve tail = Curve(Point(0, 0), Point(2, 2), Point(-1, 2), Point(1, 0)).split(0.3).second;
  for (const double scale : {1e-2, 1.0, 1e7}) {
    for (const double offset : {0.0, 1e6}) {
      const Transform place = Transform::translation(offset * scale, -offset * scale)
                                  .concatenating(Transform::scaling(scale, scale));
      const Contour contour(tail.transformed(place));
      const Contour::Hierarchy tree = contour.boundingHierarchy();
      const double tolerance = 1e-6 * scale;
      SCOPED_TRACE("scale " + std::to_string(scale) + ", offset " + std::to_string(offset));
      EXPECT_TRUE(contour.selfIntersections(&tree, tolerance).empty());
      EXPECT_TRUE(contour.selfIntersections(&tree).empty());
    }
  }
}

}  // namespace
}  // namespace bvx
