// Reading SVG path data: separators, implicit repetition, relative commands, the smooth
// curves' reflections, arcs, and stopping at the first fault with what was read so far.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BvxSVGPath/SVGPathData.h"
#include "SVGPathTestSupport.h"

namespace bvx {
namespace {

using svg_path_test::lines;

// The contours are compared exactly, so expected coordinates have to be ones the reader reaches
// without rounding. Curved arcs are tested separately below for that reason.
struct ReadCase {
  std::string text;
  std::vector<Contour> contours;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it, a struct it
// cannot print would appear as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << '"' << svg_path_test::printable(c.text) << '"';
}

// The plain tests below can share this name, because the table's instances are registered under
// Texts/PathDataReading.
class PathDataReading : public testing::TestWithParam<ReadCase> {};

TEST_P(PathDataReading, GivesTheContours) {
  EXPECT_EQ(pathFromSVGPathData(GetParam().text).contours(), GetParam().contours)
      << "text: " << GetParam().text;
}

// Several rows expect this same line: some vary the separators, others break off after it and must
// keep it.
const Contour line10 = lines({{0, 0}, {10, 10}});

// In "M0 0L10-5.5.5" a sign or a second point starts a new number, giving 10, -5.5 and .5; the
// last has no partner and is dropped. T mirrors the previous control point: (10,10) about (20,0)
// gives (30,-10), but after a line it is the current point itself. Z adds no second line when the
// contour already ends at its start. An arc that ends where it begins adds nothing, unless a
// radius is 0, when it becomes a line of zero length.
INSTANTIATE_TEST_SUITE_P(
    Texts, PathDataReading,
    testing::Values(
        ReadCase{"", {}}, ReadCase{" ,\t\r\n ,, ", {}}, ReadCase{"10 20 L 5 5", {}},
        ReadCase{"M 10 20", {Contour({10, 20}, {})}},
        ReadCase{"m 10 20 30 40", {lines({{10, 20}, {40, 60}})}},
        ReadCase{"M 0 0 10 0 10 10 Z", {lines({{0, 0}, {10, 0}, {10, 10}, {0, 0}})}},
        ReadCase{"M 0 0 L 10 0 L 0 0 Z", {lines({{0, 0}, {10, 0}, {0, 0}})}},
        ReadCase{"M 0 0 L 10 0 Z L 5 5",
                 {lines({{0, 0}, {10, 0}, {0, 0}}), lines({{0, 0}, {5, 5}})}},
        ReadCase{"M 0 0 L 10 0 Z 5 5", {lines({{0, 0}, {10, 0}, {0, 0}}), lines({{0, 0}, {5, 5}})}},
        ReadCase{"M 1 1 M 2 2 L 3 3", {Contour({1, 1}, {}), lines({{2, 2}, {3, 3}})}},
        ReadCase{"M 0,0,L,10,,,10", {line10}},
        ReadCase{"M0 0L10-5.5.5", {lines({{0, 0}, {10, -5.5}})}},
        ReadCase{"M 0 0 L 10 10 L 20", {line10}},
        ReadCase{"M 0 0 L 10 L 20 20", {Contour({0, 0}, {})}},
        ReadCase{"M 0 0 L 10 10 X 5 5", {line10}}, ReadCase{"M 0 0 L 10 10 -", {line10}},
        ReadCase{"M 0 0 L 10 10 1e 5", {line10}}, ReadCase{"M 0 0\r\nL 10 10\r\n", {line10}},
        ReadCase{"M 0 0 H 10 V 10 h -10 z", {lines({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})}},
        ReadCase{"M 0 0 Q 10 10 20 0 T 40 0",
                 {Contour({0, 0}, {Contour::Component(Point(10, 10), Point(20, 0)),
                                   Contour::Component(Point(30, -10), Point(40, 0))})}},
        ReadCase{"M 0 0 L 20 0 T 40 0",
                 {Contour({0, 0}, {Contour::Component(Point(20, 0)),
                                   Contour::Component(Point(20, 0), Point(40, 0))})}},
        ReadCase{
            "M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0",
            {Contour({0, 0}, {Contour::Component(Point(0, 10), Point(10, 10), Point(10, 0)),
                              Contour::Component(Point(10, -10), Point(20, -10), Point(20, 0))})}},
        ReadCase{"M 0 0 A 0 5 0 0 1 20 0", {lines({{0, 0}, {20, 0}})}},
        ReadCase{"M 5 5 A 3 3 0 0 1 5 5", {Contour({5, 5}, {})}},
        ReadCase{"M 5 5 A 0 3 0 0 1 5 5", {lines({{5, 5}, {5, 5}})}},
        ReadCase{"A 10 10 0 2 0 20 0", {}}),
    [](const testing::TestParamInfo<ReadCase>& info) {
      // GoogleTest wants parameter names that are unique and made of letters, digits and
      // underscores, which the raw texts are not.
      return svg_path_test::caseName(info.index, info.param.text);
    });

TEST(PathDataReading, RelativeCommandsStartFromTheCurrentPoint) {
  // Offsets count from the point before the command, for control points as well as ends. From
  // (3,2), "q 1 1 2 0" gives the control point (4,3) and the end (5,2). Then t mirrors (4,3) about
  // (5,2) to (6,1) and ends at (7,2). In the same way s mirrors (9,3) about (10,2) to (11,1).
  const Path path = pathFromSVGPathData(
      "m 1 1 l 1 0 h 1 v 1 q 1 1 2 0 t 2 0 c 1 1 2 1 3 0 s 2 1 3 0 a 1 1 0 0 1 2 0 z");
  ASSERT_EQ(path.contours().size(), 1u);
  const Contour& contour = path.contours()[0];
  EXPECT_EQ(contour.start, Point(1, 1));
  // Seven commands give one component each, the arc gives two and the close one. The checks by
  // index below rely on this count.
  ASSERT_EQ(contour.components.size(), 10u);
  const std::vector<Contour::Component> leading{
      Contour::Component(Point(2, 1)),
      Contour::Component(Point(3, 1)),
      Contour::Component(Point(3, 2)),
      Contour::Component(Point(4, 3), Point(5, 2)),
      Contour::Component(Point(6, 1), Point(7, 2)),
      Contour::Component(Point(8, 3), Point(9, 3), Point(10, 2)),
      Contour::Component(Point(11, 1), Point(12, 3), Point(13, 2)),
  };
  for (std::size_t i = 0; i < leading.size(); ++i)
    EXPECT_EQ(contour.components[i], leading[i]) << i;
  // A half circle of radius 1 in two quarter cubics, then the close back to the start.
  EXPECT_EQ(contour.components[8].p, Point(15, 2));
  // The close goes to the contour's own start, not to the origin.
  EXPECT_EQ(contour.components[9], Contour::Component(Point(1, 1)));
}

TEST(PathDataReading, SmoothCubicReflectsTheLastCubicOfAnArc) {
  // The arc becomes components 0 and 1, so S is component 2. Its first control point mirrors the
  // second control point of component 1 about the arc's end (20,0), just as it would after a
  // written cubic.
  const Contour contour =
      pathFromSVGPathData("M 0 0 A 10 10 0 0 1 20 0 S 30 10 40 0").contours()[0];
  ASSERT_EQ(contour.components.size(), 3u);
  const Point arcC1 = *contour.components[1].c1;
  EXPECT_EQ(contour.components[2].c0, Point(2 * 20 - arcC1.x, 2 * 0 - arcC1.y));
}

TEST(PathDataReading, ArcsTurnWithTheSweepFlag) {
  // The ends lie 20 apart, which is the full diameter, so the centre is (10,0) and the large-arc
  // flag makes no difference. Sweep 1 passes through (10,-10) and sweep 0 through (10,10). The
  // midpoint is calculated and needs a tolerance, while the end has to be exactly the point given
  // in the text.
  const Contour positive = pathFromSVGPathData("M 0 0 A 10 10 0 0 1 20 0").contours()[0];
  ASSERT_EQ(positive.components.size(), 2u);
  EXPECT_TRUE(positive.components[0].p.isApproximatelyEqual({10, -10}, 1e-12));
  EXPECT_EQ(positive.components[1].p, Point(20, 0));
  EXPECT_TRUE(positive.components[0].c1.has_value());

  const Contour negative = pathFromSVGPathData("M 0 0 A 10 10 0 0 0 20 0").contours()[0];
  ASSERT_EQ(negative.components.size(), 2u);
  EXPECT_TRUE(negative.components[0].p.isApproximatelyEqual({10, 10}, 1e-12));

  // Radii too small to reach the end are scaled up to the half circle of radius 10.
  const Contour scaled = pathFromSVGPathData("M 0 0 A 1 1 0 0 1 20 0").contours()[0];
  // Half the chord is 10, so radii of 1 grow by a factor of 10 and the same curve results.
  EXPECT_TRUE(scaled.isApproximatelyEqual(positive, 1e-12));
}

TEST(PathDataReading, ArcFlagsAreSingleCharacters) {
  // "10" is the large-arc flag 1 and the sweep flag 0, then the end (20, 0).
  const Contour flags = pathFromSVGPathData("a 10 10 0 10 20 0").contours()[0];
  const Contour spelled = pathFromSVGPathData("a 10 10 0 1 0 20 0").contours()[0];
  // Neither text has an M. The arc starts at (0,0), so its relative end is also (20,0) in absolute
  // terms.
  EXPECT_EQ(flags, spelled);
  EXPECT_EQ(flags.components.back().p, Point(20, 0));
  // With no space after the flags' digits, "01" must still split into large-arc 0 and sweep 1.
  // Read as the single number 1, it would shift every later argument by one place.
  const Contour compact = pathFromSVGPathData("M 0 0 a 10 10 0 01 20 20").contours()[0];
  EXPECT_EQ(compact, pathFromSVGPathData("M 0 0 a 10 10 0 0 1 20 20").contours()[0]);
}

TEST(PathDataReading, BoundsAreMeasured) {
  // The last M opens a contour without components, and its point (10,10) does not widen the
  // bounds. They span (1,1) to (4,5), hence the size 3 by 4.
  EXPECT_EQ(pathFromSVGPathData("M 1 1 L 4 5 M 10 10").bounds(), Rectangle(1, 1, 3, 4));
}

}  // namespace
}  // namespace bvx
