// The tables' rows, from the shapes of ShapeTexts.h.
#include "region_judge/TableRows.h"

#include <cctype>
#include <functional>
#include <numbers>

#include "region_judge/ShapeTexts.h"

namespace region_judge {

namespace {

// Unit shapes made 60 units large somewhere in a 30-unit square, so that a row's
// operands overlap.
std::vector<TableRow> RandomRows(const std::string& family, uint32_t seed, int pairs, int threes,
                                 const std::function<std::string(ShapeDice&)>& make) {
  // One dice serves the whole family in row order. Raising threes only appends rows, while raising
  // pairs gives a former triple two operands and so changes the rows after it.
  ShapeDice dice(seed);
  std::vector<TableRow> rows;
  for (int i = 0; i < pairs + threes; ++i) {
    TableRow row{family + " #" + std::to_string(i), {}};
    // The pairs come first: with 12 pairs and 4 threes, rows #0 to #11 have two operands and #12
    // to #15 have three.
    for (int k = 0; k < (i < pairs ? 2 : 3); ++k)
      row.operands.push_back(PlacedPathText(make(dice), 60, dice.Uniform(0, 30), dice.Uniform(0, 30)));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The contours become subpaths of one operand, so their contacts lie inside that operand and not
// between two.
std::string Joined(const std::vector<std::string>& contours) {
  std::string text;
  for (const std::string& c : contours) text += (text.empty() ? "" : " ") + c;
  return text;
}

}  // namespace

std::vector<TableRow> TangledPolygonRows() {
  // Every family has its own seed, so changing the counts or the shape of one leaves the others'
  // rows as they were.
  return RandomRows("tangled polygons", 101, 12, 4,
                    [](ShapeDice& dice) { return TangledPolygon(dice, dice.Integer(4, 9)); });
}

std::vector<TableRow> CubicCrossedByChordRows() {
  return RandomRows("cubics crossed by their chords", 202, 10, 3, CubicCrossedByItsChord);
}

std::vector<TableRow> LoopedCubicRows() { return RandomRows("looped cubics", 303, 8, 3, LoopedCubic); }

std::vector<TableRow> FigureEightRows() { return RandomRows("figure-eights", 404, 8, 3, FigureEight); }

std::vector<TableRow> StarPolygonRows() {
  return RandomRows("star polygons", 505, 10, 3, [](ShapeDice& dice) {
    // In each entry the two numbers share no factor, so StarPolygon visits every point in a single
    // contour. The bounds of the draw below must follow the length of this list.
    static const int kStars[][2] = {{5, 2}, {7, 2}, {7, 3}, {8, 3}, {9, 2}, {9, 4}, {11, 3}, {11, 5}, {12, 5}, {13, 6}};
    const int* star = kStars[dice.Integer(0, 9)];
    // 6.3 is just over 2 pi, so any rotation can come up.
    return StarPolygon(star[0], star[1], dice.Uniform(0, 6.3));
  });
}

std::vector<TableRow> ContactRowsInsideOneOperand() {
  // Spans 5 to 25 both ways, so it covers the corner (10, 10) and the upper part of the edge x =
  // 10 where the first squares meet. The contact then lies partly within the other operand.
  const std::string crossing = SquareText(5, 5, 20);
  // A contour turned back winds the other way and cancels the winding of the one around it, where
  // the same contour given again would add to it. Several rows come in both forms for that reason.
  return {
      {"two squares sharing a corner, crossed", {Joined({SquareText(0, 0, 10), SquareText(10, 10, 10)}), crossing}},
      {"two squares sharing an edge, crossed", {Joined({SquareText(0, 0, 10), SquareText(10, 0, 10)}), crossing}},
      {"two squares sharing part of an edge, one turned back",
       {Joined({SquareText(0, 0, 10), SquareText(10, 4, 10, true)}), crossing}},
      {"a triangle touching an edge of a square from inside with its tip",
       {Joined({SquareText(0, 0, 20), "M 5 5 L 15 5 L 10 20 Z"}), SquareText(8, -5, 10)}},
      {"a square inside touching its outline along an edge",
       {Joined({SquareText(0, 0, 20), SquareText(0, 5, 10)}), SquareText(5, 5, 20)}},
      {"a square inside touching its outline at a corner, turned back",
       {Joined({SquareText(0, 0, 20), SquareText(10, 10, 10, true)}), SquareText(-5, -5, 20)}},
      {"a square given twice", {Joined({SquareText(0, 0, 10), SquareText(0, 0, 10)}), SquareText(5, 5, 10)}},
      {"a square given twice, once the other way round",
       {Joined({SquareText(0, 0, 10), SquareText(0, 0, 10, true)}), SquareText(5, 5, 10)}},
      {"a circle given twice",
       {Joined({FourCubicCircle(10, 10, 10), FourCubicCircle(10, 10, 10)}), SquareText(5, 5, 10)}},
      {"two circles touching at a point, crossed",
       {Joined({FourCubicCircle(10, 10, 10), FourCubicCircle(30, 10, 10)}), SquareText(15, 5, 10)}},
  };
}

std::vector<TableRow> ContactRowsBetweenOperands() {
  // The coordinates are small whole numbers so that the straight contacts are exact, not merely
  // close. The circles of radius 10 around x = 10 and x = 30 meet at (20, 10); the one in the
  // square from 0 to 20 touches the middle of each side.
  return {
      {"squares sharing a corner", {SquareText(0, 0, 10), SquareText(10, 10, 10)}},
      {"squares sharing an edge", {SquareText(0, 0, 10), SquareText(10, 0, 10)}},
      {"squares sharing part of an edge", {SquareText(0, 0, 10), SquareText(10, 4, 10)}},
      {"a square inside touching two edges", {SquareText(0, 0, 10), SquareText(0, 0, 5)}},
      {"a square inside touching at a corner, turned the other way", {SquareText(0, 0, 10), SquareText(5, 5, 5, true)}},
      {"the same square", {SquareText(0, 0, 10), SquareText(0, 0, 10)}},
      {"the same square the other way round", {SquareText(0, 0, 10), SquareText(0, 0, 10, true)}},
      {"a frame and the square of its hole",
       {Joined({SquareText(0, 0, 30), SquareText(10, 10, 10, true)}), SquareText(10, 10, 10)}},
      {"circles touching at a point", {FourCubicCircle(10, 10, 10), FourCubicCircle(30, 10, 10)}},
      {"a circle in the square it touches", {FourCubicCircle(10, 10, 10), SquareText(0, 0, 20)}},
      {"the same circle", {FourCubicCircle(10, 10, 10), FourCubicCircle(10, 10, 10)}},
      {"three squares sharing corners", {SquareText(0, 0, 10), SquareText(10, 10, 10), SquareText(20, 0, 10)}},
      {"three squares sharing edges", {SquareText(0, 0, 10), SquareText(10, 0, 10), SquareText(5, 10, 10)}},
      {"three copies of one square", {SquareText(0, 0, 10), SquareText(0, 0, 10), SquareText(0, 0, 10)}},
  };
}

std::vector<TableRow> NearCopyRows(double move, const std::string& moveName) {
  ShapeDice dice(606);
  // The elements of a braced list are evaluated in order, so the dice goes to the tangled polygon,
  // then the cubic, then the figure-eight. A new random shape put before these would change them.
  const std::vector<std::pair<std::string, std::string>> shapes{
      {"square", SquareText(0, 0, 60)},
      {"star {7/3}", PlacedPathText(StarPolygon(7, 3, 0.3), 60, 0, 0)},
      {"tangled polygon", PlacedPathText(TangledPolygon(dice, 7), 60, 0, 0)},
      {"cubic crossed by its chord", PlacedPathText(CubicCrossedByItsChord(dice), 60, 0, 0)},
      {"figure-eight", PlacedPathText(FigureEight(dice), 60, 0, 0)},
      {"circle of four cubics", FourCubicCircle(0, 0, 30)},
  };
  std::vector<TableRow> rows;
  for (const auto& [name, text] : shapes) {
    // The move is relative to each shape's own extent, so the same fraction disturbs a large and a
    // small shape alike.
    const double step = move * TextExtent(text);
    // (0.6, 0.8) has length 1, so the copy moves by the whole step but along neither axis: a step
    // of 10 moves it by (6, 8).
    const std::string copy = PlacedPathText(text, 1, 0.6 * step, 0.8 * step);
    // At right angles to the first move and equally long: a step of 10 gives (-8, 6). The two
    // copies thus lie further from each other, by a factor of sqrt(2), than either lies from the
    // original.
    const std::string further = PlacedPathText(text, 1, -0.8 * step, 0.6 * step);
    // moveName is only printed; the caller must keep it in agreement with move.
    const std::string rowName = name + " and its copy moved by " + moveName + " of its size";
    rows.push_back(TableRow{rowName, {text, copy}});
    rows.push_back(TableRow{rowName + ", and another", {text, copy, further}});
  }
  return rows;
}

std::vector<TableRow> RowsOfEveryClass() {
  ShapeDice dice(707);
  // The second shape is shifted by much less than the 60 units both are scaled to, so that the two
  // overlap.
  const auto pair = [&](const std::string& a, const std::string& b) {
    return std::vector<std::string>{PlacedPathText(a, 60, 0, 0), PlacedPathText(b, 60, 15, 10)};
  };
  // The diameter is 60, so 1e-6 of its size is 6e-5, which the last row splits along (0.6, 0.8)
  // into 3.6e-5 and 4.8e-5.
  const std::string circle = FourCubicCircle(30, 30, 30);
  return {
      {"tangled polygons", pair(TangledPolygon(dice, 6), TangledPolygon(dice, 7))},
      {"cubics crossed by their chords", pair(CubicCrossedByItsChord(dice), CubicCrossedByItsChord(dice))},
      {"looped cubics", pair(LoopedCubic(dice), LoopedCubic(dice))},
      {"figure-eights", pair(FigureEight(dice), FigureEight(dice))},
      {"stars {7/3} and {8/3}", pair(StarPolygon(7, 3, 0.2), StarPolygon(8, 3, 0.5))},
      {"squares sharing an edge", {SquareText(0, 0, 30), SquareText(30, 0, 30)}},
      {"a square given twice, crossed", {SquareText(0, 0, 30) + " " + SquareText(0, 0, 30), SquareText(15, 15, 30)}},
      {"a circle and its copy moved by 1e-6 of its size", {circle, PlacedPathText(circle, 1, 3.6e-5, 4.8e-5)}},
  };
}

namespace {

std::string DenseUnitPlaced(const std::string& unitShape, double dx, double dy) {
  return PlacedPathText(unitShape, 60, dx, dy);
}

// Shared by two tables, so both test the same star. With a step of 20 in 41 points, each edge
// crosses all the others except its two neighbours: 38 crossings an edge, 41 * 38 / 2 = 779 in
// all.
std::string DenseStar41() { return DenseUnitPlaced(StarPolygon(41, 20, 0.1), 0, 0); }

}  // namespace

// The dice is the caller's, so the tangled polygons here depend on what was drawn from it before;
// the stars do not.
std::vector<TableRow> DenseStarRows(ShapeDice& dice) {
  std::vector<TableRow> rows = {
      {"a dense star {64/31} alone", {DenseUnitPlaced(StarPolygon(64, 31, 0.2), 0, 0), ""}},
      {"dense stars {41/20} and {37/18}", {DenseStar41(), DenseUnitPlaced(StarPolygon(37, 18, 0.7), 9, 6)}},
  };
  // Drawn in a statement of its own, so the polygon at the origin takes the earlier draws and the
  // shifted one the later.
  std::string first = DenseUnitPlaced(TangledPolygon(dice, 40), 0, 0);
  rows.push_back(
      {"tangled polygons of 40 vertices", {std::move(first), DenseUnitPlaced(TangledPolygon(dice, 40), 12, 7)}});
  return rows;
}

std::vector<TableRow> DenseNearCopyRows() {
  // The copies' offsets below take 60 as the star's size: 1e-12 of it is 60e-12, split along (0.6,
  // 0.8) into 36e-12 and 48e-12.
  const std::string star41 = DenseStar41();
  // The crossings of a copy a rounding away: a sweep must order them exactly, the plugin's
  // engine snaps them.
  return {
      {"a dense star {41/20} and its copy moved by 1e-12 of its size",
       {star41, PlacedPathText(star41, 1, 36e-12, 48e-12)}},
      {"a dense star {41/20} and its copy moved by 1e-6 of its size",
       {star41, PlacedPathText(star41, 1, 36e-6, 48e-6)}},
      {"a dense star {41/20} given twice", {star41, star41}},
  };
}

// In the touching pair the centres are 60 apart, twice the radius. A turn of pi puts the second
// circle's first vertex at (60, 30), where the first circle's first vertex lies.
std::vector<TableRow> ManySidedCircleRows() {
  // A circle of 48 sides and the same turned by half a side share no vertex; a circle of
  // 48 sides and one of 96 through its vertices share every second vertex of the finer.
  return {
      {"circles of 48 sides, one turned by half a side",
       {RegularPolygon(48, 30, 30, 30, 0), RegularPolygon(48, 30, 30, 30, std::numbers::pi / 48)}},
      {"circles of 48 and 96 sides through the same vertices",
       {RegularPolygon(48, 30, 30, 30, 0), RegularPolygon(96, 30, 30, 30, 0)}},
      {"circles of 48 sides touching at a vertex",
       {RegularPolygon(48, 30, 30, 30, 0), RegularPolygon(48, 90, 30, 30, std::numbers::pi)}},
  };
}

// Takes the row's shapes to be 60 units large, so size / 60 is the factor; smaller shapes stay
// smaller in proportion. The offset is added after scaling, equally to x and y: with size 1e2 and
// offset 1e7, x = 30 becomes 10000050. Every operand gets the same placement, which keeps their
// contacts and overlaps.
TableRow PlacedRow(const TableRow& row, double size, double offset, const std::string& placement) {
  TableRow placed{row.name + " at " + placement, {}};
  for (const std::string& operand : row.operands)
    placed.operands.push_back(PlacedPathText(operand, size / 60, offset, offset));
  return placed;
}

const std::vector<RowPlacement>& EveryScale() {
  // Five sizes, each at the origin and 1e7 away. Near 1e7 doubles lie about 1.9e-9 apart, so a
  // shape of size 1e-2 there has only some five million steps across, and its corners are rounded
  // accordingly.
  static const std::vector<RowPlacement> kPlacements{
      {"size 1e-2 at the origin", 1e-2, 0}, {"size 1 at the origin", 1, 0},     {"size 1e2 at the origin", 1e2, 0},
      {"size 1e4 at the origin", 1e4, 0},   {"size 1e7 at the origin", 1e7, 0}, {"size 1e-2, 1e7 away", 1e-2, 1e7},
      {"size 1, 1e7 away", 1, 1e7},         {"size 1e2, 1e7 away", 1e2, 1e7},   {"size 1e4, 1e7 away", 1e4, 1e7},
      {"size 1e7, 1e7 away", 1e7, 1e7},
  };
  return kPlacements;
}

// Keeps letters and digits only and starts each word with a capital: "tangled polygons #3" becomes
// "TangledPolygons3".
std::string TestNameOf(const TableRow& row) {
  std::string name;
  bool wordStart = true;
  for (const char c : row.name) {
    // The cast matters because std::isalnum is undefined for a negative char other than EOF.
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      // The flag stays set over a run of separators such as " #", so the next kept character
      // starts a word however many were dropped.
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    wordStart = false;
  }
  return name;
}

}  // namespace region_judge
