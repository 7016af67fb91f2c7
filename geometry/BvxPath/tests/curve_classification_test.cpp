// Classification of curves into canonical types, and the type's own members.
#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "BvxPath/Curve.h"
#include "BvxPrimitive/Error.h"
#include "CurvePrinters.h"

namespace bvx {
namespace {

using Type = Curve::CanonicalType;

// Checks that a curve's shape, not its number of control points, decides its canonical type, and
// that the parameters stored in the type are right. Sample curves are classified and compared with
// hand-derived types, then the double point and the tolerance are tested more closely. The last
// tests build types directly, without a curve, to check their accessors, comparison and hash. This
// helper keeps the cubic samples short.
Curve cubic(Point p0, Point c0, Point c1, Point p1) { return Curve(p0, c0, c1, p1); }

TEST(CurveClassificationTest, Examples) {
  struct Case {
    const char* name;
    Curve curve;
    Type expected;
  };
  // The loop example has y = 6t(1 - t) and is symmetric about t = 0.5, so its double point needs t
  // + u = 1. Equal x then gives tu = 0.1, whose roots are about 0.113 and 0.887.
  const double loopT = (1 - std::sqrt(0.6)) / 2;
  // Setting the cross product of the first and second derivatives to zero gives 5t² - 5t + 1 = 0
  // for the double inflection example, with roots of about 0.276 and 0.724.
  const double inflectionT = (5 - std::sqrt(5.0)) / 10;
  // The cusp example has x' = 3(1 - 2t)² and y' = 3(1 - 2t), which both vanish at 0.5. The closed
  // quadratic runs out and back along one line, so it counts as linear although its ends coincide.
  const Case cases[] = {
      {"cusp", cubic({0, 0}, {1, 1}, {0, 1}, {1, 0}), Type::cubicCusp(0.5)},
      {"loop", cubic({0, 0}, {2, 2}, {-1, 2}, {1, 0}), Type::cubicLoop(loopT, 1 - loopT)},
      {"arch", cubic({0, 0}, {0, 1}, {1, 1}, {1, 0}), Type::cubicSimple()},
      {"s-curve", cubic({0, 0}, {1, 1}, {2, -1}, {3, 0}), Type::cubicSingleInflection(0.5)},
      {"double inflection", cubic({0, 0}, {1, 1}, {0, 1}, {2, 0}),
       Type::cubicDoubleInflection(inflectionT, 1 - inflectionT)},
      {"collinear cubic", cubic({0, 0}, {1, 0}, {2, 0}, {3, 0}), Type::linear()},
      {"cubic point", cubic({1, 1}, {1, 1}, {1, 1}, {1, 1}), Type::point()},
      // The ends coincide: the double point sits at the ends.
      {"closed cubic", cubic({0, 0}, {1, 1}, {-1, 1}, {0, 0}), Type::cubicLoop(0, 1)},
      {"proper quadratic", Curve({0, 0}, {1, 2}, {2, 0}), Type::quadratic()},
      {"control on the chord", Curve({0, 0}, {1, 0}, {2, 0}), Type::linear()},
      {"closed quadratic", Curve({0, 0}, {1, 5}, {0, 0}), Type::linear()},
      {"quadratic point", Curve({2, 2}, {2, 2}, {2, 2}), Type::point()},
      {"line", Curve({0, 0}, {1, 0}), Type::linear()},
      {"short line", Curve({0, 0}, {1e-9, 0}), Type::point()},
      {"nan", Curve::nan, Type::invalid()},
  };
  for (const Case& c : cases) {
    const Type type = c.curve.canonicalType();
    // Parameters are computed in floating point, so they are compared with a small tolerance,
    // while the kind of type has to match.
    EXPECT_TRUE(type.isApproximatelyEqual(c.expected, 1e-12))
        << c.name << ": " << testing::PrintToString(type);
  }
  // The same short line is a point at the default tolerance: its length of 1e-9 counts only once
  // the tolerance drops below it.
  EXPECT_EQ(Curve({0, 0}, {1e-9, 0}).canonicalType(1e-10), Type::linear());
}

TEST(CurveClassificationTest, LoopParametersMeetAtOnePoint) {
  const Curve loop = cubic({0, 0}, {2, 2}, {-1, 2}, {1, 0});
  const Type type = loop.canonicalType();
  ASSERT_EQ(type.loops().size(), 1u);
  const Intersection pair = type.loops().front();
  // With tu = 0.1 the height is 6 * 0.1 = 0.6, and symmetry puts x at 0.5. Both parameters must
  // land there, since a wrong pair could still sum to 1.
  EXPECT_TRUE(loop.value(pair.t).isApproximatelyEqual(Point(0.5, 0.6), 1e-12));
  EXPECT_TRUE(loop.value(pair.u).isApproximatelyEqual(Point(0.5, 0.6), 1e-12));
}

TEST(CurveClassificationTest, DoublePointsOnlyInsideTheCurveMakeLoops) {
  // A loop whose double point lies beyond the ends is simple.
  EXPECT_EQ(cubic({0, 0}, {3, 3}, {-2, 3}, {1, 0}).canonicalType().kind(), Type::Case::cubicLoop);
  // Here the double point solves t + u = 1 and tu = -2, giving t = -1 and u = 2. Both lie outside
  // 0 to 1, so the drawn part never crosses itself.
  EXPECT_EQ(cubic({0, 0}, {1, 3}, {3, 3}, {4, 0}).canonicalType(), Type::cubicSimple());
}

TEST(CurveClassificationTest, NaNToleranceIsRefused) {
  EXPECT_THROW((void)Curve({0, 0}, {1, 0}).canonicalType(std::nan("")), PreconditionError);
}

TEST(CurveClassificationTest, TypeMembers) {
  // A cusp reports its parameter as an inflection as well as a cusp, so code that gathers both
  // lists meets it twice.
  EXPECT_EQ(Type::cubicCusp(0.3).inflections(), std::vector<double>{0.3});
  EXPECT_EQ(Type::cubicCusp(0.3).cusps(), std::vector<double>{0.3});
  EXPECT_EQ(Type::cubicDoubleInflection(0.2, 0.7).inflections(), (std::vector<double>{0.2, 0.7}));
  EXPECT_EQ(Type::cubicSingleInflection(0.2).inflections(), std::vector<double>{0.2});
  EXPECT_TRUE(Type::cubicLoop(0.1, 0.9).inflections().empty());
  EXPECT_EQ(Type::cubicLoop(0.1, 0.9).loops(), (std::vector<Intersection>{{0.1, 0.9}}));
  EXPECT_TRUE(Type::quadratic().loops().empty());

  EXPECT_TRUE(Type::cubicSimple().isCubic());
  EXPECT_TRUE(Type::cubicCusp(0.5).isCubic());
  EXPECT_FALSE(Type::quadratic().isCubic());
  for (const Type& simple :
       {Type::point(), Type::linear(), Type::quadratic(), Type::cubicSimple()}) {
    EXPECT_TRUE(simple.isSimple());
  }
  // An invalid type is not simple, so a false answer does not by itself mean that the curve has a
  // loop, cusp or inflection.
  EXPECT_FALSE(Type::invalid().isSimple());
  EXPECT_FALSE(Type::cubicLoop(0.1, 0.9).isSimple());

  EXPECT_TRUE(
      Type::cubicLoop(0.1, 0.9).isApproximatelyEqual(Type::cubicLoop(0.1001, 0.8999), 1e-3));
  EXPECT_FALSE(Type::cubicLoop(0.1, 0.9).isApproximatelyEqual(Type::cubicLoop(0.1, 0.95), 1e-3));
  // Different kinds stay unequal even with equal parameters and a tolerance as wide as the whole
  // parameter range.
  EXPECT_FALSE(Type::cubicCusp(0.5).isApproximatelyEqual(Type::cubicSingleInflection(0.5), 1));
}

TEST(CurveClassificationTest, EqualityAndHashing) {
  EXPECT_EQ(Type::cubicCusp(0.5), Type::cubicCusp(0.5));
  EXPECT_NE(Type::cubicCusp(0.5), Type::cubicSingleInflection(0.5));
  EXPECT_NE(Type::cubicLoop(0.1, 0.9), Type::cubicLoop(0.1, 0.8));
  const std::hash<Type> hash;
  // 0.0 and -0.0 compare equal but differ in their bits, so a hash of the raw bits would break the
  // rule that equal keys hash alike.
  EXPECT_EQ(hash(Type::cubicCusp(0.0)), hash(Type::cubicCusp(-0.0)));
  const std::unordered_set<Type> set{Type::point(), Type::linear(), Type::cubicCusp(0.5),
                                     Type::cubicSingleInflection(0.5), Type::point()};
  // Five entries leave four: the repeated point collapses, while the cusp and the inflection at
  // 0.5 stay apart.
  EXPECT_EQ(set.size(), 4u);
}

}  // namespace
}  // namespace bvx
