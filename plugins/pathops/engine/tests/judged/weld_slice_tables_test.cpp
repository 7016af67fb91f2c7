// Weld and slice of the shared table rows, judged exactly: fixed-seed random self-crossing
// operands (tangled polygons, cubics closed by chords that cross them, looped cubics,
// figure-eights, star polygons), contours that touch, share corners or edges, or repeat
// inside one operand and between operands, and shapes against copies of themselves moved
// by nothing, 1e-12, 1e-6 and 1e-3 of their size (among them a circle of four cubics that
// ends 2.4e-16 of its radius from where it starts). Pairs are welded and sliced, threes
// welded; all of them small, every answer must be the engine's own: pairs through its
// closed-contour operation (the polygon sweep not asked, for the cubics or the few edges),
// threes through its union. One test per class (per row for the contacts), so that each
// runs on its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PluginJudging.h"
#include "region_judge/TableRows.h"

namespace pathops_judged {
namespace {

void ExpectRowsJudgedSound(const std::vector<region_judge::TableRow>& rows, const ExpectedRoute& ofTwo) {
  for (const region_judge::TableRow& row : rows)
    ExpectRowJudgedSound(row, RoutesByOperandCount(row, ofTwo, kWeldOnTheEngine));
}

TEST(JudgedWeldSliceRandomShapes, TangledPolygons) {
  ExpectRowsJudgedSound(region_judge::TangledPolygonRows(), kFewStraightEdgesOnTheEngine);
}
TEST(JudgedWeldSliceRandomShapes, CubicsCrossedByTheirChords) {
  ExpectRowsJudgedSound(region_judge::CubicCrossedByChordRows(), kCurvesOnTheEngine);
}
TEST(JudgedWeldSliceRandomShapes, LoopedCubics) {
  ExpectRowsJudgedSound(region_judge::LoopedCubicRows(), kCurvesOnTheEngine);
}
TEST(JudgedWeldSliceRandomShapes, FigureEights) {
  ExpectRowsJudgedSound(region_judge::FigureEightRows(), kCurvesOnTheEngine);
}
TEST(JudgedWeldSliceRandomShapes, StarPolygons) {
  ExpectRowsJudgedSound(region_judge::StarPolygonRows(), kFewStraightEdgesOnTheEngine);
}

// One test per contact, each a class of its own.
class JudgedWeldSliceContacts : public ::testing::TestWithParam<region_judge::TableRow> {};

TEST_P(JudgedWeldSliceContacts, Row) {
  ExpectRowJudgedSound(GetParam(), RoutesByOperandCount(GetParam(), kOnTheEngine, kWeldOnTheEngine));
}

std::string ContactTestName(const ::testing::TestParamInfo<region_judge::TableRow>& info) {
  return region_judge::TestNameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(InsideOneOperand, JudgedWeldSliceContacts,
                         ::testing::ValuesIn(region_judge::ContactRowsInsideOneOperand()), ContactTestName);
INSTANTIATE_TEST_SUITE_P(BetweenOperands, JudgedWeldSliceContacts,
                         ::testing::ValuesIn(region_judge::ContactRowsBetweenOperands()), ContactTestName);

TEST(JudgedWeldSliceNearCopies, MovedByNothing) {
  ExpectRowsJudgedSound(region_judge::NearCopyRows(0, "nothing"), kOnTheEngine);
}
TEST(JudgedWeldSliceNearCopies, MovedBy1em12) {
  ExpectRowsJudgedSound(region_judge::NearCopyRows(1e-12, "1e-12"), kOnTheEngine);
}
TEST(JudgedWeldSliceNearCopies, MovedBy1em6) {
  ExpectRowsJudgedSound(region_judge::NearCopyRows(1e-6, "1e-6"), kOnTheEngine);
}
TEST(JudgedWeldSliceNearCopies, MovedBy1em3) {
  ExpectRowsJudgedSound(region_judge::NearCopyRows(1e-3, "1e-3"), kOnTheEngine);
}

}  // namespace
}  // namespace pathops_judged
