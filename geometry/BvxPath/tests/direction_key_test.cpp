// The direction key a crossing node sorts its entries by: the order and the closeness of
// directions as their angles give them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "BvxPath/DirectionKey.h"
#include "BvxPrimitive/tests/SpecialNumbers.h"

namespace bvx {
namespace {

using special_numbers::inf;
using special_numbers::nan;

// Directions of every quadrant, on the axes with both zeros, at tiny, huge and subnormal
// sizes, and a spread of random ones at sizes 1e-2 to 1e7.
std::vector<Vector> directions() {
  // clang-format off
  std::vector<Vector> v = {
      {1, 0}, {1, -0.0}, {-1, 0}, {-1, -0.0}, {0, 1}, {-0.0, 1}, {0, -1}, {-0.0, -1},
      {1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {3, 4}, {-3, 4}, {-3, -4}, {3, -4},
      {1e-300, 3e-300}, {-2e300, 1e300}, {5e-324, -5e-324}, {-1e7, 1e-2}, {-1e7, -1e-2},
      {1e-2, 1e7}, {1e7, -1e-300}, {-1, 1e-17}, {-1, -1e-17}, {0, 0}};
  // clang-format on
  std::mt19937_64 engine(11);
  std::uniform_real_distribution<double> angle(-std::numbers::pi, std::numbers::pi);
  std::uniform_real_distribution<double> exponent(-2, 7);
  for (int k = 0; k < 400; ++k) {
    const double a = angle(engine);
    const double size = std::pow(10.0, exponent(engine));
    v.push_back({size * std::cos(a), size * std::sin(a)});
  }
  return v;
}

// Two angles that only rounding tells apart: the key need not order them as atan2 does.
bool withinRounding(double a, double b) { return std::fabs(a - b) < 1e-14; }

TEST(DirectionKeyTest, OrdersDirectionsAsTheirAngles) {
  const std::vector<Vector> all = directions();
  for (const Vector& a : all) {
    for (const Vector& b : all) {
      const double angleA = a.direction();
      const double angleB = b.direction();
      if (withinRounding(angleA, angleB)) continue;
      EXPECT_EQ(directionKey(a) < directionKey(b), angleA < angleB)
          << "(" << a.x << ", " << a.y << ") against (" << b.x << ", " << b.y << ")";
    }
  }
}

TEST(DirectionKeyTest, KeepsTheEndsAndTheZerosAtanTwoGives) {
  struct Case {
    Vector v;
    double key;
  };
  // clang-format off
  const Case cases[] = {
      {{1, 0}, 0},    {{1, -0.0}, 0},  {{0, 0}, 0},     {{0, 1}, 1},     {{0, -1}, -1},
      {{-1, 0}, 2},   {{-1, -0.0}, -2}, {{-0.0, 0}, 2}, {{-0.0, -0.0}, -2},
      {{7, 7}, 0.5},  {{-1e300, -1e300}, -1.5}};
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(directionKey(c.v), c.key) << "(" << c.v.x << ", " << c.v.y << ")";
  }
  EXPECT_TRUE(std::isnan(directionKey({nan, 1})));
  EXPECT_TRUE(std::isnan(directionKey({1, nan})));
  EXPECT_TRUE(std::isnan(directionKey({inf, inf})));
}

// The angle between two directions, brought into [0, π].
double angleBetween(const Vector& a, const Vector& b) {
  return std::fabs(std::remainder(a.direction() - b.direction(), 2 * std::numbers::pi));
}

TEST(DirectionKeyTest, TellsDirectionsWithinAnAngleAsTheirAnglesDo) {
  const std::vector<Vector> all = directions();
  for (const double limit : {std::numbers::pi / 8, std::numbers::pi / 3, 1e-3}) {
    const double squaredTangent = std::tan(limit) * std::tan(limit);
    for (const Vector& a : all) {
      for (const Vector& b : all) {
        const double between = angleBetween(a, b);
        if (std::fabs(between - limit) < 1e-12) continue;
        EXPECT_EQ(keysWithinAngle(directionKey(a), directionKey(b), squaredTangent),
                  between < limit)
            << "(" << a.x << ", " << a.y << ") against (" << b.x << ", " << b.y << ")";
      }
    }
  }
}

TEST(DirectionKeyTest, ANanKeyIsCloseToNone) {
  const double squaredTangent = 0.2;
  for (const double key : {-2.0, -1.0, 0.0, 0.5, 2.0, nan}) {
    EXPECT_FALSE(keysWithinAngle(nan, key, squaredTangent)) << key;
    EXPECT_FALSE(keysWithinAngle(key, nan, squaredTangent)) << key;
  }
  // Across the half turn both keys' ends are one direction.
  EXPECT_TRUE(keysWithinAngle(-2, 2, squaredTangent));
  EXPECT_TRUE(keysWithinAngle(-1.99, 1.99, squaredTangent));
}

}  // namespace
}  // namespace bvx
