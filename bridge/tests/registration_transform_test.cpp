// The registration transform from four measured edge lines, the matrix that carries it
// into the cut, and the measurements that must never reach a cut.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "interaction/RegistrationTransform.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A mark at (1, 2), 8 by 6 outside, frame line 0.0625 and padding 0.25 (border 0.3125).
constexpr double kLineWidth = 0.0625;
constexpr double kPadding = 0.25;
const _SIZEDOUBLE kOuter{8.0, 6.0};

struct Fit {
  _POINTDOUBLE tl, tr, bl, br;
  RegistrationResult result;
  nb::PBFiducialOffset offset;
};

Fit FitLines(const EdgeLine& top, const EdgeLine& left, const EdgeLine& right, const EdgeLine& bottom) {
  Fit fit;
  ComputeRegistrationTransform(kLineWidth, kPadding, kOuter, top, left, right, bottom, fit.tl, fit.tr, fit.bl, fit.br,
                               fit.result);
  CopyRegistrationResult(fit.result, fit.offset);
  return fit;
}

}  // namespace

TEST(RegistrationTransform, AlignedMarkIsFoundAtItsCornerWithoutRotation) {
  const Fit fit = FitLines({{2, 2}, {8, 2}}, {{1, 3}, {1, 7}}, {{9, 3}, {9, 7}}, {{2, 8}, {8, 8}});
  EXPECT_EQ(fit.tl.x, 1.0);
  EXPECT_EQ(fit.tl.y, 2.0);
  EXPECT_EQ(fit.br.x, 9.0);
  EXPECT_EQ(fit.br.y, 8.0);
  EXPECT_EQ(fit.offset.angle(), 0.0);
  EXPECT_EQ(fit.offset.vertical_angle(), 90.0);
  // Each measured side gains 0.0625 before the scale is formed.
  EXPECT_EQ(fit.offset.scale().width(), (8.0625 - 0.625) / (8.0 - 0.625));
  EXPECT_EQ(fit.offset.scale().height(), (6.0625 - 0.625) / (6.0 - 0.625));
  EXPECT_EQ(fit.offset.offset().x(), 1.3125);
  EXPECT_EQ(fit.offset.offset().y(), 2.3125);
  EXPECT_EQ(fit.offset.fiducial_reported_by_sensors().point().x(), 1.0);
  EXPECT_EQ(fit.offset.fiducial_reported_by_sensors().size().width(), 8.0625);
  EXPECT_EQ(fit.offset.fiducial_reported_by_sensors().size().height(), 6.0625);
}

TEST(RegistrationTransform, SidesMeasuredOneSixteenthShortGiveScaleOne) {
  // The right and bottom lines are found a line width inside the frame: the allowance
  // added to each side makes up for it exactly.
  const Fit fit = FitLines({{2, 2}, {8, 2}}, {{1, 3}, {1, 7}}, {{8.9375, 3}, {8.9375, 7}}, {{2, 7.9375}, {8, 7.9375}});
  EXPECT_EQ(fit.offset.scale().width(), 1.0);
  EXPECT_EQ(fit.offset.scale().height(), 1.0);
  EXPECT_EQ(fit.offset.angle(), 0.0);
  EXPECT_EQ(fit.offset.vertical_angle(), 90.0);
  EXPECT_TRUE(IsUsableRegistration(fit.offset));
}

TEST(RegistrationTransform, RotationIsReadFromTheLongerPairOfLines) {
  // Turned by 2 degrees (clockwise on the mat), the top lines measured over a longer
  // stretch than the left ones, and the other way round.
  const double a = 2.0 * M_PI / 180.0;
  const auto place = [a](double u, double v) {
    return _POINTDOUBLE{1 + u * std::cos(a) - v * std::sin(a), 2 + u * std::sin(a) + v * std::cos(a)};
  };
  for (const bool longTop : {true, false}) {
    SCOPED_TRACE(longTop);
    const double along = longTop ? 7.0 : 2.0;
    const Fit fit = FitLines({place(0.5, 0), place(0.5 + along, 0)}, {place(0, 0.5), place(0, 4.5)},
                             {place(8, 0.5), place(8, 4.5)}, {place(0.5, 6), place(0.5 + along, 6)});
    EXPECT_NEAR(fit.offset.angle(), 2.0, 1e-9);
    EXPECT_NEAR(fit.offset.vertical_angle(), 92.0, 1e-9);
    EXPECT_NEAR(fit.tl.x, 1.0, 1e-12);
    EXPECT_NEAR(fit.tl.y, 2.0, 1e-12);
  }
}

TEST(RegistrationTransform, MatrixScalesThenRotatesThenMovesInPoints) {
  nb::PBFiducialOffset offset;
  offset.set_angle(30.0);
  offset.mutable_scale()->set_width(2.0);
  offset.mutable_scale()->set_height(0.5);
  offset.mutable_offset()->set_x(1.0);
  offset.mutable_offset()->set_y(2.5);
  const _MATRIXDOUBLE m = RegistrationMatrix(offset);
  const double r = 30.0 * 0.017453292519943295;
  EXPECT_DOUBLE_EQ(m.a, 2.0 * std::cos(r));
  EXPECT_DOUBLE_EQ(m.b, 2.0 * std::sin(r));
  EXPECT_DOUBLE_EQ(m.c, -0.5 * std::sin(r));
  EXPECT_DOUBLE_EQ(m.d, 0.5 * std::cos(r));
  EXPECT_EQ(m.e, 72.0);
  EXPECT_EQ(m.f, 180.0);
  // The image's point (10, 0) in points: stretched to 20, turned, then at the corner.
  const _POINTDOUBLE p = _POINTDOUBLE{10.0, 0.0}.ApplyTransform(m);
  EXPECT_NEAR(p.x, 72.0 + 20.0 * std::cos(r), 1e-12);
  EXPECT_NEAR(p.y, 180.0 + 20.0 * std::sin(r), 1e-12);
}

TEST(RegistrationTransform, IntersectLinesGivesNaNForLinesThatNeverMeet) {
  const _POINTDOUBLE crossing = IntersectLines({{0, 0}, {4, 0}}, {{1, -1}, {1, 3}});
  EXPECT_EQ(crossing.x, 1.0);
  EXPECT_EQ(crossing.y, 0.0);
  for (const _POINTDOUBLE& p :
       {IntersectLines({{0, 0}, {4, 0}}, {{0, 1}, {4, 1}}), IntersectLines({{0, 0}, {4, 0}}, {{2, 2}, {2, 2}})}) {
    EXPECT_TRUE(std::isnan(p.x));
    EXPECT_TRUE(std::isnan(p.y));
  }
}

// Measurements that would put NaN, infinity or a collapsed scale into the cut count as
// not found: the lines themselves, and the offset as reported.
TEST(RegistrationTransform, MeasurementsThatCannotPlaceACutAreRefused) {
  struct Lines {
    std::string name;
    EdgeLine top, left, right, bottom;
  };
  const std::vector<Lines> lines = {
      {"right parallel to the top", {{2, 2}, {8, 2}}, {{1, 3}, {1, 7}}, {{3, 4}, {7, 4}}, {{2, 8}, {8, 8}}},
      {"bottom parallel to the left", {{2, 2}, {8, 2}}, {{1, 3}, {1, 7}}, {{9, 3}, {9, 7}}, {{5, 3}, {5, 7}}},
      {"top one point", {{2, 2}, {2, 2}}, {{1, 3}, {1, 7}}, {{9, 3}, {9, 7}}, {{2, 8}, {8, 8}}},
      {"left one point", {{2, 2}, {8, 2}}, {{1, 3}, {1, 3}}, {{9, 3}, {9, 7}}, {{2, 8}, {8, 8}}},
      {"all four on one line", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{4, 0}, {5, 0}}, {{6, 0}, {7, 0}}},
  };
  for (const Lines& l : lines) {
    SCOPED_TRACE(l.name);
    const Fit fit = FitLines(l.top, l.left, l.right, l.bottom);
    EXPECT_FALSE(IsUsableRegistration(fit.offset));
  }

  struct Reported {
    std::string name;
    double angle, verticalAngle, scaleX, scaleY, offsetX, offsetY;
  };
  const std::vector<Reported> refused = {
      // clang-format off
      {"angle NaN", kNaN, 90, 1, 1, 1, 1},        {"vertical angle NaN", 0, kNaN, 1, 1, 1, 1},
      {"scale x NaN", 0, 90, kNaN, 1, 1, 1},      {"scale y infinite", 0, 90, 1, kInf, 1, 1},
      {"offset x NaN", 0, 90, 1, 1, kNaN, 1},     {"offset y infinite", 0, 90, 1, 1, 1, -kInf},
      {"scale x zero", 0, 90, 0, 1, 1, 1},        {"scale y negative", 0, 90, 1, -0.5, 1, 1},
      {"angle infinite", kInf, 90, 1, 1, 1, 1},
      // clang-format on
  };
  for (const Reported& r : refused) {
    SCOPED_TRACE(r.name);
    nb::PBFiducialOffset offset;
    offset.set_angle(r.angle);
    offset.set_vertical_angle(r.verticalAngle);
    offset.mutable_scale()->set_width(r.scaleX);
    offset.mutable_scale()->set_height(r.scaleY);
    offset.mutable_offset()->set_x(r.offsetX);
    offset.mutable_offset()->set_y(r.offsetY);
    EXPECT_FALSE(IsUsableRegistration(offset));
  }
  nb::PBFiducialOffset sound;
  sound.set_angle(-1.5);
  sound.set_vertical_angle(88.5);
  sound.mutable_scale()->set_width(0.998);
  sound.mutable_scale()->set_height(1.002);
  sound.mutable_offset()->set_x(-0.25);
  EXPECT_TRUE(IsUsableRegistration(sound));
}
