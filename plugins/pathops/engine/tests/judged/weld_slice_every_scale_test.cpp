// One row of every class of the tables at sizes from 1e-2 to 1e7, at the origin and 1e7
// away from it, welded and sliced, judged exactly; every answer the engine's own closed-
// contour operation at every placement, as at everyday size. One test per row, each at every
// placement.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PluginJudging.h"
#include "region_judge/TableRows.h"

namespace pathops_judged {
namespace {

class JudgedWeldSliceEveryScale : public ::testing::TestWithParam<region_judge::TableRow> {};

TEST_P(JudgedWeldSliceEveryScale, Placements) {
  for (const region_judge::RowPlacement& p : region_judge::EveryScale())
    ExpectRowJudgedSound(region_judge::PlacedRow(GetParam(), p.size, p.offset, p.name), {kOnTheEngine, kOnTheEngine});
}

INSTANTIATE_TEST_SUITE_P(Rows, JudgedWeldSliceEveryScale, ::testing::ValuesIn(region_judge::RowsOfEveryClass()),
                         [](const ::testing::TestParamInfo<region_judge::TableRow>& info) {
                           return region_judge::TestNameOf(info.param);
                         });

}  // namespace
}  // namespace pathops_judged
