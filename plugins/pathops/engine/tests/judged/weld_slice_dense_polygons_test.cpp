// Straight-edged operands with enough edges that weld and slice hand them to the polygon
// sweep: dense stars, tangled polygons crossing themselves hundreds of times, a dense star
// and its near copies, many-sided circles touching and sharing vertices, zigzags crossing
// each other's teeth; welded and sliced at every size and distance of the tables, judged
// exactly under the even-odd rule the plugin reads, every operation handed to the polygon
// sweep, whose answer stands but where the engine would link a near miss (the zigzags'
// teeth a hundredth wide, far out). One test per row, each at every placement.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "EngineCall.h"
#include "PluginJudging.h"
#include "region_judge/PathText.h"
#include "region_judge/ShapeTexts.h"
#include "region_judge/TableRows.h"

namespace pathops_judged {
namespace {

using region_judge::PlacedPathText;
using region_judge::RegularPolygon;
using region_judge::ShapeDice;
using region_judge::StarPolygon;
using region_judge::TableRow;
using region_judge::TangledPolygon;

// Teeth across the 60 by 60 square, upright or lying, as one closed contour.
std::string Zigzag(int teeth, bool upright) {
  std::string text;
  for (int k = 0; k <= 2 * teeth; ++k) {
    const double along = 60.0 * k / (2 * teeth), across = k % 2 == 1 ? 60 : 0;
    text += (k == 0 ? "M " : " L ") + std::to_string(upright ? along : across) + " " +
            std::to_string(upright ? across : along);
  }
  return text + " Z";
}

std::vector<TableRow> DensePolygonRows() {
  ShapeDice dice(909);
  const auto placed = [](const std::string& unitShape, double dx, double dy) {
    return PlacedPathText(unitShape, 60, dx, dy);
  };
  const std::string star41 = placed(StarPolygon(41, 20, 0.1), 0, 0);
  std::vector<TableRow> rows = region_judge::DenseStarRows(dice);
  rows.push_back({"tangled polygons of 60 vertices",
                  {placed(TangledPolygon(dice, 60), 0, 0), placed(TangledPolygon(dice, 60), 4, 14)}});
  rows.push_back({"tangled polygons of 60 vertices, three",
                  {placed(TangledPolygon(dice, 60), 0, 0), placed(TangledPolygon(dice, 60), 10, 5),
                   placed(TangledPolygon(dice, 60), 4, 14)}});
  rows.push_back({"dense stars {41/20} and {37/18} and a square across them",
                  {star41, placed(StarPolygon(37, 18, 0.7), 9, 6), region_judge::SquareText(30, 30, 40)}});
  for (const std::vector<TableRow>& more : {region_judge::DenseNearCopyRows(), region_judge::ManySidedCircleRows()})
    rows.insert(rows.end(), more.begin(), more.end());
  const std::vector<TableRow> last = {
      {"a circle of 96 sides with a hole of 48 and a square across both",
       {RegularPolygon(96, 30, 30, 30, 0) + " " + RegularPolygon(48, 30, 30, 15, 0.1),
        region_judge::SquareText(25, 0, 20)}},
      {"zigzags of 20 teeth, one upright and one lying", {Zigzag(20, true), Zigzag(20, false)}},
  };
  rows.insert(rows.end(), last.begin(), last.end());
  return rows;
}

class JudgedDensePolygons : public ::testing::TestWithParam<TableRow> {};

TEST_P(JudgedDensePolygons, Placements) {
  for (const region_judge::RowPlacement& p : region_judge::EveryScale())
    ExpectRowJudgedSound(region_judge::PlacedRow(GetParam(), p.size, p.offset, p.name),
                         RoutesByOperandCount(GetParam(), kHandedToThePolygonSweep, kWeldOnThePolygonSweep));
}

// Twice the signed area of the answer's contours (y up), cubics taken as their chords.
double TwiceSignedArea(const std::string& answer) {
  double sum = 0;
  for (const region_judge::Subpath& s : region_judge::ReadPathText(answer)) {
    region_judge::Point from = s.start;
    for (const region_judge::Segment& segment : s.segments) {
      sum += (from.x - segment.end.x) * (from.y + segment.end.y);
      from = segment.end;
    }
    sum += (from.x - s.start.x) * (from.y + s.start.y);
  }
  return sum;
}

// The judge reads an answer under both rules, which a boundary turned the other way round
// together with all the others passes: the engine writes outer boundaries
// counter-clockwise (y up) and holes the other way, so the signed areas of an answer add up
// to its area, a positive one.
TEST_P(JudgedDensePolygons, WeldTurnsItsOuterBoundariesTheEnginesWay) {
  EXPECT_GT(TwiceSignedArea(engine_call::WeldPathTexts(GetParam().operands, "Weld")), 0);
}

// A text that reads as nothing changes nothing, to the byte, whether it is a contour
// without area or a line among the regions: the weld of the others answers.
TEST(WeldOfDenseTexts, ATextThatReadsAsNothingChangesNothing) {
  ShapeDice dice(911);
  const std::string a = PlacedPathText(TangledPolygon(dice, 40), 60, 0, 0);
  const std::string b = PlacedPathText(TangledPolygon(dice, 40), 60, 12, 7);
  const std::string c = PlacedPathText(StarPolygon(41, 20, 0.1), 60, 5, 5);
  const std::string welded = engine_call::WeldPathTexts({a, b, c}, "Weld");
  EXPECT_EQ(engine_call::WeldPathTexts({a, "M 10 10 L 20 20 Z", b, c}, "Weld"), welded);
  EXPECT_EQ(engine_call::WeldPathTexts({a, b, "M 3 3 Z", c}, "Weld"), welded);
  EXPECT_EQ(engine_call::WeldPathTexts({a, "M 10 10 L 20 20 Z", b}, "Weld"),
            engine_call::WeldPathTexts({a, b}, "Weld"));
}

// A corner off an edge of a dense operand by less than the rounding of a computed crossing
// (1e-13 against 2^-44 of 100), the edges leaving it away from the other operand: the
// weld of many texts links the near miss, so that the corner's triangle and the comb are
// one contour touching itself there (the square apart is the other), where the sweep
// alone would keep them apart; the two-path operation links no such corner and keeps two.
TEST(WeldOfDenseTexts, ACornerWithinRoundingOfAnEdgeWeldsAsTheEngineLinksIt) {
  std::string comb = "M 0 0 L 100 0";
  for (int k = 0; k <= 80; ++k) comb += " L " + std::to_string(100 - k * 100 / 80) + " " + (k % 2 == 0 ? "100" : "90");
  comb += " Z";
  const std::string triangle = "M 50 -1e-13 L 40 -50 L 60 -50 Z";
  const auto contours = [](const std::string& welded) {
    size_t count = 0;
    for (size_t at = welded.find(" M "); at != std::string::npos; at = welded.find(" M ", at + 1)) ++count;
    return count;
  };
  // (The polygon sweep declines the near miss, and the two-path operation answers, exact.)
  const auto weldOf = [&](const std::vector<std::string>& texts, const ExpectedRoute& route) {
    const EngineRouteRecording recording;
    const std::string welded = engine_call::WeldPathTexts(texts, "Weld");
    const std::string departure = RouteDeparture(recording.Taken(), route);
    EXPECT_TRUE(departure.empty()) << departure;
    return welded;
  };
  EXPECT_EQ(contours(weldOf({comb, triangle}, {EngineRoute::kSweepNearMiss | EngineRoute::kTraced})), 2u);
  EXPECT_EQ(contours(weldOf({comb, triangle, "M 500 500 L 510 500 L 510 510 Z"}, kWeldInOnePass)), 2u);
}

INSTANTIATE_TEST_SUITE_P(Rows, JudgedDensePolygons, ::testing::ValuesIn(DensePolygonRows()),
                         [](const ::testing::TestParamInfo<TableRow>& info) {
                           return region_judge::TestNameOf(info.param);
                         });

}  // namespace
}  // namespace pathops_judged
