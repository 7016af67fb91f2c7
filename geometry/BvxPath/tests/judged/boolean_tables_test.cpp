// The kernel's union, intersection, difference and symmetric difference of the shared
// table rows under the non-zero rule, judged exactly: fixed-seed random self-crossing
// operands (tangled polygons, cubics closed by chords that cross them, looped cubics,
// figure-eights, star polygons), contours that touch, share corners or edges, or repeat
// inside one operand and between operands, and shapes against copies of themselves moved
// by nothing, 1e-12, 1e-6 and 1e-3 of their size (among them a circle of four cubics that
// ends 2.4e-16 of its radius from where it starts). Threes take every operation but the
// difference; pairs are held to the operations' identities as well. One test per class (per
// row for the contacts), so that each runs on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KernelJudging.h"
#include "region_judge/TableRows.h"

namespace bvx::kernel_judged {
namespace {

void expectRowsJudgedSound(const std::vector<region_judge::TableRow>& rows) {
  for (const region_judge::TableRow& row : rows) expectRowJudgedSound(row);
}

TEST(JudgedBooleanRandomShapes, TangledPolygons) {
  expectRowsJudgedSound(region_judge::TangledPolygonRows());
}
TEST(JudgedBooleanRandomShapes, CubicsCrossedByTheirChords) {
  expectRowsJudgedSound(region_judge::CubicCrossedByChordRows());
}
TEST(JudgedBooleanRandomShapes, LoopedCubics) {
  expectRowsJudgedSound(region_judge::LoopedCubicRows());
}
TEST(JudgedBooleanRandomShapes, FigureEights) {
  expectRowsJudgedSound(region_judge::FigureEightRows());
}
TEST(JudgedBooleanRandomShapes, StarPolygons) {
  expectRowsJudgedSound(region_judge::StarPolygonRows());
}

// One test per contact, each a class of its own.
class JudgedBooleanContacts : public ::testing::TestWithParam<region_judge::TableRow> {};

TEST_P(JudgedBooleanContacts, Row) { expectRowJudgedSound(GetParam()); }

std::string contactTestName(const ::testing::TestParamInfo<region_judge::TableRow>& info) {
  return region_judge::TestNameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(InsideOneOperand, JudgedBooleanContacts,
                         ::testing::ValuesIn(region_judge::ContactRowsInsideOneOperand()),
                         contactTestName);
INSTANTIATE_TEST_SUITE_P(BetweenOperands, JudgedBooleanContacts,
                         ::testing::ValuesIn(region_judge::ContactRowsBetweenOperands()),
                         contactTestName);

TEST(JudgedBooleanNearCopies, MovedByNothing) {
  expectRowsJudgedSound(region_judge::NearCopyRows(0, "nothing"));
}
TEST(JudgedBooleanNearCopies, MovedBy1em12) {
  expectRowsJudgedSound(region_judge::NearCopyRows(1e-12, "1e-12"));
}
TEST(JudgedBooleanNearCopies, MovedBy1em6) {
  expectRowsJudgedSound(region_judge::NearCopyRows(1e-6, "1e-6"));
}
TEST(JudgedBooleanNearCopies, MovedBy1em3) {
  expectRowsJudgedSound(region_judge::NearCopyRows(1e-3, "1e-3"));
}

}  // namespace
}  // namespace bvx::kernel_judged
