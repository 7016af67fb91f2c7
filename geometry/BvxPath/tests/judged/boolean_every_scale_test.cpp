// One row of every class of the tables at sizes from 1e-2 to 1e7, at the origin and 1e7
// away from it, through the kernel's four area operations, judged exactly, with the
// operations' identities on pairs, every answer by the crossing graph cut at the operands'
// meetings and walked, and none moved into range: up to 1e7 the operands are used as they
// are. One test per row, each at every placement.
#include <gtest/gtest.h>

#include <string>

#include "KernelJudging.h"
#include "region_judge/TableRows.h"

namespace bvx::kernel_judged {
namespace {

class JudgedBooleanEveryScale : public ::testing::TestWithParam<region_judge::TableRow> {};

TEST_P(JudgedBooleanEveryScale, Placements) {
  for (const region_judge::RowPlacement& p : region_judge::EveryScale())
    expectRowJudgedSound(region_judge::PlacedRow(GetParam(), p.size, p.offset, p.name),
                         throughWalkedCrossings);
}

INSTANTIATE_TEST_SUITE_P(Rows, JudgedBooleanEveryScale,
                         ::testing::ValuesIn(region_judge::RowsOfEveryClass()),
                         [](const ::testing::TestParamInfo<region_judge::TableRow>& info) {
                           return region_judge::TestNameOf(info.param);
                         });

}  // namespace
}  // namespace bvx::kernel_judged
