// Straight-edged operands with enough edges that the kernel hands them to the polygon
// sweep: dense stars, tangled polygons crossing themselves hundreds of times, a dense star
// and its near copies, a many-sided circle touching and sharing edges with another, each
// through the four area operations at every size and distance of the tables, judged
// exactly. One test per row, each at every placement.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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
using region_judge::RegularPolygon;
using region_judge::ShapeDice;
using region_judge::StarPolygon;
using region_judge::TableRow;
using region_judge::TangledPolygon;

std::vector<TableRow> DensePolygonRows() {
  ShapeDice dice(808);
  const auto placed = [](const std::string& unitShape, double dx, double dy) {
    return PlacedPathText(unitShape, 60, dx, dy);
  };
  const std::string star41 = placed(StarPolygon(41, 20, 0.1), 0, 0);
  const std::string star64 = placed(StarPolygon(64, 31, 0.2), 0, 0);
  std::vector<TableRow> rows = {
      {"a dense star {64/31} alone", {star64, ""}},
      {"dense stars {41/20} and {37/18}", {star41, placed(StarPolygon(37, 18, 0.7), 9, 6)}},
      {"tangled polygons of 40 vertices",
       {placed(TangledPolygon(dice, 40), 0, 0), placed(TangledPolygon(dice, 40), 12, 7)}},
      {"tangled polygons of 60 vertices, three",
       {placed(TangledPolygon(dice, 60), 0, 0), placed(TangledPolygon(dice, 60), 10, 5),
        placed(TangledPolygon(dice, 60), 4, 14)}},
      // The crossings of a copy a rounding away lie where the sweep must order them exactly.
      {"a dense star {41/20} and its copy moved by 1e-12 of its size",
       {star41, PlacedPathText(star41, 1, 36e-12, 48e-12)}},
      {"a dense star {41/20} and its copy moved by 1e-6 of its size",
       {star41, PlacedPathText(star41, 1, 36e-6, 48e-6)}},
      {"a dense star {41/20} given twice", {star41, star41}},
      // A circle of 48 sides and the same turned by half a side share no vertex; a circle of
      // 48 sides and one of 96 through its vertices share every second vertex of the finer.
      {"circles of 48 sides, one turned by half a side",
       {RegularPolygon(48, 30, 30, 30, 0), RegularPolygon(48, 30, 30, 30, std::numbers::pi / 48)}},
      {"circles of 48 and 96 sides through the same vertices",
       {RegularPolygon(48, 30, 30, 30, 0), RegularPolygon(96, 30, 30, 30, 0)}},
      {"circles of 48 sides touching at a vertex",
       {RegularPolygon(48, 30, 30, 30, 0), RegularPolygon(48, 90, 30, 30, std::numbers::pi)}},
      {"a square of 64 edges along its sides and a square sharing part of one",
       {[] {
          std::string text = "M 0 0";
          for (int k = 1; k <= 16; ++k) text += " L " + std::to_string(60.0 * k / 16) + " 0";
          for (int k = 1; k <= 16; ++k) text += " L 60 " + std::to_string(60.0 * k / 16);
          for (int k = 15; k >= 0; --k) text += " L " + std::to_string(60.0 * k / 16) + " 60";
          for (int k = 15; k > 0; --k) text += " L 0 " + std::to_string(60.0 * k / 16);
          return text + " Z";
        }(),
        region_judge::SquareText(20, 60, 30)}},
  };
  return rows;
}

class JudgedDensePolygons : public ::testing::TestWithParam<TableRow> {};

TEST_P(JudgedDensePolygons, Placements) {
  for (const region_judge::RowPlacement& p : region_judge::EveryScale())
    expectRowJudgedSound(region_judge::PlacedRow(GetParam(), p.size, p.offset, p.name));
}

// The judge reads an answer under both rules, which a boundary turned the other way round
// together with all the others passes: the kernel's outer boundaries run counter-clockwise
// on screen, so the signed areas of a union add up to its area, a positive one.
TEST_P(JudgedDensePolygons, UnionTurnsItsOuterBoundariesTheKernelsWay) {
  std::vector<Path> operands;
  for (const std::string& text : GetParam().operands) operands.push_back(pathFromText(text));
  const Path answer = unionWith(operands.front(), std::span(operands).subspan(1));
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
