// The sliver and speck test of the area operations' answers: squares, thin triangles and
// bands between curves either side of the width, a blob with a long thin tail, in both
// directions and far from the origin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BvxPath/ContourThickness.h"
#include "ContourTestSupport.h"

namespace bvx {
namespace {

bool nowhereThicker(const Contour& contour, double width) {
  return isNowhereThickerThan(contour, width, contour.signedArea());
}

Contour polygonFrom(Point start, std::vector<Point> points) {
  points.push_back(start);
  return Contour::fromPolyLinearPoints(start, points);
}

TEST(ContourThicknessTest, ThinnerThanTheWidthEverywhereOrNot) {
  constexpr double width = 0.01;
  struct Case {
    std::string name;
    Contour contour;
    bool thin;
  };
  const auto square = [](double side) {
    return polygonFrom(Point(0, 0), {{side, 0}, {side, side}, {0, side}});
  };
  // Thin triangles as long as 450 widths: their thickest part is the short side.
  const auto sliver = [](double height) {
    return polygonFrom(Point(0, 0), {{4.5, -height / 2}, {4.5, height / 2}});
  };
  // A band between a quadratic arch and its copy moved up.
  const auto band = [](double apart) {
    return Contour(Point(0, 0), {Contour::Component(Point(0.5, 1), Point(1, 0)),
                                 Contour::Component(Point(1, -apart)),
                                 Contour::Component(Point(0.5, 1 - apart), Point(0, -apart)),
                                 Contour::Component(Point(0, 0))});
  };
  // A square three widths wide with a tail a hundred times as long that runs out and back.
  const Contour tailed = polygonFrom(
      Point(0, 0), {{0.03, 0}, {0.03, 0.015}, {3, 0.015}, {0.03, 0.015}, {0.03, 0.03}, {0, 0.03}});
  const std::vector<Case> cases{
      {"a square of half the width", square(0.005), true},
      {"a square a little narrower than the width", square(0.0099), true},
      {"a square a little wider than the width", square(0.0102), false},
      {"a square of twice the width", square(0.02), false},
      {"a sliver nine tenths of the width high", sliver(0.009), true},
      {"a sliver a little higher than the width", sliver(0.0103), false},
      {"a band half the width apart", band(0.005), true},
      {"a band a little more than the width apart", band(0.0105), false},
      {"a square with a long tail", tailed, false},
      {"a contour without curves", Contour(Point(0, 0), {}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(nowhereThicker(c.contour, width), c.thin);
    EXPECT_EQ(nowhereThicker(c.contour.reversed(), width), c.thin);
    const Contour far = c.contour.transformed(Transform::translation(1e7, -1e7));
    EXPECT_EQ(nowhereThicker(far, width), c.thin);
    // Scaled with the width, the answer is the same at every size.
    for (const double scale : {1e-2, 1e5}) {
      const Contour scaled = c.contour.transformed(Transform::scaling(scale, scale));
      EXPECT_EQ(nowhereThicker(scaled, scale * width), c.thin) << scale;
    }
  }
}

// A long contour of many curves, thin throughout or thick at one place, is probed through
// its hierarchy.
TEST(ContourThicknessTest, ManyCurvesAreProbedNearEachProbe) {
  std::vector<Point> out;
  std::vector<Point> back;
  for (int k = 1; k <= 200; ++k) out.push_back(Point(k, 0));
  for (int k = 200; k >= 1; --k) back.push_back(Point(k, 0.004));
  std::vector<Point> thinPoints = out;
  thinPoints.insert(thinPoints.end(), back.begin(), back.end());
  EXPECT_TRUE(nowhereThicker(polygonFrom(Point(0, 0.004), thinPoints), 0.01));
  // The same strip three widths wide around one of its points.
  back[100].y = 0.03;
  std::vector<Point> bulging = out;
  bulging.insert(bulging.end(), back.begin(), back.end());
  EXPECT_FALSE(nowhereThicker(polygonFrom(Point(0, 0.004), bulging), 0.01));
}

}  // namespace
}  // namespace bvx
