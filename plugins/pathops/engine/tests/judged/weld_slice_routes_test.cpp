// One row for each route of the engine's route table (README.md, "Routes") that the other
// tables take only at some sizes or orders, or allow without asking for: each row holds
// each of its operations to the route it is there for, and judges the answer exactly (a
// refusal that the route expects is the answer). The shortcuts of the union sweep (a
// contour apart its own outline, swept after all where a piece repeats, contacts sought
// only near where boxes meet), the weld that sets a text of nothing aside, lines, the
// exact rerun, the polygon sweep declining a near miss and its answer standing for an
// operand meeting itself, the node lists' weld folded in pairs, the work limit.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PluginJudging.h"
#include "region_judge/ShapeTexts.h"
#include "region_judge/TableRows.h"

namespace pathops_judged {
namespace {

struct RouteRow {
  const char* name;
  std::vector<std::string> operands;
  std::vector<std::pair<PluginOperation, ExpectedRoute>> operations;
};

void PrintTo(const RouteRow& row, std::ostream* out) { *out << row.name; }

std::string Square(double x, double y, double side) { return region_judge::SquareText(x, y, side); }

// Teeth across the 60 by 60 square, upright or lying, as one closed contour.
std::string TeethAcross(int teeth, bool upright) {
  std::string text;
  for (int k = 0; k <= 2 * teeth; ++k) {
    const double along = 60.0 * k / (2 * teeth), across = k % 2 == 1 ? 60 : 0;
    text += (k == 0 ? "M " : " L ") + std::to_string(upright ? along : across) + " " +
            std::to_string(upright ? across : along);
  }
  return text + " Z";
}

// A dense comb, and a triangle whose corner lies 1e-13 off the comb's bottom edge.
std::vector<std::string> CombAndCornerWithinRounding() {
  std::string comb = "M 0 0 L 100 0";
  for (int k = 0; k <= 80; ++k) comb += " L " + std::to_string(100 - k * 100 / 80) + " " + (k % 2 == 0 ? "100" : "90");
  return {comb + " Z", "M 50 -1e-13 L 40 -50 L 60 -50 Z"};
}

std::vector<std::string> PolygonsInARowAndACircleApart() {
  std::vector<std::string> shapes;
  for (int k = 0; k < 6; ++k) shapes.push_back(region_judge::RegularPolygon(48, 100 + 190.0 * k, 100, 100, 0.1));
  shapes.push_back(region_judge::FourCubicCircle(100, 5000, 50));
  return shapes;
}

// Three triangles with edges on one line, as the weld handler hands them to the engine.
std::vector<std::string> TrianglesOnOneLine() {
  return {"M 53979.14346240522 19912.52241741904 L 0 127050.53437541903 L 90000 30000 Z",
          "M 35019.2 60000 L 40000 0 L 60000 10000 Z",
          "M 52742 22000 L 33419.063708459726 60720.24794329375 L 80000 50000 Z"};
}

std::vector<std::string> TipARoundingFromAVertex() {
  return {
      "M 3323326.4975737296 1488429.4762453013 L 3323243.667637461 1488521.6878683534 L 3323590.1459264974 "
      "1488749.6079831896 Z",
      "M 3324640.483170939 1489143.6723641318 L 3323467.575850275 1488959.1305086915 L 3323744.3813497946 "
      "1487742.381348417 L 3323590.145926497 1488749.60798319 L 3324016.7874018964 1488274.6431977493 Z"};
}

constexpr PluginOperation kWeld = PluginOperation::kWeld;
constexpr PluginOperation kAAndB = PluginOperation::kAAndB;
constexpr PluginOperation kAMinusB = PluginOperation::kAMinusB;
constexpr PluginOperation kBMinusA = PluginOperation::kBMinusA;

std::vector<std::pair<PluginOperation, ExpectedRoute>> WeldAndSlices(const ExpectedRoute& weld,
                                                                     const ExpectedRoute& slice) {
  return {{kWeld, weld}, {kAAndB, slice}, {kAMinusB, slice}, {kBMinusA, slice}};
}

std::vector<RouteRow> RouteRows() {
  const ExpectedRoute weldOfTwo{EngineRoute::kWeldOfTwo};
  const ExpectedRoute withLines = kTracedOnTheEngine | ExpectedRoute{EngineRoute::kLines};
  const ExpectedRoute apart = kFewStraightEdgesOnTheEngine | ExpectedRoute{EngineRoute::kNoMeetingPoints};
  const ExpectedRoute checked = kCurvesOnTheEngine | ExpectedRoute{EngineRoute::kTraced | EngineRoute::kResultChecked};
  const ExpectedRoute rerun = checked | ExpectedRoute{EngineRoute::kExactRerun};
  return {
      {"two squares and a triangle far from both",
       {Square(0, 0, 10), Square(5, 5, 10), "M 100 100 L 110 100 L 105 110 Z"},
       {{kWeld, kWeldInOnePass | ExpectedRoute{EngineRoute::kStarShapedOperand | EngineRoute::kOwnOutline,
                                               EngineRoute::kApartSweptAfterAll}}}},
      {"a square given twice and a triangle far from both",
       {Square(0, 0, 10), Square(0, 0, 10), "M 100 100 L 110 100 L 105 110 Z"},
       {{kWeld, kWeldInOnePass | ExpectedRoute{EngineRoute::kOwnOutline | EngineRoute::kApartSweptAfterAll}}}},
      {"six polygons of 48 sides in a row and a circle of cubics far from them",
       PolygonsInARowAndACircleApart(),
       {{kWeld, kWeldInOnePass | ExpectedRoute{EngineRoute::kCurvedOperands | EngineRoute::kOwnOutline |
                                               EngineRoute::kContactsNearBoxesOnly}}}},
      {"three bowties crossing each other",
       {"M 0 0 L 10 10 L 10 0 L 0 10 Z", "M 5 0 L 15 10 L 15 0 L 5 10 Z", "M 2 3 L 12 13 L 12 3 L 2 13 Z"},
       {{kWeld, kWeldInOnePass | ExpectedRoute{EngineRoute::kUnionExact}}}},
      {"three triangles with edges on one line",
       TrianglesOnOneLine(),
       {{kWeld, kWeldInOnePass},
        {PluginOperation::kWeldOfPlacedValues,
         kWeldInPairsOfTwoPaths | ExpectedRoute{EngineRoute::kWeldOfNodeLists | EngineRoute::kTwoPaths}}}},
      {"a square, a lone point and another square",
       {Square(0, 0, 10), "M 3 3", Square(5, 5, 10)},
       {{kWeld, ExpectedRoute{EngineRoute::kWeldOfMany | EngineRoute::kWeldSourceOfNothing | EngineRoute::kWeldOfTwo |
                                  EngineRoute::kTraced,
                              EngineRoute::kWeldOnePass | EngineRoute::kWeldInPairs}}}},
      {"a square with a line across it, and another square",
       {Square(0, 0, 100) + " M -10 50 L 110 50", Square(50, 50, 100)},
       WeldAndSlices(withLines | weldOfTwo, withLines)},
      {"two squares apart", {Square(0, 0, 10), Square(20, 0, 10)}, WeldAndSlices(apart | weldOfTwo, apart)},
      // Five crossings within two roundings of one point, labelled apart even exact.
      {"a triangle's tip a rounding from a pentagon's vertex",
       TipARoundingFromAVertex(),
       {{kWeld, weldOfTwo | ExpectedRoute{EngineRoute::kTraced | EngineRoute::kExactRerun |
                                              EngineRoute::kSweptInsteadOfRefused | EngineRoute::kPolygonSweep,
                                          EngineRoute::kRefusedUnsound}}}},
      {"a lens and its copy 1e-9 higher",
       {"M 0 0 C 10 0 10 10 0 10 L 1e-6 0 Z", "M 0 1e-9 C 10 1e-9 10 10.000000001 0 10.000000001 L 1e-6 1e-9 Z"},
       {{kWeld, checked | ExpectedRoute{{}, EngineRoute::kExactRerun}},
        {kAAndB, rerun},
        {kAMinusB, rerun},
        {kBMinusA, rerun}}},
      {"a dense comb and a corner within rounding of its edge", CombAndCornerWithinRounding(),
       WeldAndSlices(kHandedToThePolygonSweep |
                         ExpectedRoute{EngineRoute::kSweepNearMiss | EngineRoute::kTraced, EngineRoute::kPolygonSweep},
                     kOnThePolygonSweep)},
      {"a dense star {64/31} alone",
       {region_judge::PlacedPathText(region_judge::StarPolygon(64, 31, 0.2), 60, 0, 0), ""},
       {{kWeld, kOnThePolygonSweep | ExpectedRoute{EngineRoute::kSweepSelfMeeting}}}},
      {"circles of 48 sides touching at a vertex",
       {region_judge::RegularPolygon(48, 30, 30, 30, 0), region_judge::RegularPolygon(48, 90, 30, 30, 0)},
       WeldAndSlices(kOnThePolygonSweep | ExpectedRoute{{}, EngineRoute::kSweepSelfMeeting},
                     kOnThePolygonSweep | ExpectedRoute{{}, EngineRoute::kSweepSelfMeeting})},
      // 1.44 million crossings, beyond the polygon sweep's work.
      {"zigzags of 600 teeth, one upright and one lying",
       {TeethAcross(600, true), TeethAcross(600, false)},
       {{kWeld, ExpectedRoute{EngineRoute::kTwoPaths | EngineRoute::kWorkLimit, kEnginesClip}}}},
  };
}

class JudgedRoutes : public ::testing::TestWithParam<RouteRow> {};

TEST_P(JudgedRoutes, EachOperationTakesItsRoute) {
  const RouteRow& row = GetParam();
  for (const auto& [operation, route] : row.operations) {
    const PluginJudgement judgement = JudgePluginOperation({row.name, row.operands}, operation, &route);
    EXPECT_TRUE(judgement.passed) << judgement.failure;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, JudgedRoutes, ::testing::ValuesIn(RouteRows()),
                         [](const ::testing::TestParamInfo<RouteRow>& info) {
                           return region_judge::TestNameOf(region_judge::TableRow{info.param.name, {}});
                         });

}  // namespace
}  // namespace pathops_judged
