// The union of a weld of many inputs sweeps over the pieces between the places where the
// contours meet. Where a contour just runs on through a place, the sweep hands the
// contour's next piece the ending piece's position; where pieces only end, or the ending
// pieces lie side by side, it puts the new pieces beside them; elsewhere it looks the
// place up. These arrangements put many ends at one place, pieces that coincide (merged
// into one), contours that touch without crossing and pieces that meet at a vertex,
// where those short cuts must give way; the region must be the inputs' union each time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "PathBooleanEngine.h"
#include "PathTextGeometry.h"
#include "SegmentGeometry.h"

namespace {

using engine_test::FlattenPathText;
using engine_test::Polyline;

// A long thin quadrilateral through (cx, cy), turned by `angle`.
std::string Spoke(double cx, double cy, double angle, double length, double width) {
  const double ux = std::cos(angle), uy = std::sin(angle);
  const double vx = -uy * width / 2, vy = ux * width / 2;
  const double corners[4][2] = {{cx - ux * length + vx, cy - uy * length + vy},
                                {cx - ux * length - vx, cy - uy * length - vy},
                                {cx + ux * length - vx, cy + uy * length - vy},
                                {cx + ux * length + vx, cy + uy * length + vy}};
  std::string text;
  for (int k = 0; k < 4; ++k)
    text += (k == 0 ? "M " : " L ") + std::to_string(corners[k][0]) + " " + std::to_string(corners[k][1]);
  return text + " Z";
}

// A square of side `side` with its lower left corner at (x, y), either way round.
std::string Square(double x, double y, double side, bool clockwise = false) {
  const std::string x0 = std::to_string(x), y0 = std::to_string(y);
  const std::string x1 = std::to_string(x + side), y1 = std::to_string(y + side);
  if (clockwise)
    return "M " + x0 + " " + y0 + " L " + x0 + " " + y1 + " L " + x1 + " " + y1 + " L " + x1 + " " + y0 + " Z";
  return "M " + x0 + " " + y0 + " L " + x1 + " " + y0 + " L " + x1 + " " + y1 + " L " + x0 + " " + y1 + " Z";
}

const char kBlob[] = "M 90 50 C 90 80 70 95 50 95 C 25 95 5 75 5 50 C 5 20 30 10 50 10 C 75 10 90 25 90 50 Z";
const char kBlobMoved[] =
    "M 120 50 C 120 80 100 95 80 95 C 55 95 35 75 35 50 C 35 20 60 10 80 10 C 105 10 120 25 120 50 Z";

TEST(UnionSweep, ArrangementsWithManyEndsAtOnePlaceGiveTheUnion) {
  const struct {
    const char* name;
    std::vector<std::string> texts;
    bool curved;
  } cases[] = {
      // Every piece of the blob is three pieces with the same two ends.
      {"three copies of a blob and one moved", {kBlob, kBlob, kBlob, kBlobMoved}, true},
      {"a square three times, once the other way round",
       {Square(0, 0, 10), Square(0, 0, 10, true), Square(0, 0, 10), Square(5, 5, 10)},
       false},
      // Shared edges run opposite ways; four corners meet in the middle places.
      {"three by three squares sharing edges",
       {Square(0, 0, 10), Square(10, 0, 10), Square(20, 0, 10), Square(0, 10, 10), Square(10, 10, 10),
        Square(20, 10, 10), Square(0, 20, 10), Square(10, 20, 10), Square(20, 20, 10)},
       false},
      // Crossings close together round the middle: at each two pieces end and two start.
      {"eight spokes crossing at one place",
       {Spoke(50, 50, 0.0, 40, 2), Spoke(50, 50, 0.4, 40, 2), Spoke(50, 50, 0.8, 40, 2), Spoke(50, 50, 1.2, 40, 2),
        Spoke(50, 50, 1.6, 40, 2), Spoke(50, 50, 2.0, 40, 2), Spoke(50, 50, 2.4, 40, 2), Spoke(50, 50, 2.8, 40, 2)},
       false},
      // Six pieces end and six start at the triangles' common corner.
      {"triangles with one corner in common",
       {"M 50 50 L 10 20 L 10 30 Z", "M 50 50 L 10 45 L 10 55 Z", "M 50 50 L 10 70 L 10 80 Z",
        "M 50 50 L 90 20 L 90 30 Z", "M 50 50 L 90 45 L 90 55 Z", "M 50 50 L 90 70 L 90 80 Z"},
       false},
      // Places where contours touch at a vertex, or one's vertex lies on another's edge.
      {"squares touching at corners and a triangle at an edge",
       {Square(0, 0, 10), Square(10, 10, 10), Square(20, 0, 10), "M 10 5 L 15 2 L 15 8 Z", "M 30 5 L 40 0 L 40 10 Z"},
       false},
      {"squares nested, touching the outer one at a corner",
       {Square(0, 0, 40), Square(0, 0, 10), Square(30, 30, 10), Square(15, 15, 10)},
       false},
      // Self-crossing shapes through the points of a grid of three, curves among their
      // edges: pieces run along each other and through each other's ends, and the
      // windings below a piece where a contour runs on are not always those noted for
      // the piece before it.
      {"three self-crossing shapes on a grid of three",
       {"M 2 0 L 2 1 L 1 0 L 0 0 C 0 1 0 1 1 1 L 1 2 Z", "M 1 1 L 1 2 C 2 0 2 0 2 0 C 0 0 0 1 2 2 L 0 1 Z",
        "M 2 1 L 0 1 L 0 2 C 0 2 2 0 2 1 L 0 1 L 1 0 L 2 0 L 1 2 Z"},
       true},
      {"a blob, its moved copy and spokes through both",
       {kBlob, kBlobMoved, Spoke(65, 52, 0.1, 60, 3), Spoke(65, 52, 1.3, 50, 3), Spoke(40, 30, 2.2, 30, 1)},
       true},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<Polyline>> regions;
    double perimeter = 0;
    for (const std::string& text : c.texts) {
      regions.push_back(FlattenPathText(text));
      perimeter += engine_test::Perimeter(regions.back());
    }
    std::string out;
    PathBooleanEngine().WeldPaths(out, c.texts);
    const auto result = FlattenPathText(out);
    // (Only the writing of the places where contours cross and the subdivision of the
    // curves stand between the two areas.)
    const double strip = c.curved ? 0.01 : 1e-6;
    EXPECT_NEAR(engine_test::RegionArea(result), engine_test::EvenOddUnionArea(regions), strip * perimeter + 1e-9)
        << c.name << "\n"
        << out;
    std::string where;
    EXPECT_FALSE(engine_test::ContoursCross(result, where)) << c.name << ": " << where;
    EXPECT_TRUE(engine_test::OrientedByNesting(result, where, strip)) << c.name << ": " << where;
  }
}

// A simple input that lies apart from the others is its own outline and skips the
// sweeps; the same shape written into another input's text (an input of two contours,
// which the sweeps take) must give the very same answer: its place among the result's
// contours, its first vertex, its direction and its curves' points.
TEST(UnionSweep, ShapesApartAreWrittenAsTheSweepWritesThem) {
  const char kStar[] = "M -200 0 L -180 40 L -220 40 Z";
  const char kFarBlob[] =
      "M 390 50 C 390 80 370 95 350 95 C 325 95 305 75 305 50 C 305 20 330 10 350 10 C 375 10 390 25 390 50 Z";
  // (The apart shape first; it is joined into the last input's text. Three inputs or more
  // stay, so that both welds unite in one pass.)
  const struct {
    const char* name;
    std::vector<std::string> texts;
  } cases[] = {
      {"a triangle left of a blob and a square, a blob right of them", {kStar, kBlob, Square(60, 60, 50), kFarBlob}},
      {"a blob right of squares sharing an edge",
       {kFarBlob, Square(0, 0, 10), Square(10, 0, 10), Square(100, 0, 10, true)}},
      {"squares above and below overlapping ones",
       {Square(200, 300, 10), Square(0, 0, 10), Square(5, 5, 10), Square(-100, -50, 10, true), kStar}},
      {"a square just beyond snapping reach of another",
       {Square(11.3, 0, 10), Square(0, 0, 10), Square(5, -5, 3), kBlobMoved}},
      {"a clockwise blob among crossing spokes",
       {kFarBlob, Spoke(50, 50, 0.3, 40, 2), Spoke(50, 50, 1.9, 40, 2), kBlob}},
      {"squares far from the origin",
       {Square(3e7 + 500, -2e7, 100, true), Square(3e7, -2e7, 100), Square(3e7 + 50, -2e7 + 50, 100),
        Square(3e7 - 200, -2e7 - 200, 50)}},
      // Its first place is where the text starts: the outline starts at the vertex that
      // opens the text or at the one that closes it, whichever way the blob runs.
      {"a blob starting at its leftmost place",
       {"M 305 50 C 305 20 330 10 350 10 C 375 10 390 25 390 50 C 390 80 370 95 350 95 C 325 95 305 75 305 50 Z", kBlob,
        Square(60, 60, 50), Square(0, 0, 10)}},
      {"a clockwise blob starting at its leftmost place",
       {"M 305 50 C 305 75 325 95 350 95 C 370 95 390 80 390 50 C 390 25 375 10 350 10 C 330 10 305 20 305 50 Z", kBlob,
        Square(60, 60, 50), Square(0, 0, 10)}},
  };
  for (const auto& c : cases) {
    std::string apart;
    PathBooleanEngine().WeldPaths(apart, c.texts);
    std::vector<std::string> joined(c.texts.begin() + 1, c.texts.end());
    joined.back() += " " + c.texts.front();
    std::string swept;
    PathBooleanEngine().WeldPaths(swept, joined);
    EXPECT_EQ(apart, swept) << c.name;
    EXPECT_FALSE(apart.empty()) << c.name;
  }
}

// A star-shaped input that overlaps only some others has its edges beyond every overlap
// left out of the search for contacts; the answer must be the one the search over every
// edge gives. Each input written with a small square far from everything (an input of
// two contours, which nothing leaves out) must give the very same contours, the squares
// apart, which are written as the sweep writes them.
TEST(UnionSweep, EdgesBeyondEveryOverlapAreLeftAsTheSearchLeavesThem) {
  auto ring = [](double cx, double cy, double radius, int corners, double turn) {
    std::string text;
    for (int k = 0; k < corners; ++k) {
      const double a = turn + 6.283185307179586 * k / corners;
      text += (k == 0 ? "M " : " L ") + std::to_string(cx + radius * std::cos(a)) + " " +
              std::to_string(cy + radius * std::sin(a));
    }
    return text + " Z";
  };
  const struct {
    const char* name;
    std::vector<std::string> texts;
  } cases[] = {
      {"a row of rings, each overlapping the next",
       {ring(0, 0, 30, 100, 0.1), ring(50, 5, 30, 100, 0.2), ring(100, 0, 30, 100, 0.3), ring(150, -5, 30, 100, 0.4),
        ring(200, 0, 30, 100, 0.5)}},
      {"blobs overlapping a ring at its sides, one touching another at a corner",
       {ring(0, 0, 40, 200, 0.0), kBlob, Square(-60, -10, 25), Square(-85, -35, 25), ring(20, -50, 15, 24, 0.7)}},
      // Contacts on the very edges of the boxes' overlaps: a shared stretch of edge, a
      // corner on another's edge.
      {"squares sharing part of an edge, a triangle's corner on an edge, a ring across",
       {ring(-10, 5, 12, 200, 0.0), Square(0, 0, 10), Square(10, 3, 5), "M 15 5.5 L 20 2 L 20 9 Z"}},
      {"rings far from the origin, one through another's corner",
       {ring(3e6, -2e6, 30, 120, 0.1), ring(3e6 + 45, -2e6 + 10, 30, 120, 0.2), Square(3e6 + 60, -2e6, 40),
        ring(3e6 - 40, -2e6 + 40, 20, 80, 0.3)}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> alone = c.texts;
    std::vector<std::string> withSquares;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      const std::string square = Square(-1e5 - 100.0 * static_cast<double>(i), 1e5, 10);
      alone.push_back(square);
      withSquares.push_back(c.texts[i] + " " + square);
    }
    std::string left, whole;
    PathBooleanEngine().WeldPaths(left, alone);
    PathBooleanEngine().WeldPaths(whole, withSquares);
    EXPECT_EQ(left, whole) << c.name;
    EXPECT_FALSE(left.empty()) << c.name;
  }
}

// A triangle whose corner lies off another's edge by less than the rounding of a computed
// crossing point (within snapping reach), the two edges leaving the corner away from the
// other triangle: the weld snaps the corner onto the edge whether the contact search
// tests the few edges pairwise or, with a ring of many edges in the same boxes (apart
// from the rest), sweeps them. The outline of the three shapes must be the same.
TEST(UnionSweep, ACornerWithinRoundingOfAnEdgeWeldsAsAmongManyEdges) {
  auto number = [](double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return std::string(text);
  };
  auto polygon = [&](const std::vector<std::pair<double, double>>& corners) {
    std::string text;
    for (size_t k = 0; k < corners.size(); ++k)
      text += (k == 0 ? "M " : " L ") + number(corners[k].first) + " " + number(corners[k].second);
    return text + " Z";
  };
  for (const double centre : {0.0, -1.5e7}) {
    const double half = 300, lo = centre - half, hi = centre + half;
    const double reach = SnappingDistance(std::fabs(lo), std::fabs(lo));
    const double off = 0.4 * reach / std::sqrt(2.0);
    const double vx = centre - off, vy = centre + off;
    const std::vector<std::string> shapes = {
        polygon({{lo, lo}, {hi, hi}, {hi, lo}}),
        polygon({{vx, vy}, {vx + half, vy + 2 * half}, {vx + half / 2, vy + 2 * half}}),
        polygon({{lo + 10, lo + 20}, {lo + 30, lo + 20}, {lo + 30, lo + 40}, {lo + 10, lo + 40}})};
    std::vector<std::pair<double, double>> ring;
    for (int k = 0; k < 200; ++k) {
      const double a = 6.283185307179586 * k / 200;
      ring.emplace_back(centre - 0.5 * half + 0.3 * half * std::cos(a), centre + 0.1 * half + 0.3 * half * std::sin(a));
    }
    std::vector<std::string> withRing = shapes;
    withRing.push_back(polygon(ring));
    std::string few, many;
    PathBooleanEngine().WeldPaths(few, shapes);
    PathBooleanEngine().WeldPaths(many, withRing);
    ASSERT_FALSE(few.empty()) << centre;
    EXPECT_EQ(many.substr(0, few.size()), few) << centre;
  }
}

}  // namespace
