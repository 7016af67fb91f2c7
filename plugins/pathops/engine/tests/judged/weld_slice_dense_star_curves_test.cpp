// A dense star, whose loops touch each other at thousands of crossing points, with a
// circle of cubics: the curves keep the pair on the engine, which parts the star's
// touching places only where the circle comes near. The circle over the centre covers
// most of the crossings; off the centre its boundary runs through them. Welded and sliced at every size and
// distance of the tables, judged exactly under the even-odd rule the plugin reads.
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
  const std::string star = PlacedPathText(StarPolygon(61, 30, 0.1), 60, 0, 0);
  return {
      {"a dense star {61/30} and a circle of cubics over its centre", {star, FourCubicCircle(30, 30, 8)}},
      {"a dense star {61/30} and a circle of cubics across its crossings", {star, FourCubicCircle(37, 31, 8)}},
  };
}

class JudgedDenseStarCurves : public ::testing::TestWithParam<TableRow> {};

TEST_P(JudgedDenseStarCurves, Placements) {
  for (const region_judge::RowPlacement& p : region_judge::EveryScale())
    ExpectRowJudgedSound(region_judge::PlacedRow(GetParam(), p.size, p.offset, p.name));
}

INSTANTIATE_TEST_SUITE_P(Rows, JudgedDenseStarCurves, ::testing::ValuesIn(DenseStarCurveRows()),
                         [](const ::testing::TestParamInfo<TableRow>& info) {
                           return region_judge::TestNameOf(info.param);
                         });

}  // namespace
}  // namespace pathops_judged
