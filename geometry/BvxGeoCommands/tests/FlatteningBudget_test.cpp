// The point count of a flattening, counted without building it, must be the count the
// kernel then builds; and it must stop early, long before an endless flattening would.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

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
        const auto point = [&] { return Point(5e6 + scale * spread(random), scale * spread(random)); };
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
  EXPECT_EQ(polylinePointCount(withNaN, 1.0001, polylinePointBudget), kernelPointCount(withNaN, 1.0001));
}

TEST(FlatteningBudget, StopsAtTheBudget) {
  Path arc;
  arc.move({0, 0});
  arc.addQuadraticCurve({10, 0}, {5, 5});
  const double smallestFlatness = std::nextafter(1.0, 2.0);
  EXPECT_EQ(polylinePointCount(arc, smallestFlatness, 1000), std::nullopt);
  EXPECT_THROW(requirePolylinesWithinBudget(arc, smallestFlatness), PreconditionError);
  EXPECT_NO_THROW(requirePolylinesWithinBudget(arc, 1.0001));
  EXPECT_EQ(polylinePointCount(Path(), smallestFlatness, 0), 0u);
}

}  // namespace
}  // namespace bvx
