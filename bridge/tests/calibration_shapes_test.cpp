// What the pressure and theta calibrations cut and store, apart from the machine: the
// squares' pressures and paths, the trial theta values and their stored form, and the
// straight trial line.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>

#include "interaction/CustomerThetaCalibrationInteraction.h"
#include "interaction/CutSquaresToAdjustPressureCalibration.h"

namespace nb = NativeModel::Bridge;

namespace {

using Squares = CutSquaresToAdjustPressureCalibration;
using Theta = CustomerThetaCalibrationInteraction;

TEST(CutSquares, PressuresRunFromSeventyToOneHundredThirtyPercentTruncated) {
  struct Case {
    int nominal;
    std::array<int, 5> pressures;
  };
  for (const Case& c : {Case{200, {140, 170, 200, 230, 260}}, Case{7, {4, 5, 7, 8, 9}}, Case{0, {0, 0, 0, 0, 0}},
                        Case{1, {0, 0, 1, 1, 1}}}) {
    SCOPED_TRACE(c.nominal);
    for (int square = 0; square < Squares::kSquareCount; ++square) {
      EXPECT_EQ(Squares::SquarePressure(c.nominal, square), c.pressures[square]) << square;
    }
  }
}

TEST(CutSquares, EachSquareSitsNinePointsLowerThanTheOneBefore) {
  EXPECT_EQ(Squares::SquarePath(0), "M 9 0 L 9 108 L 117 108 L 117 0 L 9 0 ");
  EXPECT_EQ(Squares::SquarePath(1), "M 9 9 L 9 117 L 117 117 L 117 9 L 9 9 ");
  EXPECT_EQ(Squares::SquarePath(4), "M 9 36 L 9 144 L 117 144 L 117 36 L 9 36 ");
}

nb::PBCustomerTheta Rows(int rows, float start, float end) {
  nb::PBCustomerTheta settings;
  settings.set_number_of_rows(rows);
  settings.set_offset_start_degree(start);
  settings.set_offset_end_degree(end);
  return settings;
}

TEST(CustomerTheta, TrialValuesStepEvenlyFromZero) {
  const nb::PBCustomerTheta settings = Rows(5, 0.0f, 2.0f);
  const float expected[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(Theta::TrialDegrees(settings, row), expected[row - 1]) << row;
  // The start offset enters only through the span.
  EXPECT_EQ(Theta::TrialDegrees(Rows(3, 1.0f, 2.0f), 3), 1.0f);
}

// One row (or none) has no span to step over: its value is 0, never a division by zero.
TEST(CustomerTheta, ASingleRowTriesZero) {
  for (const int rows : {1, 0, -3}) {
    SCOPED_TRACE(rows);
    const float degrees = Theta::TrialDegrees(Rows(rows, 0.0f, 2.0f), 1);
    EXPECT_EQ(degrees, 0.0f);
    EXPECT_EQ(Theta::StoredRadians(degrees), 0u);
  }
}

TEST(CustomerTheta, StoredValuesAreFloatRadians) {
  EXPECT_EQ(Theta::StoredRadians(0.0f), 0u);
  EXPECT_EQ(std::bit_cast<float>(Theta::StoredRadians(2.0f)),
            static_cast<float>(2.0L * 3.14159265358979323846L / 180.0L));
  EXPECT_EQ(Theta::StoredRadians(90.0f), 0x3FC90FDBu);
  EXPECT_EQ(Theta::StoredRadians(-0.5f) & 0x80000000u, 0x80000000u);
  for (const float degrees : {0.5f, 1.0f, 1.5f}) {
    EXPECT_NEAR(std::bit_cast<float>(Theta::StoredRadians(degrees)), degrees * 3.14159265 / 180.0, 1e-9) << degrees;
  }
}

TEST(CustomerTheta, AStraightLineEndsWithAMoveToItsEnd) {
  EXPECT_EQ(Theta::BuildStraightLinePath(1.0, 2.0, 1.5, 2.0), "M 72 144 L 108 144 M 108 144 ");
  EXPECT_EQ(Theta::BuildStraightLinePath(0.25, 0.1, 0.75, 0.1), "M 18 7.2 L 54 7.2 M 54 7.2 ");
}

}  // namespace
