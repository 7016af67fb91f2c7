// The rows of the differential tables, shared by the tables of both boolean engines so that
// each is held to the same cases: fixed-seed random self-crossing operands, contacts inside
// one operand and between operands, near copies, and one row of every class for the
// tables at every scale. Operands are about 60 units large near the origin.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace region_judge {

class ShapeDice;

struct TableRow {
  std::string name;
  std::vector<std::string> operands;  // two, or three (for the operations of many)
};

// How a test names a row it was handed.
inline void PrintTo(const TableRow& row, std::ostream* out) { *out << row.name; }

// Pairs, then threes, of random operands of one family.
std::vector<TableRow> TangledPolygonRows();
std::vector<TableRow> CubicCrossedByChordRows();
std::vector<TableRow> LoopedCubicRows();
std::vector<TableRow> FigureEightRows();
std::vector<TableRow> StarPolygonRows();

// Squares and circles touching, sharing corners and edges, or given twice.
std::vector<TableRow> ContactRowsInsideOneOperand();
std::vector<TableRow> ContactRowsBetweenOperands();

// Shapes with a copy moved by `move` of their size (pairs), and with a second copy moved
// across (threes); `moveName` names the move in the rows' names.
std::vector<TableRow> NearCopyRows(double move, const std::string& moveName);

// Dense straight-edged rows, 64 edges or more, for the polygon sweeps: a dense star alone,
// two dense stars, and two tangled polygons of 40 vertices drawn from `dice`.
std::vector<TableRow> DenseStarRows(ShapeDice& dice);
// A dense star with its copy moved by a rounding and by 1e-6 of its size, and given twice.
std::vector<TableRow> DenseNearCopyRows();
// Circles of 48 and 96 sides sharing no vertex, every second vertex, or touching at one.
std::vector<TableRow> ManySidedCircleRows();

// One row of every class above.
std::vector<TableRow> RowsOfEveryClass();

// The row made `size` (of its 60 units) large and moved by `offset` in x and y.
TableRow PlacedRow(const TableRow& row, double size, double offset, const std::string& placement);

// The sizes and distances of the tables at every scale: 1e-2 to 1e7 large, at the origin
// and 1e7 away from it.
struct RowPlacement {
  const char* name;
  double size;    // of the rows' 60 units
  double offset;  // added to both coordinates
};
const std::vector<RowPlacement>& EveryScale();

// The row's name as a test's name: its words capitalised and run together, letters and
// digits only ("a square given twice" becomes "ASquareGivenTwice").
std::string TestNameOf(const TableRow& row);

}  // namespace region_judge
