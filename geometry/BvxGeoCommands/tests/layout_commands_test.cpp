// layout-paths and composition-layout: the lines they print, in their order, the units of
// the mat template, and what they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "BvxLayout/tests/PlacementChecks.h"
#include "BvxSVGPath/SVGPathData.h"
#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::expectOutputs;
using command_test::linesOf;
using command_test::outputOf;

// A square with sides of 100 at the origin, shared by the tests that do not bring a region of
// their own.
const std::string region = "M 0 0 L 100 0 L 100 100 L 0 100 Z";

// In the first case the row is as tall as its tallest item, 20, and items stand on its lower edge:
// the second, 10 high, moves right by 30 and down by 10. With -v the heading is printed even when
// no violation follows.
TEST(LayoutPathsCommand, PrintsLaidOutPathsThenTheViolationsSection) {
  expectOutputs({
      {{"layout-paths", "-v", region, "rows", "M 0 0 L 30 0 L 30 20 L 0 20 Z",
        "M 0 0 L 30 0 L 30 10 L 0 10 Z"},
       "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z\n"
       "M 30.0,10.0 L 60.0,10.0 L 60.0,20.0 L 30.0,20.0 L 30.0,10.0 Z\n"
       "Violations:\n"},
      // The form the command service writes: every option first, then "--".
      {{"layout-paths", "-v", "-f", "", "--", region, "rows", "M 0 0 L 30 0 L 30 20 L 0 20 Z"},
       "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z\nViolations:\n"},
      // Without a fiducial, a blank one changes nothing.
      {{"layout-paths", "--fiducial-path", " ", region, "rows", "M 0 0 L 30 0 L 30 20 L 0 20 Z"},
       "M 0.0,0.0 L 30.0,0.0 L 30.0,20.0 L 0.0,20.0 L 0.0,0.0 Z\n"},
      // An item too large for the region is a violation, unmoved, printed only with -v.
      {{"layout-paths", "-v", region, "rows", "M 0 0 L 500 0 L 500 10 Z", "M 0 0 L 10 0 L 10 10 Z"},
       "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,0.0 Z\n"
       "Violations:\n"
       "M 0.0,0.0 L 500.0,0.0 L 500.0,10.0 L 0.0,0.0 Z\n"},
      {{"layout-paths", region, "rows", "M 0 0 L 500 0 L 500 10 Z", "M 0 0 L 10 0 L 10 10 Z"},
       "M 0.0,0.0 L 10.0,0.0 L 10.0,10.0 L 0.0,0.0 Z\n"},
  });
}

// The identity strategy leaves the items where they are, so the expected text can be built from
// the input alone. The items are 1 wide and start 5 apart, the last at x = 55, which keeps them
// separate and inside the region.
TEST(LayoutPathsCommand, PrintsItemsInInputOrderAndFiducialCopiesAfterThem) {
  // Twelve items: keyed by their decimal ids, "10" would sort before "2".
  std::vector<std::string> arguments{"layout-paths", "--", region, "identity"};
  std::string expected;
  for (int i = 0; i < 12; ++i) {
    const std::string x = std::to_string(i * 5) + ".0";
    const std::string x1 = std::to_string(i * 5 + 1) + ".0";
    arguments.push_back("M " + x + ",1 L " + x1 + ",1 L " + x1 + ",2 Z");
    // A closed contour is printed with an explicit line back to its start before the Z, so three
    // input points give four in the output.
    expected += "M " + x + ",1.0 L " + x1 + ",1.0 L " + x1 + ",2.0 L " + x + ",1.0 Z\n";
  }
  EXPECT_EQ(outputOf(arguments), expected);

  const std::vector<std::string> lines =
      linesOf(outputOf({"layout-paths", "-v", "-f", "M 0 0 L 5 0 L 5 5 Z", region, "rows",
                        "M 0 0 L 10 0 L 10 10 Z"}));
  // One item, four copies of the mark and the heading make six lines; the indexing below relies on
  // that count.
  ASSERT_EQ(lines.size(), 6u);
  // One copy per corner, after the item, before the section.
  EXPECT_EQ(lines[1], "M 0.0,0.0 L 5.0,0.0 L 5.0,5.0 L 0.0,0.0 Z");
  // The copy in the opposite corner is the mark turned by half a turn: (5,0) goes to (95,100) and
  // (5,5) to (95,95).
  EXPECT_EQ(lines[3], "M 100.0,100.0 L 95.0,100.0 L 95.0,95.0 L 100.0,100.0 Z");
  EXPECT_EQ(lines[5], "Violations:");
}

TEST(LayoutPathsCommand, RefusesRegionsAndStrategiesItCannotRead) {
  // Strategy names match exactly, with no trimming and no folding of case.
  for (const char* strategy : {"Rows", " rows", "rows ", "ROWS", "spiral", ""}) {
    const std::string error = errorOf({"layout-paths", region, strategy, "M 0 0 L 1 1"});
    EXPECT_NE(error.find("is invalid for '<strategy>'"), std::string::npos) << error;
  }
  // A region must be a single contour: empty text, text that is not path data and two contours are
  // all refused.
  for (const char* badRegion : {"", "  ", "nonsense", "M 0 0 L 1 1 M 5 5 L 6 6"}) {
    const std::string error = errorOf({"layout-paths", badRegion, "rows", "M 0 0 L 1 1"});
    EXPECT_NE(error.find("is invalid for '<region>'"), std::string::npos) << error;
  }
  // At least one path must follow the strategy, or the usage is shown.
  EXPECT_NE(errorOf({"layout-paths", region, "rows"}).find("Usage: "), std::string::npos);
  const std::string help = errorOf({"layout-paths", "--help"});
  EXPECT_NE(help.find("one of \"identity,rows,columns,grid\""), std::string::npos) << help;
}

// One layout through the command: the region, the strategy, the paths, the fiducial (none
// when empty) and how many of the paths must find a place.
struct LayoutCase {
  std::string name;
  std::string region;
  std::string strategy;
  std::vector<std::string> paths;
  std::string fiducial;
  // The remaining paths must turn up as violations, so placed may be less than the number of paths
  // but not more.
  std::size_t placed;
};

// GoogleTest finds this function by the namespace of its argument, so it has to stay in the one
// that holds LayoutCase. The strategy is printed because several cases share a name.
void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.name << " (" << c.strategy << ")";
}

// The laid-out paths, the fiducial copies and the violations the command prints.
struct PrintedLayout {
  std::vector<Path> laidOut;
  std::vector<Path> fiducials;
  std::vector<Path> violations;
};

PrintedLayout printedLayout(const LayoutCase& c) {
  std::vector<std::string> arguments{"layout-paths", "-v"};
  if (!c.fiducial.empty()) arguments.insert(arguments.end(), {"-f", c.fiducial});
  arguments.insert(arguments.end(), {"--", c.region, c.strategy});
  arguments.insert(arguments.end(), c.paths.begin(), c.paths.end());
  const std::vector<std::string> lines = linesOf(outputOf(arguments));
  PrintedLayout printed;
  const auto section = std::find(lines.begin(), lines.end(), "Violations:");
  const std::size_t copies = c.fiducial.empty() ? 0 : 4;
  // The minimum keeps the iterator from moving before the first line when fewer than four lines
  // were printed; the counts checked later then report the failure.
  const auto laidOutEnd = section - std::min<std::ptrdiff_t>(copies, section - lines.begin());
  for (auto line = lines.begin(); line != laidOutEnd; ++line)
    printed.laidOut.push_back(pathFromSVGPathData(*line));
  for (auto line = laidOutEnd; line != section; ++line)
    printed.fiducials.push_back(pathFromSVGPathData(*line));
  // Without a heading, section is already the end, and stepping past it would be undefined; adding
  // zero leaves the loop with nothing to read.
  for (auto line = section + (section == lines.end() ? 0 : 1); line < lines.end(); ++line)
    printed.violations.push_back(pathFromSVGPathData(*line));
  return printed;
}

void expectLayoutsHold(std::span<const LayoutCase> cases) {
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    const PrintedLayout printed = printedLayout(c);
    EXPECT_EQ(printed.laidOut.size(), c.placed);
    // Each path must appear once, either laid out or as a violation, so one that is lost or
    // printed twice shows up here.
    EXPECT_EQ(printed.laidOut.size() + printed.violations.size(), c.paths.size());
    EXPECT_EQ(printed.fiducials.size(), c.fiducial.empty() ? 0u : 4u);
    // The check returns a description of what it found, so comparing with the empty string puts
    // the faults into the failure message.
    EXPECT_EQ(layout_test::placementFaults(printed.laidOut, pathFromSVGPathData(c.region),
                                           printed.fiducials),
              "");
  }
}

const std::string r200 = "M0,0 L200,0 L200,200 L0,200 Z";
const std::string r100 = "M0,0 L100,0 L100,100 L0,100 Z";
const std::string square10 = "M0,0 L10,0 L10,10 L0,10 Z";
const std::string thinL = "M0,0 L10,0 L10,2 L2,2 L2,10 L0,10 Z";
// The mark starts at (2,2), so its outline does not touch the corner its coordinates are measured
// from.
const std::string offCorner = "M2,2 L6,2 L6,6 L2,6 Z";
const std::string wideL = "M0,0 L10,0 L10,2 L4,2 L4,6 L0,6 Z";
// These lines have no width, so a layout cannot rely on an item's width to move on to the next
// place.
const std::vector<std::string> verticals(2, "M0,0 L0,10");

// Layouts a user would throw away: items on a registration mark, on one another or outside
// the region, and items left out that fit. Every path that fits is placed, and every placed
// path lies inside the region, off the marks and off the other paths.
TEST(LayoutPathsCommand, RowsAndColumnsPlaceNothingOnAMarkOnAnotherItemOrOutside) {
  // Ten squares need 190 of the 200, but marks 10 wide at both ends leave 180, so one row beside
  // two marks cannot hold them all.
  const std::vector<std::string> squares19(10, "M0,0L19,0L19,19L0,19Z");
  // Five times 40 is exactly 200, so all 25 fit only if nothing is lost to gaps or to a strict
  // comparison at the edge.
  const std::vector<std::string> squares40(25, "M0,0 L40,0 L40,40 L0,40 Z");
  // Two lines of 60 do not fit side by side in 100, so the second needs a new row although the
  // first row has no height.
  const std::vector<std::string> horizontals(2, "M0,0 L60,0");
  const LayoutCase cases[] = {
      {"squares beside the top-right mark", r200, "rows", squares19, "M0,0L10,0L10,10L0,10Z", 10},
      {"squares beside the bottom-left mark", r200, "columns", squares19, "M0,0L10,0L10,10L0,10Z",
       10},
      {"open paths", r100, "rows", {"M0,0 L30,0", "M0,0 L20,20"}, "", 2},
      {"squares that fill the region", r200, "rows", squares40, "", 25},
      {"squares that fill the region", r200, "columns", squares40, "", 25},
      {"a mark set off from its corner", r100, "rows", {square10}, offCorner, 1},
      {"a mark set off from its corner", r100, "columns", {square10}, offCorner, 1},
      {"vertical lines", r100, "rows", verticals, "", 2},
      {"vertical lines", r100, "columns", verticals, "", 2},
      {"horizontal lines that each start a row", r100, "rows", horizontals, "", 2},
      {"horizontal lines that each start a row", r100, "columns", horizontals, "", 2},
      {"a square beside a mark wider than tall", r100, "columns", {square10}, wideL, 1},
      {"a square beside a mark wider than tall", r100, "rows", {square10}, wideL, 1},
  };
  expectLayoutsHold(cases);
}

TEST(LayoutPathsCommand, GridPlacesNothingOnAMarkOnAnotherItemOrOutside) {
  // The notch is 24.9 - 5 = 19.9 wide and 10 deep, so the 19 by 10 rectangle could lie inside it.
  // The bounding boxes would then overlap while the shapes do not.
  const LayoutCase cases[] = {
      {"a square beside the arm of a mark", r200, "grid", {"M0,0 L20,0 L20,20 L0,20 Z"}, thinL, 1},
      {"open paths", r100, "grid", {"M0,0 L30,0", "M0,0 L20,20"}, "", 2},
      {"a small square in a small region",
       "M0,0 L30,0 L30,30 L0,30 Z",
       "grid",
       {"M0,0 L5,0 L5,10 L0,10 Z"},
       "",
       1},
      {"a notched shape beside a rectangle",
       r100,
       "grid",
       {"M0,0 L5,0 L5,10 L24.9,10 L24.9,0 L30.6,0 L30.6,20.6 L0,20.6 Z",
        "M0,0 L19,0 L19,10 L0,10 Z"},
       "",
       2},
      {"a mark set off from its corner", r100, "grid", {square10}, offCorner, 1},
      {"vertical lines", r100, "grid", verticals, "", 2},
  };
  expectLayoutsHold(cases);
}

// Every strategy copies the mark into the same corners, in the same order and the same way
// round.
TEST(LayoutPathsCommand, EveryStrategyCopiesTheMarkAlike) {
  // This region hides the shared one. It lies away from the origin and is wider than tall, so a
  // copy placed from zero or with width and height swapped would show.
  const std::string region = "M10.5,-20 L210.5,-20 L210.5,80 L10.5,80 Z";
  // The mark has no symmetry, so a mirrored copy cannot pass for a turned one.
  const std::string mark = "M0,0 L10,0 L10,2 L4,2 L4,6 L0,6 Z";
  const std::vector<Path> byRows =
      printedLayout({"", region, "rows", {"M0,0 L5,0 L5,5 Z"}, mark, 1}).fiducials;
  ASSERT_EQ(byRows.size(), 4u);
  // The second corner takes the mark by a quarter turn, which sends (x, y) to (210.5 - y, -20 +
  // x): the point (10,2) lands on (208.5,-10).
  EXPECT_EQ(svgPathData(byRows[1]),
            "M 210.5,-20.0 L 210.5,-10.0 L 208.5,-10.0 L 208.5,-16.0 "
            "L 204.5,-16.0 L 204.5,-20.0 L 210.5,-20.0 Z");
  for (const char* strategy : {"identity", "columns", "grid"}) {
    const std::vector<Path> copies =
        printedLayout({"", region, strategy, {"M0,0 L5,0 L5,5 Z"}, mark, 1}).fiducials;
    ASSERT_EQ(copies.size(), 4u) << strategy;
    // Comparing the path text also compares the starting point and the order of the points, not
    // just the shape.
    for (std::size_t k = 0; k < 4; ++k)
      EXPECT_EQ(svgPathData(copies[k]), svgPathData(byRows[k])) << strategy << " corner " << k;
  }
}

TEST(CompositionLayoutCommand, ComposesOnTheDefaultThirteenInchMat) {
  const std::vector<std::string> lines =
      linesOf(outputOf({"composition-layout", "--", "M 0 0 L 72 0 L 72 72 Z"}));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\"?>");
  // Inches become units at 72 each, so 13 inches give 936.
  EXPECT_EQ(lines[1], "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0.0 0.0 936.0 936.0\">");
  EXPECT_EQ(lines[2], "    <g transform=\"matrix(1.0 0.0 0.0 1.0 0.0 0.0)\">");
  // Margins of one inch top and bottom, half an inch at the sides; padding a quarter inch.
  EXPECT_EQ(lines[3], "        <g transform=\"matrix(1.0 0.0 0.0 1.0 36.0 72.0)\">");
  EXPECT_EQ(lines[5], "                <g transform=\"matrix(1.0 0.0 0.0 1.0 18.0 18.0)\">");
  // The output ends with a blank line, which the exact form of the document includes.
  EXPECT_EQ(lines.back(), "");
}

// Distinct values show the order of the four sides: -b 0.5,0.25 moves the content down by 0.5 * 72
// = 36 and right by 0.25 * 72 = 18, so top comes first and left second. The margin, border and
// padding each get a nested group, in that order from the outside.
TEST(CompositionLayoutCommand, TakesTheTemplateInInches) {
  const std::vector<std::string> lines =
      linesOf(outputOf({"composition-layout", "-s", "12,24", "-m", "0,0,0,0", "-b", "0.5,0.25,0,0",
                        "-p", "0,1,0,0", "--", "M 0 0 L 72 0 L 72 72 Z"}));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1],
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0.0 0.0 864.0 1728.0\">");
  EXPECT_EQ(lines[3], "        <g transform=\"matrix(1.0 0.0 0.0 1.0 0.0 0.0)\">");
  EXPECT_EQ(lines[4], "            <g transform=\"matrix(1.0 0.0 0.0 1.0 18.0 36.0)\">");
  EXPECT_EQ(lines[5], "                <g transform=\"matrix(1.0 0.0 0.0 1.0 72.0 0.0)\">");

  // Paths that need two mats get two, stacked in one document.
  const std::string twoMats =
      outputOf({"composition-layout", "-s", "2,2", "-m", "0,0,0,0", "-p", "0,0,0,0", "--",
                "M 0 0 L 100 0 L 100 100 Z", "M 0 0 L 100 0 L 100 100 Z"});
  // Each mat is 2 * 72 = 144 square, and two stacked give a height of 288.
  EXPECT_NE(twoMats.find("viewBox=\"0.0 0.0 144.0 288.0\""), std::string::npos) << twoMats;
}

// The default mat is 936 wide, less 36 at each side, which leaves 864, so a path 900 wide cannot
// fit. One path without a place fails the whole command, even when another would fit.
TEST(CompositionLayoutCommand, FailsWithoutOutputWhenAPathFindsNoPlace) {
  EXPECT_EQ(errorOf({"composition-layout", "--", "M 0 0 L 900 0 L 900 900 Z"}),
            "\nError: couldNotPlace");
  EXPECT_EQ(
      errorOf({"composition-layout", "--", "M 0 0 L 10 0 L 10 10 Z", "M 0 0 L 2000 0 L 0 5 Z"}),
      "\nError: couldNotPlace");
  // A list with too few numbers, or no path at all, is answered with the usage instead of a layout
  // error.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"composition-layout", "-m", "1,2,3", "--", "M 0 0 L 1 1"},
        std::vector<std::string>{"composition-layout", "-s", "12", "--", "M 0 0 L 1 1"},
        std::vector<std::string>{"composition-layout"}}) {
    EXPECT_NE(errorOf(arguments).find("Usage: bvxgeo-cli composition-layout"), std::string::npos);
  }
}

}  // namespace
}  // namespace bvx
