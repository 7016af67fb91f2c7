// A dense star, whose loops touch each other at thousands of crossing points, with a
// circle of cubics: the curves keep the pair on the engine, which parts the star's
// touching places only where the circle comes near, and the weld cuts away what lies
// deep inside the circle first. The circle over the centre covers most of the
// crossings; off the centre its boundary runs through them; given first it is the
// operand of few edges; a square across the centre makes the star two contours. Welded and
// sliced at every size and distance of the tables, judged exactly under the even-odd rule
// the plugin reads, every answer traced by the engine; the weld cuts away the covered part
// wherever the circle leaves a disc clear of it beyond snapping and flattening (from a
// hundred units wide), and where it does not, parts the star's touching places near the
// circle alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PluginJudging.h"
#include "region_judge/PathText.h"
#include "region_judge/ShapeTexts.h"
#include "region_judge/TableRows.h"

namespace pathops_judged {
namespace {

using region_judge::FourCubicCircle;
using region_judge::PlacedPathText;
using region_judge::StarPolygon;
using region_judge::TableRow;

std::vector<TableRow> DenseStarCurveRows() {
  const auto star = [](int points, int step) { return PlacedPathText(StarPolygon(points, step, 0.1), 60, 0, 0); };
  return {
      // (Odd at the centre: the star's region holds it.)
      {"a dense star {67/33} and a circle of cubics over its centre", {star(67, 33), FourCubicCircle(30, 30, 8)}},
      // (Even at the centre: a hole of the star there.)
      {"a dense star {67/32} and a circle of cubics across its crossings", {star(67, 32), FourCubicCircle(33, 31, 8)}},
      {"a circle of cubics over the centre of a dense star {67/33}, the circle first",
       {FourCubicCircle(29, 31, 6), star(67, 33)}},
      {"a dense star {67/33} with a square through its centre, and a circle of cubics there",
       {star(67, 33) + " " + region_judge::SquareText(27, 20, 8), FourCubicCircle(30, 30, 9)}},
  };
}

class JudgedDenseStarCurves : public ::testing::TestWithParam<TableRow> {};

// Below this size the disc clear of the circle's outline is too small for the pruning.
constexpr double kSmallestPrunedSize = 100;

TEST_P(JudgedDenseStarCurves, Placements) {
  constexpr ExpectedRoute kCurvesTraced = kTracedOnTheEngine | ExpectedRoute{EngineRoute::kCurvedOperands};
  for (const region_judge::RowPlacement& p : region_judge::EveryScale()) {
    const ExpectedRoute weld{p.size >= kSmallestPrunedSize ? EngineRoute::kCoveredPartPruned
                                                           : EngineRoute::kTouchingPartedNearOther};
    ExpectRowJudgedSound(region_judge::PlacedRow(GetParam(), p.size, p.offset, p.name),
                         {kCurvesTraced | weld, kCurvesTraced});
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, JudgedDenseStarCurves, ::testing::ValuesIn(DenseStarCurveRows()),
                         [](const ::testing::TestParamInfo<TableRow>& info) {
                           return region_judge::TestNameOf(info.param);
                         });

}  // namespace
}  // namespace pathops_judged
