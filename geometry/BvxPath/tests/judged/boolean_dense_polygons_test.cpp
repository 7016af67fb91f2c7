// Straight-edged operands with enough edges that the kernel hands them to the polygon
// sweep: dense stars, tangled polygons crossing themselves hundreds of times, a dense star
// and its near copies, a many-sided circle touching and sharing edges with another, each
// through the four area operations at every size and distance of the tables, judged
// exactly, every answer the sweep's. One test per row, each at every placement.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "KernelJudging.h"
#include "region_judge/ShapeTexts.h"
#include "region_judge/TableRows.h"

namespace bvx::kernel_judged {
namespace {

using region_judge::PlacedPathText;
using region_judge::ShapeDice;
using region_judge::TableRow;
using region_judge::TangledPolygon;

std::vector<TableRow> DensePolygonRows() {
  ShapeDice dice(808);
  const auto placed = [](const std::string& unitShape, double dx, double dy) {
    return PlacedPathText(unitShape, 60, dx, dy);
  };
  std::vector<TableRow> rows = region_judge::DenseStarRows(dice);
  rows.push_back({"tangled polygons of 60 vertices, three",
                  {placed(TangledPolygon(dice, 60), 0, 0), placed(TangledPolygon(dice, 60), 10, 5),
                   placed(TangledPolygon(dice, 60), 4, 14)}});
  for (const std::vector<TableRow>& more :
       {region_judge::DenseNearCopyRows(), region_judge::ManySidedCircleRows()})
    rows.insert(rows.end(), more.begin(), more.end());
  rows.push_back({"a square of 64 edges along its sides and a square sharing part of one",
                  {[] {
                     std::string text = "M 0 0";
                     for (int k = 1; k <= 16; ++k)
                       text += " L " + std::to_string(60.0 * k / 16) + " 0";
                     for (int k = 1; k <= 16; ++k) text += " L 60 " + std::to_string(60.0 * k / 16);
                     for (int k = 15; k >= 0; --k)
                       text += " L " + std::to_string(60.0 * k / 16) + " 60";
                     for (int k = 15; k > 0; --k) text += " L 0 " + std::to_string(60.0 * k / 16);
                     return text + " Z";
                   }(),
                   region_judge::SquareText(20, 60, 30)}});
  return rows;
}

class JudgedDensePolygons : public ::testing::TestWithParam<TableRow> {};

TEST_P(JudgedDensePolygons, Placements) {
  for (const region_judge::RowPlacement& p : region_judge::EveryScale())
    expectRowJudgedSound(region_judge::PlacedRow(GetParam(), p.size, p.offset, p.name),
                         throughPolygonSweep);
}

// The judge reads an answer under both rules, which a boundary turned the other way round
// together with all the others passes: the kernel's outer boundaries run counter-clockwise
// on screen, so the signed areas of a union add up to its area, a positive one.
TEST_P(JudgedDensePolygons, UnionTurnsItsOuterBoundariesTheKernelsWay) {
  std::vector<Path> operands;
  for (const std::string& text : GetParam().operands) operands.push_back(pathFromText(text));
  const RouteRecording recording;
  const Path answer = unionWith(operands.front(), std::span(operands).subspan(1));
  if (routesRecorded) {
    EXPECT_TRUE(recording.taken().contains(BooleanRoute::polygonSweep))
        << "not the sweep's union: " << describedRoutes(recording.taken());
  }
  double signedArea = 0;
  for (const Contour& contour : answer.contours()) signedArea += contour.signedArea();
  EXPECT_GT(signedArea, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, JudgedDensePolygons, ::testing::ValuesIn(DensePolygonRows()),
                         [](const ::testing::TestParamInfo<TableRow>& info) {
                           return region_judge::TestNameOf(info.param);
                         });

}  // namespace
}  // namespace bvx::kernel_judged
