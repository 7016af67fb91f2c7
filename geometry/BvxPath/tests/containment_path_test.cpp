// Containment queries: the tolerance band, the grid, the enclosure tree with its derived
// lists, the overlap test, and the texts of the containment cases.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BvxPath/Containment.h"
#include "BvxPrimitive/Error.h"
#include "PathTestSupport.h"

namespace bvx {
namespace {

using contour_test::square;

// Turns against a plain square, so inside both the windings cancel under the nonzero rule, which
// makes the inner square a hole.
Contour reversedSquare(double side, Point origin) {
  Contour contour = square(side, origin);
  contour.reverse();
  return contour;
}

TEST(ContainmentText, CasesAndTexts) {
  // Round trip through the text; the literal texts below pin the spelling, which a round trip
  // alone would not notice changing.
  for (Containment containment : allContainments) {
    EXPECT_EQ(containmentFromRawValue(rawValue(containment)), containment);
  }
  EXPECT_EQ(rawValue(Containment::on), "on");
  EXPECT_EQ(rawValue(Containment::inside), "inside");
  EXPECT_EQ(rawValue(Containment::outside), "outside");
  EXPECT_EQ(containmentFromRawValue("Inside"), std::nullopt);
  EXPECT_EQ(containmentFromRawValue(""), std::nullopt);
}

TEST(PointContainment, EmptyPathContainsNothing) {
  const Path empty;
  // The third argument selects the even-odd rule when true and the nonzero rule when false.
  EXPECT_EQ(containment(empty, Point(0, 0), false), Containment::outside);
  EXPECT_EQ(containmentGrid(empty, Rectangle(-1, -1, 2, 2), 2, 2, false),
            std::vector<std::vector<Containment>>(2, {Containment::outside, Containment::outside}));
  // Without contours the derived lists have no entries at all, rather than one entry for an empty
  // root.
  EXPECT_TRUE(enclosedContours(empty).empty());
  EXPECT_TRUE(enclosingContours(empty).empty());
  EXPECT_TRUE(enclosedContourDepths(empty).empty());
  EXPECT_TRUE(boundaryContours(empty).empty());
}

// At (5, 5) the squares turning the same way give winding 2: nonzero, hence inside, but even,
// hence outside under even-odd. Turning opposite ways they give 0, which is outside under both
// rules. A NaN point is reported as outside instead of failing.
TEST(PointContainment, WindingRulesOnNestedContours) {
  const Path sameWay(std::vector<Contour>{square(10), square(4, Point(3, 3))});
  const Path opposite(std::vector<Contour>{square(10), reversedSquare(4, Point(3, 3))});
  const Point between(1, 1);
  const Point innermost(5, 5);
  const struct {
    // A reference, so the paths must outlive the table; they are locals declared before it.
    const Path& path;
    Point point;
    bool evenOdd;
    Containment expected;
  } cases[] = {
      {sameWay, between, false, Containment::inside},
      {sameWay, between, true, Containment::inside},
      {sameWay, innermost, false, Containment::inside},
      {sameWay, innermost, true, Containment::outside},
      {opposite, innermost, false, Containment::outside},
      {opposite, innermost, true, Containment::outside},
      {opposite, Point(20, 20), false, Containment::outside},
      {opposite, Point::nan, false, Containment::outside},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(containment(c.path, c.point, c.evenOdd), c.expected)
        << c.point.x << "," << c.point.y << " evenOdd " << c.evenOdd;
    // The same query with a bounding hierarchy passed in. It must belong to the same path and must
    // not change the answer.
    const Path::Hierarchy hierarchy = c.path.boundingHierarchy();
    EXPECT_EQ(containment(c.path, c.point, c.evenOdd, &hierarchy), c.expected);
  }
}

TEST(PointContainment, ToleranceBandIsStrict) {
  const Path path(square(10));
  // A distance equal to the tolerance is already off the boundary: 0.5 away gives outside or
  // inside, 0.49 gives on. The band reaches to both sides of the edge.
  EXPECT_EQ(containment(path, Point(5, -0.5), false, nullptr, 0.5), Containment::outside);
  EXPECT_EQ(containment(path, Point(5, -0.49), false, nullptr, 0.5), Containment::on);
  EXPECT_EQ(containment(path, Point(5, 0.5), false, nullptr, 0.5), Containment::inside);
  EXPECT_EQ(containment(path, Point(5, 0.49), false, nullptr, 0.5), Containment::on);
  // The default tolerance is 1e-5 of the larger side (10 here).
  EXPECT_EQ(containment(path, Point(5, 0.00009), false), Containment::on);
  // 1e-5 times 10 is 0.0001, so 0.00011 is just beyond the band and 0.00009 above is within it.
  EXPECT_EQ(containment(path, Point(5, 0.00011), false), Containment::inside);

  // An open contour contains nothing, yet a point near it is on it.
  const Path open(path_test::lines({{0, 0}, {10, 0}, {10, 10}}));
  // The distance 1e-6 is below the default tolerance, so the nearness to the outline decides
  // before any winding is considered.
  EXPECT_EQ(containment(open, Point(5, 1e-6), false), Containment::on);
  // Closing the contour with a straight line from (10, 10) to (0, 0) would put (9, 1) inside. The
  // result shows that no such closing line is added.
  EXPECT_EQ(containment(open, Point(9, 1), false), Containment::outside);
  EXPECT_FALSE(open.contains(Point(9, 1), false));
}

TEST(ContainmentGrid, RowsOfCellCentres) {
  // A ring: outer square 0..10, hole 4..6 turning the other way.
  const Path ring(std::vector<Contour>{square(10), reversedSquare(2, Point(4, 4))});
  const auto grid = containmentGrid(ring, Rectangle(-5, -5, 20, 20), 4, 4, false);
  // Cell centres at -2.5, 2.5, 7.5, 12.5 in both axes.
  using C = Containment;
  // The hole spans 4 to 6 and no centre falls into it, since 2.5 and 7.5 lie on either side. The
  // grid samples centres only, so the hole does not show here.
  const std::vector<std::vector<C>> expected = {
      {C::outside, C::outside, C::outside, C::outside},
      {C::outside, C::inside, C::inside, C::outside},
      {C::outside, C::inside, C::inside, C::outside},
      {C::outside, C::outside, C::outside, C::outside},
  };
  EXPECT_EQ(grid, expected);

  // Cells are now 2 wide with centres 1, 3, 5, 7, 9, so the middle one samples the hole. The first
  // index is the row (y) and the second the column (x): fine[2][1] is the point (3, 5).
  const auto fine = containmentGrid(ring, Rectangle(0, 0, 10, 10), 5, 5, false);
  EXPECT_EQ(fine[2][2], C::outside);  // the hole's centre
  EXPECT_EQ(fine[2][1], C::inside);
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 5; ++column) {
      // The centre of a cell is its index times 2 plus half a cell. Each grid entry must agree
      // with a separate contains query at that point.
      const Point centre(1 + 2 * column, 1 + 2 * row);
      EXPECT_EQ(fine[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)],
                ring.contains(centre, false) ? C::inside : C::outside);
    }
  }

  // The column count comes before the row count: 3 by 0 has no rows, while 0 by 2 has two empty
  // rows. A negative count breaks the precondition and throws.
  EXPECT_TRUE(containmentGrid(ring, Rectangle(0, 0, 1, 1), 3, 0, false).empty());
  EXPECT_EQ(containmentGrid(ring, Rectangle(0, 0, 1, 1), 0, 2, false),
            std::vector<std::vector<C>>(2));
  EXPECT_THROW(containmentGrid(ring, Rectangle(0, 0, 1, 1), -1, 2, false), PreconditionError);
}

TEST(EnclosureTree, NestedSquares) {
  const Path nested(
      std::vector<Contour>{square(10), square(6, Point(2, 2)), square(2, Point(4, 4))});
  // Each contour maps only to those directly inside it: 0 holds 1, but not 2, which belongs to 1.
  // The enclosing list gives the inverse, with no value for an outermost contour. The depth counts
  // the steps outwards, so it runs 0, 1, 2, and only depth 0 is a boundary contour.
  EXPECT_EQ(enclosedContours(nested), (std::map<int, std::set<int>>{{0, {1}}, {1, {2}}, {2, {}}}));
  EXPECT_EQ(enclosingContours(nested), (std::vector<std::optional<int>>{std::nullopt, 0, 1}));
  EXPECT_EQ(enclosedContourDepths(nested), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(boundaryContours(nested), (std::vector<int>{0}));

  // Listed innermost first, the order of the left edges still places the outer one first.
  const Path reordered(std::vector<Contour>{square(2, Point(4, 4)), square(10)});
  // Results stay indexed by the position in the path, not by the processing order: contour 0 is
  // the inner square with depth 1.
  EXPECT_EQ(enclosedContourDepths(reordered), (std::vector<int>{1, 0}));

  const Path apart(std::vector<Contour>{square(2), square(2, Point(5, 0))});
  EXPECT_EQ(enclosedContourDepths(apart), (std::vector<int>{0, 0}));
  EXPECT_EQ(boundaryContours(apart), (std::vector<int>{0, 1}));
}

TEST(EnclosureTree, CrossingTouchingAndOpenContours) {
  // The second square starts inside the first but crosses it.
  const Path crossed(std::vector<Contour>{square(10), square(10, Point(5, 5))});
  EXPECT_EQ(enclosedContourDepths(crossed), (std::vector<int>{0, 0}));

  // A contour starting on another's boundary is not enclosed by it.
  const Path touching(
      std::vector<Contour>{square(10), path_test::lines({{0, 5}, {5, 5}, {5, 6}, {0, 5}})});
  EXPECT_EQ(enclosedContourDepths(touching), (std::vector<int>{0, 0}));

  // An open contour encloses nothing but can be enclosed.
  const Path open(std::vector<Contour>{path_test::lines({{-1, -1}, {20, -1}, {20, 20}, {-1, 20}}),
                                       square(2, Point(3, 3)), path_test::lines({{1, 1}, {2, 2}})});
  // The open outline runs around both other contours, yet neither gets a depth above 0.
  EXPECT_EQ(enclosedContourDepths(open), (std::vector<int>{0, 0, 0}));
  const Path inside(std::vector<Contour>{square(10), path_test::lines({{1, 1}, {2, 2}})});
  EXPECT_EQ(enclosedContourDepths(inside), (std::vector<int>{0, 1}));
}

TEST(Overlap, AreasAndOutlines) {
  const Path a(square(10));
  // A plus sign: the outlines cross, but neither holds the other's start point.
  const Path wide = Path::rectangle(Rectangle(0, 4, 10, 2));
  const Path tall = Path::rectangle(Rectangle(4, 0, 2, 10));
  const Path inside(square(2, Point(2, 2)));
  const Path far(square(2, Point(30, 30)));
  const Path ringOpposite(std::vector<Contour>{square(10), reversedSquare(6, Point(2, 2))});
  const Path inHole(square(2, Point(4, 4)));
  const Path touching(square(10, Point(10, 0)));

  // Confirms the setup: with neither start point inside the other shape, overlaps() can find this
  // pair only through the crossing outlines.
  EXPECT_FALSE(wide.contains(tall.contours()[0].start, false));
  EXPECT_FALSE(tall.contains(wide.contours()[0].start, false));
  EXPECT_TRUE(overlaps(wide, tall));
  // Here the outlines never meet, so the containment of one area in the other has to decide,
  // whichever path comes first.
  EXPECT_TRUE(overlaps(a, inside));
  EXPECT_TRUE(overlaps(inside, a));
  EXPECT_FALSE(overlaps(a, far));
  // The small square spans 4 to 6 within a hole of 2 to 8. It meets neither the filled ring nor an
  // outline, so lying within the outer square is not enough.
  EXPECT_FALSE(overlaps(ringOpposite, inHole));
  EXPECT_FALSE(overlaps(inHole, ringOpposite));
  EXPECT_TRUE(overlaps(ringOpposite, Path(square(1, Point(0.5, 0.5)))));
  // The squares share only the edge x = 10 and no area; touching outlines count as overlap.
  EXPECT_TRUE(overlaps(a, touching));

  const Path::Hierarchy hw = wide.boundingHierarchy();
  const Path::Hierarchy ht = tall.boundingHierarchy();
  // Each hierarchy may be given or null independently of the other, with the same result.
  EXPECT_TRUE(overlaps(wide, tall, &hw, &ht));
  EXPECT_TRUE(overlaps(wide, tall, nullptr, &ht));
  EXPECT_TRUE(overlaps(wide, tall, &hw, nullptr));
  EXPECT_FALSE(overlaps(wide, far, &hw, nullptr));
}

TEST(Overlap, SquaresSharingOnlyACornerMeetAtEveryScale) {
  // Side, and the corner both squares share. At 1e300 a squared length or an area is no
  // longer finite, which must not make the corner disappear.
  struct Case {
    // Squaring 1e300 would give 1e600, far above the largest double of about 1.8e308, while the
    // coordinates themselves stay finite, at most 3e300 in these cases.
    double side;
    Point corner;
  };
  const std::vector<Case> cases{{1e-2, Point(0, 0)},  {1, Point(0, 0)},
                                {1e7, Point(0, 0)},   {1, Point(1e7, -1e7)},
                                {1e300, Point(0, 0)}, {1e300, Point(1e300, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE("side " + std::to_string(c.side) + " at " + std::to_string(c.corner.x));
    // The lower square ends where the upper one begins, so their only common point is the corner.
    const Path lower(square(c.side, Point(c.corner.x - c.side, c.corner.y - c.side)));
    const Path upper(square(c.side, c.corner));
    // Leaves a gap of one side in x and two sides in y to the lower square. It scales with the
    // case, so a tolerance that grows with the size must still keep the two apart.
    const Path apart(square(c.side, Point(c.corner.x + c.side, c.corner.y + 2 * c.side)));
    EXPECT_TRUE(lower.intersects(upper));
    EXPECT_TRUE(upper.intersects(lower));
    EXPECT_TRUE(overlaps(lower, upper));
    EXPECT_TRUE(overlaps(upper, lower));
    EXPECT_FALSE(overlaps(lower, apart));
    EXPECT_FALSE(lower.intersects(apart));
  }
}

}  // namespace
}  // namespace bvx
