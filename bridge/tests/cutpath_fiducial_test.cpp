// The registration mark's measured geometry from its four scanned edge lines.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "cutpath/FiducialOffset.h"

namespace nb = NativeModel::Bridge;

namespace {

// Checks that ComputeFiducialOffset recovers a registration mark's corners, turn, scale and inset
// point from four edge lines. MarkAt builds the edges of a mark whose geometry is known, Measure
// hands them over and gathers the output arguments in one value, and the tests compare that value
// with figures worked out separately. The edges go in as top, left, right, bottom; in another
// order the wrong lines would be crossed for the corners.
struct Measured {
  _POINTDOUBLE p, c, d, e;
  nb::PBFiducialOffset offset;
};

Measured Measure(const _SIZEDOUBLE& expected, const EdgeLine& l1, const EdgeLine& l2, const EdgeLine& l3,
                 const EdgeLine& l4, double lineWidth, double margin) {
  Measured m;
  ComputeFiducialOffset(expected, l1, l2, l3, l4, m.p, lineWidth, margin, m.c, m.d, m.e, m.offset);
  return m;
}

// The edges of a w x h mark turned by `degrees` about its corner, scaled by `scale` and
// moved to `origin`, each edge scanned over the middle part of its length.
struct Mark {
  EdgeLine top, left, right, bottom;
};

// The turn and scale act about the mark's own corner before the move, so origin is exactly where p
// must be found. On a side of 100 an edge runs from 20 to 80, so no two edges touch and the
// corners can only come from extending the lines.
Mark MarkAt(double w, double h, double degrees, double scale, _POINTDOUBLE origin) {
  const double a = degrees * M_PI / 180.0;
  const auto place = [&](double x, double y) {
    return _POINTDOUBLE{origin.x + scale * (x * std::cos(a) - y * std::sin(a)),
                        origin.y + scale * (x * std::sin(a) + y * std::cos(a))};
  };
  return {{place(0.2 * w, 0), place(0.8 * w, 0)},
          {place(0, 0.2 * h), place(0, 0.8 * h)},
          {place(w, 0.2 * h), place(w, 0.8 * h)},
          {place(0.2 * w, h), place(0.8 * w, h)}};
}

}  // namespace

TEST(FiducialOffset, AxisAlignedMarkAtItsExpectedSize) {
  const Mark mark = MarkAt(100, 40, 0, 1, {10, 20});
  const Measured m = Measure({100, 40}, mark.top, mark.left, mark.right, mark.bottom, 2, 3);
  EXPECT_EQ(m.offset.angle(), 0.0);
  EXPECT_EQ(m.offset.vertical_angle(), 90.0);
  EXPECT_DOUBLE_EQ(m.p.x, 10);
  EXPECT_DOUBLE_EQ(m.p.y, 20);
  EXPECT_DOUBLE_EQ(m.e.x, 110);
  EXPECT_DOUBLE_EQ(m.e.y, 60);
  // The measured sides gain 0.0625 each: scales slightly above 1.
  EXPECT_DOUBLE_EQ(m.offset.scale().width(), (100.0625 - 10) / 90);
  // Both borders come off each side before dividing: 2 * (2 + 3) = 10 leaves 30 of the height 40,
  // so the scale is 30.0625 / 30, about 1.002.
  EXPECT_DOUBLE_EQ(m.offset.scale().height(), (40.0625 - 10) / 30);
  EXPECT_DOUBLE_EQ(m.offset.offset().x(), 15);
  EXPECT_DOUBLE_EQ(m.offset.offset().y(), 25);
  EXPECT_DOUBLE_EQ(m.offset.fiducial_reported_by_sensors().size().width(), 100.0625);
  EXPECT_DOUBLE_EQ(m.offset.fiducial_reported_by_sensors().point().y(), 20);
}

TEST(FiducialOffset, ParallelLinesGiveTheOriginAsCorner) {
  const EdgeLine top{{0, 0}, {10, 0}};
  const EdgeLine alsoHorizontal{{0, 5}, {10, 5}};
  const EdgeLine right{{10, -1}, {10, 8}};
  // The top and right edges cross at (10, 0), which becomes c. The second and fourth edges are one
  // and the same line, so d has no single crossing and gets (0, 0), as p does.
  const Measured m = Measure({10, 5}, top, alsoHorizontal, right, alsoHorizontal, 0, 0);
  EXPECT_EQ(m.p.x, 0.0);
  EXPECT_EQ(m.p.y, 0.0);
  EXPECT_EQ(m.c.x, 10.0);
  EXPECT_EQ(m.d.x, 0.0);
  EXPECT_EQ(m.d.y, 0.0);
}

// A mark turned, scaled and moved by known amounts, at every size and far from the
// origin, is measured back within the allowance added to each side.
TEST(FiducialOffset, RecoversRotationScaleAndOffset) {
  std::mt19937 random(99);
  std::uniform_real_distribution<double> turn(-20.0, 20.0);
  std::uniform_real_distribution<double> stretch(0.97, 1.03);
  for (const double size : {1.0, 72.0, 5000.0}) {
    for (const double far : {0.0, 1e5, -2e6}) {
      for (int round = 0; round < 5; ++round) {
        const double w = size * 1.5;
        const double h = size;
        const double degrees = turn(random);
        const double scale = stretch(random);
        const _POINTDOUBLE origin{far + size, far - 2 * size};
        const Mark mark = MarkAt(w, h, degrees, scale, origin);
        const double lineWidth = size * 0.02;
        const double margin = size * 0.05;
        const Measured m = Measure({w, h}, mark.top, mark.left, mark.right, mark.bottom, lineWidth, margin);
        // Rounding error grows with the coordinates, so the tolerance follows them: about 0.002
        // for far -2e6, but 1e-9 for size 1 at far 0.
        const double tolerance = 1e-9 * (std::abs(far) + size);
        EXPECT_NEAR(m.offset.angle(), degrees, 1e-6) << size << " " << far;
        EXPECT_NEAR(m.p.x, origin.x, tolerance);
        EXPECT_NEAR(m.p.y, origin.y, tolerance);
        const double border = 2 * (lineWidth + margin);
        EXPECT_NEAR(m.offset.scale().width(), (scale * w + 0.0625 - border) / (w - border), 1e-9);
        EXPECT_NEAR(m.offset.scale().height(), (scale * h + 0.0625 - border) / (h - border), 1e-9);
        const double a = degrees * M_PI / 180.0;
        const double inset = lineWidth + margin;
        // The inset is turned with the mark but not multiplied by its scale.
        EXPECT_NEAR(m.offset.offset().x(), origin.x + inset * (std::cos(a) - std::sin(a)), tolerance);
        EXPECT_NEAR(m.offset.offset().y(), origin.y + inset * (std::sin(a) + std::cos(a)), tolerance);
      }
    }
  }
}
