// The overlapping pairs of many paths whose boxes all meet, found by sweeping the outlines
// (SweptOverlapCandidates.h), must be exactly those of testing every pair, in the same
// order. Long parallel strips, straight and curved, lying flat and steep, at the scales the
// engine serves and far from the origin, listed in both orders, with strips that touch,
// lie within the tolerance of each other, hold smaller paths, cross all the others, and
// with rings whose holes hold paths that overlap nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "BvxPath/Containment.h"
#include "BvxPath/OverlapCandidates.h"
#include "BvxPath/Path.h"
#include "BvxPath/SweptOverlapCandidates.h"

namespace bvx {
namespace {

using PairList = std::vector<std::pair<std::size_t, std::size_t>>;

PairList sweepTestEveryPair(const std::vector<Path>& paths) {
  PairList pairs;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (std::size_t j = i + 1; j < paths.size(); ++j) {
      if (overlaps(paths[i], paths[j])) pairs.emplace_back(i, j);
    }
  }
  return pairs;
}

// A drawing in unit coordinates, placed at a scale and origin and, when `steep`, with its
// axes exchanged, so that its strips rise more than they run.
struct StripPlacement {
  double scale;
  Point origin;
  bool steep;

  Point at(double x, double y) const {
    if (steep) std::swap(x, y);
    return Point(origin.x + scale * x, origin.y + scale * y);
  }
};

class StripDrawing {
 public:
  explicit StripDrawing(StripPlacement placement) : mPlace(placement) {}

  void polygon(std::initializer_list<Point> unitPoints) {
    std::vector<Point> points;
    for (const Point& p : unitPoints) points.push_back(mPlace.at(p.x, p.y));
    mPaths.push_back(Path::polygon(points));
  }

  // The strip from (x, y) rising at 45 degrees for `length`, `width` high.
  void strip(double x, double y, double length, double width) {
    polygon({{x, y}, {x + length, y + length}, {x + length, y + length + width}, {x, y + width}});
  }

  // The band between two arches of the same curve, `width` apart: quadratic arches when
  // `cubic` is false, cubic ones leaning to one side otherwise.
  void arch(double y, double length, double height, double width, bool cubic) {
    const auto side = [&](double lift) {
      if (cubic) {
        return Curve(mPlace.at(0, y + lift), mPlace.at(length / 4, y + lift + 1.2 * height),
                     mPlace.at(2 * length / 3, y + lift + height), mPlace.at(length, y + lift));
      }
      return Curve(mPlace.at(0, y + lift), mPlace.at(length / 2, y + lift + height),
                   mPlace.at(length, y + lift));
    };
    const Curve upper = side(width).reversed();
    const Curve lower = side(0);
    Contour band(lower.p0,
                 {Contour::Component(lower), Contour::Component(mPlace.at(length, y + width)),
                  Contour::Component(upper), Contour::Component(lower.p0)});
    mPaths.emplace_back(band);
  }

  void square(double x, double y, double side, bool reversed = false) {
    if (reversed) {
      polygon({{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}});
    } else {
      polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
    }
  }

  // A square with a square hole, and a path inside the hole that meets nothing.
  void ringHolding(double x, double y) {
    Path outer = Path::polygon(std::vector<Point>{mPlace.at(x, y), mPlace.at(x + 6, y),
                                                  mPlace.at(x + 6, y + 6), mPlace.at(x, y + 6)});
    const Path hole =
        Path::polygon(std::vector<Point>{mPlace.at(x + 1, y + 1), mPlace.at(x + 1, y + 5),
                                         mPlace.at(x + 5, y + 5), mPlace.at(x + 5, y + 1)});
    std::vector<Contour> contours = outer.contours();
    contours.push_back(hole.contours().front());
    mPaths.emplace_back(contours);
    square(x + 2, y + 2, 2);
  }

  std::vector<Path>& paths() { return mPaths; }

 private:
  StripPlacement mPlace;
  std::vector<Path> mPaths;
};

// 120 strips, one above the other a unit apart, half a unit high, each box meeting every
// other, with the cases around them.
std::vector<Path> crowdedStrips(StripPlacement placement) {
  StripDrawing drawing(placement);
  constexpr int strips = 120;
  constexpr double length = 130;
  // Starts a little apart, so that the strips' ends do not line up.
  const auto startX = [](int k) { return 0.01 * (k % 7); };
  const auto startY = [](int k) { return k + 0.01 * (k % 5); };
  for (int k = 0; k < strips; ++k) {
    // Every 17th strip about a unit high: its upper edge lies on the next one's lower edge.
    const double touching = (startY(k + 1) - startX(k + 1)) - (startY(k) - startX(k));
    drawing.strip(startX(k), startY(k), length, k % 17 == 3 ? touching : 0.5);
  }
  // Beside strip 40: one a fifth of its tolerance above it (meeting within the
  // tolerance), one four tolerances above (apart).
  const double tolerance = 1e-5 * (length + 0.5);
  drawing.strip(0.5, 40.5 + 0.2 * tolerance, 10, 0.1);
  drawing.strip(60.5, 100.5 + 4 * tolerance, 10, 0.1);
  // Small squares inside strips, one on a strip's edge, one in a gap between strips.
  drawing.square(30.2, 30.1, 0.2);
  drawing.square(70.3, 80.05, 0.1, true);
  drawing.square(50, 60.4, 0.2);
  drawing.square(20.1, 10.65, 0.2);
  // Two strips across all the others, falling as they run.
  drawing.polygon({{0, 125}, {125, 0}, {125.3, 0}, {0.3, 125}});
  drawing.polygon({{40, 160}, {160, 40}, {160, 40.2}, {40, 160.2}});
  // Rings whose holes hold a square, near the strips and far from them.
  drawing.ringHolding(-10, 40);
  drawing.ringHolding(200, 300);
  // An empty path, a path of a move alone inside a strip, and an open path across two.
  drawing.paths().emplace_back();
  drawing.paths().emplace_back(Contour(placement.at(90.2, 90.3), {}));
  drawing.paths().emplace_back(
      Contour(placement.at(5, 5.2), {Contour::Component(placement.at(5, 7.3))}));
  return drawing.paths();
}

std::vector<Path> curvedStrips(StripPlacement placement, bool cubic) {
  StripDrawing drawing(placement);
  for (int k = 0; k < 60; ++k) {
    // Every 23rd arch twice as high: it crosses the ones above it near its top.
    drawing.arch(k, 300, k % 23 == 5 ? 170 : 150, k % 13 == 7 ? 1 : 0.5, cubic);
  }
  drawing.square(150, 75.1, 0.2);
  drawing.square(150, 122.7, 0.2);
  return drawing.paths();
}

// The drawings are some 300 units across: from 0.03 to 1e7 at these scales.
const StripPlacement stripPlacements[] = {
    {1e-2, Point(0, 0), false},   {1, Point(-20, 30), true},      {3e4, Point(-1e8, 2e8), true},
    {1, Point(3e6, -4e6), false}, {3e4, Point(2e8, -1e8), false}, {1e-4, Point(5e4, 5e4), true}};

void expectThoseOfEveryPair(std::vector<Path> paths, const std::string& name) {
  for (const bool reversed : {false, true}) {
    if (reversed) std::reverse(paths.begin(), paths.end());
    SCOPED_TRACE(name + (reversed ? ", reversed" : ""));
    const PairList expected = sweepTestEveryPair(paths);
    const OverlapCandidates boxes(paths);
    const auto swept = sweptOverlapCandidates(paths, boxes);
    ASSERT_TRUE(swept.has_value());
    EXPECT_TRUE(std::is_sorted(swept->begin(), swept->end()));
    EXPECT_TRUE(std::includes(swept->begin(), swept->end(), expected.begin(), expected.end()));
    // Each strip is a candidate with a few neighbours only, not with all whose boxes meet.
    EXPECT_LT(swept->size(), expected.size() + 8 * paths.size());
    EXPECT_EQ(overlappingPairs(paths), expected);
    EXPECT_GT(expected.size(), 10u);
  }
}

TEST(OverlapSweep, StraightStripsOverlapInThePairsOfEveryPair) {
  for (const StripPlacement& placement : stripPlacements) {
    expectThoseOfEveryPair(
        crowdedStrips(placement),
        "straight, scale " + std::to_string(placement.scale) + (placement.steep ? ", steep" : ""));
  }
}

TEST(OverlapSweep, CurvedStripsOverlapInThePairsOfEveryPair) {
  bool cubic = false;
  for (const StripPlacement& placement : stripPlacements) {
    // Quadratic and cubic arches by turns, each at flat and steep placements.
    cubic = !cubic;
    expectThoseOfEveryPair(curvedStrips(placement, cubic),
                           std::string(cubic ? "cubic" : "quadratic") + ", scale " +
                               std::to_string(placement.scale) +
                               (placement.steep ? ", steep" : ""));
  }
}

}  // namespace
}  // namespace bvx
