// The closed-form polynomial solver and its small root collection.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BvxPath/Roots.h"
#include "BvxPrimitive/Error.h"

namespace bvx {
namespace {

// Coefficients run from the constant term up, so 2x - 4 is passed as (-4, 2, 0, 0). Copying the
// roots into a vector keeps the solver's order, which the table below depends on. The default
// tolerance is 2^-26, about 1.5e-8.
std::vector<double> rootsOf(double constant, double linear, double quadratic, double cubic,
                            double tolerance = 0x1p-26) {
  const Curve::Roots roots = Curve::polynomialRoots(constant, linear, quadratic, cubic, tolerance);
  return {roots.begin(), roots.end()};
}

TEST(RootsTest, Examples) {
  struct Case {
    const char* name;
    double c0, c1, c2, c3;
    std::vector<double> expected;
  };
  // Expected roots are compared slot by slot, so their order matters: x^2 - 1 gives 1 first, while
  // -x^2 + 1 gives -1 first. A repeated root is listed once. The constant 1e-9 lies below the
  // default tolerance, hence the root 0 where exact arithmetic would find none.
  const Case cases[] = {
      {"all zero", 0, 0, 0, 0, {}},
      {"2x - 4", -4, 2, 0, 0, {2}},
      {"x^2 - 1, +s root first", -1, 0, 1, 0, {1, -1}},
      {"-x^2 + 1", 1, 0, -1, 0, {-1, 1}},
      {"x^2 - 2x + 1, zero discriminant", 1, -2, 1, 0, {1}},
      {"x^2 + 1e-9, constant counts as zero", 1e-9, 0, 1, 0, {0}},
      {"x^2 + 1, no real root", 1, 0, 1, 0, {}},
      {"x^3 - x, trigonometric order", 0, -1, 0, 1, {1, -1, 0}},
      {"x^3 - 3x + 2, double root", 2, -3, 0, 1, {-2, 1}},
      {"x^3 - 8, one real root", -8, 0, 0, 1, {2}},
      {"x^3, triple root", 0, 0, 0, 1, {0}},
  };
  for (const Case& c : cases) {
    const std::vector<double> roots = rootsOf(c.c0, c.c1, c.c2, c.c3);
    // A wrong count must end the test here, since the loop indexes the expected roots by the
    // solver's count.
    ASSERT_EQ(roots.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < roots.size(); ++i) {
      EXPECT_NEAR(roots[i], c.expected[i], 1e-12) << c.name << " root " << i;
    }
  }
}

TEST(RootsTest, CubicRootsSolveThePolynomial) {
  // (x - 0.2)(x - 0.5)(x - 0.9) scaled by 3.
  const double a = 0.2, b = 0.5, c = 0.9;
  // Multiplied out, the coefficients are about -0.27, 2.19, -4.8 and 3.
  const std::vector<double> roots =
      rootsOf(-3 * a * b * c, 3 * (a * b + b * c + a * c), -3 * (a + b + c), 3);
  ASSERT_EQ(roots.size(), 3u);
  // Checking the residual instead of the values leaves the order of the roots open.
  for (double r : roots) EXPECT_NEAR(3 * (r - a) * (r - b) * (r - c), 0, 1e-14) << r;
}

TEST(RootsTest, IndexingAndCollectionMembers) {
  // The empty middle argument leaves no gap: 2.5 moves up to index 1 and the end index is 2.
  const Curve::Roots two(1.5, std::nullopt, 2.5);
  EXPECT_EQ(two.startIndex(), 0);
  EXPECT_EQ(two.endIndex(), 2);
  EXPECT_EQ(two[0], 1.5);
  EXPECT_EQ(two[1], 2.5);
  EXPECT_TRUE(std::isnan(two[2]));  // slots beyond the roots read NaN
  EXPECT_EQ(two.indexAfter(0), 1);
  EXPECT_EQ(two.indexBefore(2), 1);
  EXPECT_EQ(two.index(0, 2), 2);
  EXPECT_EQ(two.distance(2, 0), -2);

  try {
    (void)two[3];
    FAIL() << "index 3 must be refused";
  } catch (const PreconditionError& error) {
    EXPECT_STREQ(error.what(), "Index out of bounds");
  }
  EXPECT_THROW((void)two[-1], PreconditionError);
  // The end index 2 is a valid position but has no successor, just as 0 has no predecessor.
  EXPECT_THROW((void)two.indexAfter(2), PreconditionError);
  EXPECT_THROW((void)two.indexBefore(0), PreconditionError);
  EXPECT_THROW((void)two.index(1, 5), PreconditionError);
  EXPECT_THROW((void)two.distance(0, 3), PreconditionError);
}

TEST(RootsTest, EqualityIsExactOnEverySlot) {
  EXPECT_EQ(Curve::Roots(1, 2, 3), Curve::Roots(1, 2, 3));
  EXPECT_NE(Curve::Roots(1, 2, 3), Curve::Roots(1, 3, 2));
  // An unused slot holds NaN, so values with fewer than three roots are never equal.
  EXPECT_NE(Curve::Roots(1), Curve::Roots(1));
  const std::hash<Curve::Roots> hash;
  // The two zeros compare equal as doubles, so they must hash alike.
  EXPECT_EQ(hash(Curve::Roots(0.0)), hash(Curve::Roots(-0.0)));
  EXPECT_NE(hash(Curve::Roots(1, 2)), hash(Curve::Roots(2, 1)));
}

}  // namespace
}  // namespace bvx
