// The direct solution for pieces that cross at a clear angle: it answers only when it can
// vouch for the one crossing, and then lies on both pieces far more closely than the
// subdivision's tolerance; everything else is left to the search.
#include "BvxPath/TransversalCrossing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "BvxPath/Curve.h"
#include "CurvePrinters.h"

namespace bvx {
namespace {

struct Case {
  std::string name;
  Curve a;
  Curve b;
  bool answers;
};

const Curve gentleRise(Point(0, 0), Point(1, 0.2), Point(2, 0.5), Point(3, 1));

TEST(TransversalCrossingTest, AnswersOnlyForOneClearCrossingWithinBothPieces) {
  const Case cases[] = {
      {"cubics across each other", gentleRise,
       Curve(Point(1, 2), Point(1.3, 1), Point(1.6, 0), Point(2, -1)), true},
      {"quadratic across a cubic", gentleRise, Curve(Point(2, -1), Point(1.4, 0.5), Point(1, 2)),
       true},
      {"far from the origin", gentleRise.transformed(Transform::translation(1e7, -1e7)),
       Curve(Point(1, 2), Point(1.3, 1), Point(1.6, 0), Point(2, -1))
           .transformed(Transform::translation(1e7, -1e7)),
       true},
      // The second piece stops short of the first.
      {"crossing beyond a piece", gentleRise,
       Curve(Point(1, 3), Point(1.2, 2.5), Point(1.4, 2), Point(1.5, 1.5)), false},
      // Nearly the same direction: two meetings cannot be ruled out.
      {"running alongside", gentleRise,
       Curve(Point(0, 0.05), Point(1, 0.2), Point(2, 0.45), Point(3, 1.05)), false},
      // A piece turning through a right angle has no cone around its chord.
      {"an arch", Curve(Point(0, 0), Point(0, 1), Point(1, 1), Point(1, 0)),
       Curve(Point(-1, 0.5), Point(2, 0.5)), false},
  };
  const double tolerance = 1e-5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Intersection> crossing = transversalCrossing(c.a, c.b, tolerance);
    ASSERT_EQ(crossing.has_value(), c.answers);
    if (!crossing) continue;
    EXPECT_GE(crossing->t, 0);
    EXPECT_LE(crossing->t, 1);
    EXPECT_GE(crossing->u, 0);
    EXPECT_LE(crossing->u, 1);
    const double scale = std::max(1.0, c.a.p0.distance(Point::zero));
    EXPECT_LE(c.a.value(crossing->t).distance(c.b.value(crossing->u)), 1e-12 * scale);
  }
}

}  // namespace
}  // namespace bvx
