// The kernel's union, intersection, difference and symmetric difference of the shared
// table rows under the non-zero rule, judged exactly: fixed-seed random self-crossing
// operands (tangled polygons, cubics closed by chords that cross them, looped cubics,
// figure-eights, star polygons), contours that touch, share corners or edges, or repeat
// inside one operand and between operands, and shapes against copies of themselves moved
// by nothing, 1e-12, 1e-6 and 1e-3 of their size (among them a circle of four cubics that
// ends 2.4e-16 of its radius from where it starts). Threes take every operation but the
// difference; pairs are held to the operations' identities as well. Every answer must come
// from the crossing graph cut at the operands' meetings and walked, the route these rows are
// for. One test per class (per row for the contacts), so that each runs on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KernelJudging.h"
#include "region_judge/TableRows.h"

namespace bvx::kernel_judged {
namespace {

void expectRowsJudgedSound(const std::vector<region_judge::TableRow>& rows,
                           const ExpectedRoute& expected) {
  for (const region_judge::TableRow& row : rows) expectRowJudgedSound(row, expected);
}

TEST(JudgedBooleanRandomShapes, TangledPolygons) {
  expectRowsJudgedSound(region_judge::TangledPolygonRows(), throughWalkedCrossings);
}
TEST(JudgedBooleanRandomShapes, CubicsCrossedByTheirChords) {
  expectRowsJudgedSound(region_judge::CubicCrossedByChordRows(), throughWalkedCrossings);
}
TEST(JudgedBooleanRandomShapes, LoopedCubics) {
  expectRowsJudgedSound(region_judge::LoopedCubicRows(), throughWalkedCrossings);
}
TEST(JudgedBooleanRandomShapes, FigureEights) {
  expectRowsJudgedSound(region_judge::FigureEightRows(), throughWalkedCrossings);
}
TEST(JudgedBooleanRandomShapes, StarPolygons) {
  expectRowsJudgedSound(region_judge::StarPolygonRows(), throughWalkedCrossings);
}

// One test per contact, each a class of its own.
class JudgedBooleanContacts : public ::testing::TestWithParam<region_judge::TableRow> {};

TEST_P(JudgedBooleanContacts, Row) { expectRowJudgedSound(GetParam(), throughWalkedCrossings); }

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
  expectRowsJudgedSound(region_judge::NearCopyRows(0, "nothing"), throughWalkedCrossings);
}
TEST(JudgedBooleanNearCopies, MovedBy1em12) {
  expectRowsJudgedSound(region_judge::NearCopyRows(1e-12, "1e-12"), throughWalkedCrossings);
}
TEST(JudgedBooleanNearCopies, MovedBy1em6) {
  expectRowsJudgedSound(region_judge::NearCopyRows(1e-6, "1e-6"), throughWalkedCrossings);
}
TEST(JudgedBooleanNearCopies, MovedBy1em3) {
  expectRowsJudgedSound(region_judge::NearCopyRows(1e-3, "1e-3"), throughWalkedCrossings);
}

}  // namespace
}  // namespace bvx::kernel_judged
