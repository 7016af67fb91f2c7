// The point count of a flattening, counted without building it, must be the count the
// kernel then builds; and it must stop early, long before an endless flattening would.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "BvxGeoCommands/FlatteningBudget.h"
#include "BvxPrimitive/Error.h"

namespace bvx {
namespace {

std::size_t kernelPointCount(const Path& path, double flatness) {
  std::size_t count = 0;
  for (const std::vector<Point>& polyline : path.polylines(flatness)) count += polyline.size();
  return count;
}

TEST(FlatteningBudget, CountsWhatTheKernelBuilds) {
  std::mt19937_64 random(99);
  std::normal_distribution<double> spread(0, 1);
  for (const double scale : {1e-2, 1.0, 1e7}) {
    for (const double flatness : {1.0001, 1.01, 1.5, 1.000001}) {
      for (int round = 0; round < 20; ++round) {
        Path path;
        const auto point = [&] {
          return Point(5e6 + scale * spread(random), scale * spread(random));
        };
        path.move(point());
        path.addLine(point());
        path.addQuadraticCurve(point(), point());
        path.addCubicCurve(point(), point(), point());
        path.move(point());
        path.addCubicCurve(path.currentPoint(), point(), point());  // a loop back to its start
        EXPECT_EQ(polylinePointCount(path, flatness, polylinePointBudget),
                  kernelPointCount(path, flatness));
      }
    }
  }
  // Pieces with a NaN point are left out whole, as the kernel leaves them out.
  const Path withNaN(Contour(Point(0, 0), {Contour::Component(Point(std::nan(""), 1), Point(2, 0)),
                                           Contour::Component(Point(3, 0))}));
  EXPECT_EQ(polylinePointCount(withNaN, 1.0001, polylinePointBudget),
            kernelPointCount(withNaN, 1.0001));
}

TEST(FlatteningBudget, StopsAtTheBudget) {
  Path arc;
  arc.move({0, 0});
  arc.addQuadraticCurve({10, 0}, {5, 5});
  const double smallestFlatness = std::nextafter(1.0, 2.0);
  EXPECT_EQ(polylinePointCount(arc, smallestFlatness, 1000), std::nullopt);
  EXPECT_THROW(requirePolylinesWithinBudget(arc, smallestFlatness, "remedy", 1000),
               PreconditionError);
  EXPECT_NO_THROW(requirePolylinesWithinBudget(arc, 1.0001, "remedy", 1000));
  EXPECT_EQ(polylinePointCount(Path(), smallestFlatness, 0), 0u);
}

TEST(FlatteningBudget, TheRefusalNamesTheBudgetAndTheRemedy) {
  Path arc;
  arc.move({0, 0});
  arc.addQuadraticCurve({10, 0}, {5, 5});
  const std::size_t points = *polylinePointCount(arc, 1.0001, polylinePointBudget);
  EXPECT_NO_THROW(requirePolylinesWithinBudget(arc, 1.0001, "remedy", points));
  try {
    requirePolylinesWithinBudget(arc, 1.0001, fixedFlatnessRemedy, points - 1);
    ADD_FAILURE() << "no refusal";
  } catch (const PreconditionError& error) {
    EXPECT_EQ(std::string(error.what()),
              "flattening the path would give more than " + std::to_string(points - 1) +
                  " points; convert the path in smaller parts, or use path-convert-polylines "
                  "with a larger --flatness");
  }
  // A drawing of 9,000 circles is far within the budget the commands keep.
  std::vector<Contour> circles;
  for (int k = 0; k < 9000; ++k)
    circles.push_back(Path::circle(Point(10 * (k % 100), 10 * (k / 100)), 4).contours().front());
  const std::optional<std::size_t> drawing =
      polylinePointCount(Path(circles), defaultFlatness, polylinePointBudget);
  ASSERT_TRUE(drawing.has_value());
  EXPECT_GT(*drawing, std::size_t{1} << 21);
  EXPECT_LT(*drawing * 10, polylinePointBudget);
}

TEST(FlatteningBudget, CoordinatesOverTheWholeRangeOfNumbersFlattenWithoutEnd) {
  // Near the start the pieces shrink down to numbers near 1e-300 and below, and a piece
  // stops shrinking when its midpoints round onto its ends; halving it on would never end.
  Path wide;
  wide.move({0x1.433c23ff2a1bbp-997, 0x1.29dcc47c42087p-998});
  wide.addCubicCurve({-0x1.74d1d86be6be4p-3, 0x1.4bd881797717dp+0},
                     {0x1.c40dbfd7c1e9dp-34, 0x1.d41aac617328dp-33},
                     {0x1.96b0c8c4e5ffep+32, 0x1.a085b5ef452cp+25});
  const std::optional<std::size_t> count = polylinePointCount(wide, 1.0001, polylinePointBudget);
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(*count, kernelPointCount(wide, 1.0001));
}

}  // namespace
}  // namespace bvx
