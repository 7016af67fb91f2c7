// The sweep over a long contour's curve boxes: the same pairs as comparing every two boxes
// edge by edge, and the same meetings of the contour with itself as the search through its
// bounding tree, at every scale and far from the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "BvxPath/CurveBoxSweep.h"
#include "BvxPath/LaidOutCurveHierarchy.h"
#include "ContourTestSupport.h"

namespace bvx {
namespace {

// Every pair i < j whose boxes meet with box i widened, as the walk of a tree tests a leaf.
std::vector<std::pair<int, int>> pairsComparedOneByOne(const std::vector<Rectangle>& boxes,
                                                       double reach) {
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Rectangle query = boxes[i].outsetBy(reach, reach);
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Rectangle& box = boxes[j];
      if (query.minX() <= box.maxX() && box.minX() <= query.maxX() && query.minY() <= box.maxY() &&
          box.minY() <= query.maxY()) {
        pairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
      }
    }
  }
  return pairs;
}

std::vector<std::pair<int, int>> sweptPairs(const std::vector<Rectangle>& boxes, double reach) {
  const SweptCurvePairs swept(boxes, reach);
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    for (const int j : swept.after(i)) pairs.emplace_back(static_cast<int>(i), j);
  }
  return pairs;
}

struct BoxCase {
  std::string name;
  std::vector<Rectangle> boxes;
  double reach;
};

// Small random boxes at the scale, around the centre; `tall` stretches the field along y,
// so that the sweep runs along that axis.
std::vector<Rectangle> scatteredBoxes(double scale, Point centre, bool tall) {
  std::mt19937_64 engine(7);
  std::uniform_real_distribution<double> along(0, 40 * scale);
  std::uniform_real_distribution<double> size(0, 2 * scale);
  std::vector<Rectangle> boxes;
  for (int k = 0; k < 300; ++k) {
    const double x = along(engine) / (tall ? 20 : 1);
    const double y = along(engine) / (tall ? 1 : 20);
    boxes.emplace_back(centre.x + x, centre.y + y, size(engine), size(engine));
  }
  return boxes;
}

// Unit cells of a grid, each touching its neighbours along an edge or at a corner, and
// lines of no width along the grid lines.
std::vector<Rectangle> touchingBoxes(double scale, Point centre) {
  std::vector<Rectangle> boxes;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      boxes.emplace_back(centre.x + column * scale, centre.y + row * scale, scale, scale);
    }
    boxes.emplace_back(centre.x, centre.y + row * scale, 8 * scale, 0);
    boxes.emplace_back(centre.x + row * scale, centre.y, 0, 8 * scale);
  }
  return boxes;
}

// The boxes of the chords of a circle, as a long contour's curves lie: each meets its
// neighbours, and at the circle's sides many stand one above the other.
std::vector<Rectangle> ringBoxes(double scale, Point centre) {
  const auto at = [&](int k) {
    const double angle = 2 * std::numbers::pi * k / 400;
    return Point(centre.x + 50 * scale * std::cos(angle), centre.y + 50 * scale * std::sin(angle));
  };
  std::vector<Rectangle> boxes;
  for (int k = 0; k < 400; ++k)
    boxes.push_back(Rectangle::fromEdges(at(k).x, at(k + 1).x, at(k).y, at(k + 1).y));
  return boxes;
}

// Small boxes with a few long ones across the whole field, which a grid of cells about as
// large as most boxes would file in nearly every cell.
std::vector<Rectangle> longAcrossShort(double scale, Point centre) {
  std::vector<Rectangle> boxes = scatteredBoxes(scale, centre, false);
  for (int k = 0; k < 40; ++k) {
    boxes.emplace_back(centre.x, centre.y + k * 0.05 * scale, 40 * scale, (k % 3) * scale);
  }
  return boxes;
}

// Boxes of no height along one line, and points of no size, on a line or scattered.
std::vector<Rectangle> flatBoxes(double scale, Point centre, bool points, bool onALine) {
  std::mt19937_64 engine(11);
  std::uniform_real_distribution<double> along(0, 40 * scale);
  std::uniform_real_distribution<double> size(0, 2 * scale);
  std::vector<Rectangle> boxes;
  for (int k = 0; k < 200; ++k) {
    const double x = along(engine);
    const double y = onALine ? 0 : along(engine);
    boxes.emplace_back(centre.x + x, centre.y + y, points ? 0 : size(engine), 0);
  }
  return boxes;
}

TEST(CurveBoxSweepTest, FindsThePairsEveryComparisonFinds) {
  std::vector<BoxCase> cases;
  for (const double scale : {1e-2, 1.0, 1e7}) {
    for (const Point centre : {Point(0, 0), Point(-3e6 * scale, 1e6 * scale)}) {
      const std::string at = std::to_string(scale) + " at " + std::to_string(centre.x);
      cases.push_back({"scattered " + at, scatteredBoxes(scale, centre, false), 1e-3 * scale});
      cases.push_back({"scattered tall " + at, scatteredBoxes(scale, centre, true), 1e-3 * scale});
      cases.push_back({"touching " + at, touchingBoxes(scale, centre), 0});
      cases.push_back({"touching, widened " + at, touchingBoxes(scale, centre), 1e-9 * scale});
      cases.push_back({"ring " + at, ringBoxes(scale, centre), 1e-6 * scale});
      cases.push_back({"long across short " + at, longAcrossShort(scale, centre), 1e-3 * scale});
      cases.push_back({"flat on a line " + at, flatBoxes(scale, centre, false, true), 0});
      cases.push_back({"points on a line " + at, flatBoxes(scale, centre, true, true), 0});
      cases.push_back({"points " + at, flatBoxes(scale, centre, true, false), 0.5 * scale});
    }
  }
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(SweptCurvePairs::canSweep(c.boxes, c.reach));
    EXPECT_EQ(sweptPairs(c.boxes, c.reach), pairsComparedOneByOne(c.boxes, c.reach));
  }
}

TEST(CurveBoxSweepTest, RefusesWhatItCannotSweep) {
  const std::vector<Rectangle> finite = {Rectangle(0, 0, 1, 1), Rectangle(2, 0, 1, 1)};
  const std::vector<Rectangle> withNaN = {Rectangle(0, 0, 1, 1), Rectangle::nan};
  const std::vector<Rectangle> huge = {Rectangle(-1.7e308, 0, 1, 1), Rectangle(0, 0, 1, 1)};
  EXPECT_TRUE(SweptCurvePairs::canSweep(finite, 0.5));
  EXPECT_FALSE(SweptCurvePairs::canSweep({}, 0.5));
  EXPECT_FALSE(SweptCurvePairs::canSweep(finite, std::nan("")));
  EXPECT_FALSE(SweptCurvePairs::canSweep(finite, -1));
  EXPECT_FALSE(SweptCurvePairs::canSweep(withNaN, 0.5));
  // Widened by the reach, the box's width overflows.
  EXPECT_FALSE(SweptCurvePairs::canSweep(huge, 1e308));
}

// The listing stops at its bound and says so, holding no pair: a field of boxes that all
// overlap has n(n - 1)/2 pairs.
TEST(CurveBoxSweepTest, StopsAtItsBoundOfPairs) {
  std::vector<Rectangle> boxes;
  for (int k = 0; k < 100; ++k) boxes.push_back(Rectangle(k * 0.01, 0, 10, 10));
  const std::size_t all = 100 * 99 / 2;
  EXPECT_TRUE(SweptCurvePairs(boxes, 0.5, all).complete());
  const SweptCurvePairs bounded(boxes, 0.5, all - 1);
  EXPECT_FALSE(bounded.complete());
  for (std::size_t i = 0; i < boxes.size(); ++i) EXPECT_TRUE(bounded.after(i).empty()) << i;
}

// Smooth cubics through `count` points of the closed curve, Catmull-Rom tangents at each.
template <class PointAt>
Contour smoothThrough(int count, PointAt&& at) {
  const auto point = [&](int k) {
    return at(2 * std::numbers::pi * ((k % count + count) % count) / count);
  };
  const auto control = [&](int k, int towards) {
    const Point p = point(k);
    const Point before = point(k - towards);
    const Point after = point(k + towards);
    return p.offsetBy((after.x - before.x) / 6, (after.y - before.y) / 6);
  };
  Contour contour(point(0), {});
  for (int k = 0; k < count; ++k) {
    contour.components.emplace_back(control(k, 1), control(k + 1, -1),
                                    k + 1 == count ? contour.start : point(k + 1));
  }
  return contour;
}

struct LongContour {
  std::string name;
  Contour contour;
  bool meetsItself;
};

// Long contours at the scale and centre: a curve looping round its centre 9 times and a
// star polygon whose edges cross many others, which meet themselves, and a spiky ring of
// cubics whose neighbours meet only at their shared ends.
std::vector<LongContour> longContours(double scale, Point centre) {
  const auto placed = [scale, centre](double x, double y) {
    return Point(centre.x + scale * x, centre.y + scale * y);
  };
  std::vector<LongContour> contours;
  contours.push_back({"loops",
                      smoothThrough(180,
                                    [&](double t) {
                                      return placed(std::cos(t) + 0.3 * std::cos(10 * t),
                                                    std::sin(t) - 0.3 * std::sin(10 * t));
                                    }),
                      true});
  std::vector<Point> star;
  for (int k = 0; k <= 97; ++k) {
    const double angle = 2 * std::numbers::pi * ((40 * k) % 97) / 97;
    star.push_back(placed(std::cos(angle), std::sin(angle)));
  }
  contours.push_back({"star", contour_test::lines(star), true});
  std::mt19937_64 engine(3);
  std::uniform_real_distribution<double> radius(0.5, 1.5);
  std::vector<double> radii(120);
  for (double& r : radii) r = radius(engine);
  contours.push_back({"spiky",
                      smoothThrough(120,
                                    [&](double t) {
                                      const auto k = static_cast<std::size_t>(
                                          std::lround(t * 120 / (2 * std::numbers::pi)) % 120);
                                      return placed(radii[k] * std::cos(t), radii[k] * std::sin(t));
                                    }),
                      false});
  return contours;
}

std::vector<Intersection> sortedMeetings(std::vector<Intersection> meetings) {
  std::sort(meetings.begin(), meetings.end(), [](const Intersection& a, const Intersection& b) {
    return a.t < b.t || (a.t == b.t && a.u < b.u);
  });
  return meetings;
}

TEST(CurveBoxSweepTest, FindsTheMeetingsTheTreeFinds) {
  for (const double scale : {1e-2, 1.0, 1e7}) {
    for (const Point centre : {Point(0, 0), Point(4e5 * scale, -2e5 * scale)}) {
      for (const auto& [name, contour, meetsItself] : longContours(scale, centre)) {
        SCOPED_TRACE(name + " at scale " + std::to_string(scale) + ", x " +
                     std::to_string(centre.x));
        ASSERT_TRUE(selfSearchSweeps(contour));
        const double tolerance = 1e-6 * scale;
        const LaidOutCurveHierarchy tree = LaidOutCurveHierarchy::of(contour);
        const std::vector<Intersection> expected = sortedMeetings(selfIntersectionsLaidOut(
            contour, tree, tolerance, Curve::Coincidence::withinTolerance));
        EXPECT_EQ(!expected.empty(), meetsItself);
        // With room for every pair, and with room for one only, so that the search falls
        // back on the tree.
        for (const std::size_t maxPairs : {SweptCurvePairs::defaultMaxPairs, std::size_t{1}}) {
          const std::vector<Intersection> swept =
              sortedMeetings(selfIntersectionsSwept(contour, tree.curveBounds(), tolerance,
                                                    Curve::Coincidence::withinTolerance, maxPairs));
          ASSERT_EQ(swept.size(), expected.size()) << maxPairs << " pairs at most";
          for (std::size_t k = 0; k < swept.size(); ++k) {
            EXPECT_NEAR(swept[k].t, expected[k].t, 1e-7) << k;
            EXPECT_NEAR(swept[k].u, expected[k].u, 1e-7) << k;
          }
        }
      }
    }
  }
}

// A closed contour whose curve `first` doubles back across the straight cubic before it,
// beyond the joint they share, and whose other curves, lines round a wide rectangle, meet
// nothing: `first` 0 puts the pair across the contour's seam.
Contour doublingBack(int first, double scale, Point centre) {
  const auto placed = [scale, centre](double x, double y) {
    return Point(centre.x + scale * x, centre.y + scale * y);
  };
  const Curve straight(placed(0, 0), placed(1, 0), placed(2, 0), placed(3, 0));
  const Curve back(placed(3, 0), placed(-1, 1), placed(-1, -1), placed(3, -2));
  std::vector<Curve> curves{straight, back};
  std::vector<Point> round{placed(3, -30)};
  for (int k = 1; k <= 70; ++k) round.push_back(placed(3 - k * 33.0 / 70, -30));
  round.push_back(placed(-30, 30));
  round.push_back(placed(0, 30));
  Point from = back.p1;
  for (const Point& to : round) {
    curves.emplace_back(from, to);
    from = to;
  }
  curves.emplace_back(from, straight.p0);
  // Turned so that the doubling curve is curve `first`.
  const auto at = static_cast<std::ptrdiff_t>(
      (curves.size() + 1 - static_cast<std::size_t>(first)) % curves.size());
  std::rotate(curves.begin(), curves.begin() + at, curves.end());
  return Contour::fromCurves(curves);
}

// Joints marked as meeting only there are passed over, and only those: the mark of one
// joint never hides the meeting of another pair of neighbours, across the seam too.
TEST(CurveBoxSweepTest, PassesOverOnlyTheJointsMarkedApart) {
  for (const double scale : {1e-2, 1.0, 1e7}) {
    for (const Point centre : {Point(0, 0), Point(4e5 * scale, -2e5 * scale)}) {
      for (const int first : {1, 0, 40}) {
        SCOPED_TRACE("doubling curve " + std::to_string(first) + " at scale " +
                     std::to_string(scale) + ", x " + std::to_string(centre.x));
        const Contour contour = doublingBack(first, scale, centre);
        ASSERT_TRUE(selfSearchSweeps(contour));
        const std::size_t count = contour.components.size();
        // The joint before the doubling curve: that of the curve before it.
        const std::size_t crossed = (static_cast<std::size_t>(first) + count - 1) % count;
        const std::vector<Rectangle> boxes = curveBoundsOf(contour);
        const double tolerance = 1e-6 * scale;
        const auto meetings = [&](const std::vector<std::uint8_t>& apart) {
          return selfIntersectionsSwept(contour, boxes, tolerance,
                                        Curve::Coincidence::withinTolerance,
                                        SweptCurvePairs::defaultMaxPairs, apart)
              .size();
        };
        // The doubling back, and nothing else: the doubling curve's double point lies just
        // beyond its ends, which is no loop of its own at any size.
        const std::size_t unmarked = meetings({});
        ASSERT_EQ(unmarked, 1u);
        std::vector<std::uint8_t> allButCrossed(count, 1);
        allButCrossed[crossed] = 0;
        EXPECT_EQ(meetings(allButCrossed), unmarked);
        std::vector<std::uint8_t> onlyCrossed(count, 0);
        onlyCrossed[crossed] = 1;
        EXPECT_EQ(meetings(onlyCrossed), unmarked - 1);
      }
    }
  }
}

}  // namespace
}  // namespace bvx
