// The containment, boolean, offset, fill and transform commands through execute(). Where a
// result's exact outline is the path algorithms' business, the expected line is the
// algorithm's own answer for the same operands: these tests hold the commands to the
// operation, the operand order and the line format.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "BvxGeoCommands/OverlappingPairsText.h"
#include "BvxPath/BooleanOperations.h"
#include "BvxPath/PathOffset.h"
#include "BvxPath/PatternFill.h"
#include "BvxPrimitive/Error.h"
#include "BvxSVGPath/SVGPathData.h"
#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::expectOutputs;
using command_test::linesOf;
using command_test::outputOf;

// Outer is the 10 by 10 square the other operands are placed against. Literal answers below depend
// on these coordinates and on the order of the points, so moving a corner or reversing a contour
// changes expected lines in several tests.
const std::string outer = "M0,0 L10,0 L10,10 L0,10 Z";
const std::string hole = "M2,2 L8,2 L8,8 L2,8 Z";          // the same direction as outer
const std::string reversedHole = "M2,2 L2,8 L8,8 L8,2 Z";  // against it
// It starts 10 units to the right of outer, so the two share neither area nor an edge.
const std::string farSquare = "M20,0 L25,0 L25,5 L20,5 Z";
// It shares the square from 5 to 10 on both axes with outer and also cuts into hole, which reaches
// to 8. That lets it serve as a partial overlap with either.
const std::string overlapping = "M5,5 L15,5 L15,15 L5,15 Z";

// Expected paths go through the path data reader, so both sides of a comparison start from the
// same text.
Path pathOf(const std::string& text) { return pathFromSVGPathData(text); }
// A path's answer is its path data and one line feed, so an empty path still gives a bare line
// feed.
std::string line(const Path& path) { return svgPathData(path) + "\n"; }
// Reading the text and writing it again gives the writer's spelling: "M0,0" comes out as "M
// 0.0,0.0". Comparing with the raw input would fail on the number format alone.
std::string contourLine(const std::string& text) { return svgPathData(pathOf(text)) + "\n"; }

// An answer line is a contour's index, a colon and a list of indices or a depth. In ring, outer is
// 0 and hole is 1, so "0:1" says that 0 encloses 1. In holeFirst the same shapes swap indices,
// which shows that numbering follows the input and not the nesting.
TEST(PathContainmentCommands, ListHowContoursNestInTheOrderOfTheInput) {
  const std::string ring = outer + " " + hole;
  const std::string holeFirst = hole + " " + outer;
  // Without --omit these contour lines come before the answer. They are in ring's order, outer
  // first.
  const std::string contours = contourLine(outer) + contourLine(hole);
  // With three squares inside one another, contour 0 lists 1 but not 2: a contour lists the ones
  // directly inside it, not those nested deeper. The boundary keeps the outermost contours, so
  // both orders of the ring give outer alone, while the separate farSquare is kept.
  expectOutputs({
      {{"path-enclosed-contours", "--", ring}, contours + "0:1\n1:\n"},
      {{"path-enclosing-contours", "--", ring}, contours + "0:\n1:0\n"},
      {{"path-enclosed-contour-depths", "--", ring}, contours + "0:0\n1:1\n"},
      {{"path-enclosed-contours", "--omit", "--", holeFirst}, "0:\n1:0\n"},
      {{"path-enclosing-contours", "--omit", "--", holeFirst}, "0:1\n1:\n"},
      {{"path-enclosed-contour-depths", "--omit", "--", holeFirst}, "0:1\n1:0\n"},
      // Enclosure does not depend on the direction of the contours.
      {{"path-enclosed-contours", "--omit", "--", outer + " " + reversedHole}, "0:1\n1:\n"},
      {{"path-enclosed-contours", "--omit", "--", outer}, "0:\n"},
      {{"path-enclosing-contours", "--omit", "--", outer}, "0:\n"},
      {{"path-enclosed-contour-depths", "--omit", "--", outer}, "0:0\n"},
      {{"path-enclosed-contours", "--omit", "--", outer + " " + hole + " M4,4 L6,4 L6,6 L4,6 Z"},
       "0:1\n1:2\n2:\n"},
      {{"path-boundary", "--", ring}, contourLine(outer)},
      {{"path-boundary", "--", holeFirst}, contourLine(outer)},
      {{"path-boundary", "--", outer + " " + farSquare}, contourLine(outer + " " + farSquare)},
      // A blank path: the lists are empty, the boundary an empty line.
      {{"path-enclosed-contours", "--", " "}, ""},
      {{"path-enclosing-contours", "--", ""}, ""},
      {{"path-enclosed-contour-depths", "--", ""}, ""},
      {{"path-boundary", "--", ""}, "\n"},
      {{"path-contains", "--", "5,5", ""}, "0\n"},
  });
}

// At 5,5 outer and hole run the same way, so their windings add up to 2 and the point is inside.
// With reversedHole they cancel to 0 and it is outside. At 1,1 only outer counts, which gives 1.
TEST(PathContainmentCommands, DecideContainmentAndOverlapByTheNonZeroRule) {
  // This square lies wholly within the hole, from 4 to 6 against 2 to 8, so whether it overlaps
  // depends only on whether the hole counts as filled.
  const std::string small = "M4,4 L6,4 L6,6 L4,6 Z";
  // Pairs name the paths by their position among the arguments, counted from 0, with the lower
  // index first. Of outer, farSquare and overlapping only the first and third meet, hence "0,2".
  // The small triangle at 12 to 13 lies in the part of overlapping beyond outer, so it pairs with
  // 1 and not with 0.
  expectOutputs({
      {{"path-contains", "--", "1,1", outer + " " + hole}, "1\n"},
      {{"path-contains", "--", "5,5", outer + " " + hole}, "1\n"},
      {{"path-contains", "--", "5,5", outer + " " + reversedHole}, "0\n"},
      {{"path-contains", "--", "-1,5", outer}, "0\n"},
      {{"path-overlaps", "--", outer + " " + hole, small}, "1\n"},
      {{"path-overlaps", "--", outer + " " + reversedHole, small}, "0\n"},
      {{"path-overlaps", "--", outer, farSquare}, "0\n"},
      {{"path-overlaps", "--", outer, overlapping}, "1\n"},
      {{"path-overlapping-pairs", "--", outer, farSquare, overlapping}, "0,2\n"},
      {{"path-overlapping-pairs", "--", outer, overlapping, "M12,12 L13,12 L13,13 Z"},
       "0,1\n1,2\n"},
      {{"path-overlapping-pairs", "--", outer}, ""},
  });
  // One path gives an empty answer, but no path at all is refused by the argument parser before
  // the command compares anything.
  EXPECT_TRUE(errorOf({"path-overlapping-pairs", "--"})
                  .starts_with("\nError: Missing expected argument '<paths>'"));
}

// Bands of two arches whose x terms cancel (control points symmetric about the arch's
// axis), where the crossings of a line with such an arch were reported thousands of
// tolerances off it: a strip some 20,000 beside the band overlapped it, and points well
// outside a band at 1e7 lay inside by the ray that counts the crossings.
TEST(PathContainmentCommands, ArchesWhosePolynomialTermsNearlyCancel) {
  // Each arch has equal x at both ends and equal x at both control points, so its cubic x
  // coefficient, P3 - 3 P2 + 3 P1 - P0, is zero but for rounding. The second arch is the first
  // moved 10,000 to the left, which makes a band of that width.
  const std::string band =
      "M 266276.14100891148 91384.082276249203 C 385867.37030899164 145729.53660586057 "
      "385867.37030899164 200074.98712444259 266276.14100891148 254420.43764302452 "
      "L 256276.14100891148 254420.43764302452 C 375867.37030899164 200074.98712444259 "
      "375867.37030899164 145729.53660586057 256276.14100891148 91384.082276249203 Z";
  // A slanted strip 1,000 wide in x. Its bounding box meets the band's, so boxes alone cannot give
  // the answer 0; it has to come from the curve itself.
  const std::string strip =
      "M 498130.01129960746 394501.20881759736 L 324497.74175307585 55237.894992721049 "
      "L 323497.74175307585 55237.894992721049 L 497130.01129960746 394501.20881759736 Z";
  // The .01 on one control point leaves the y coefficient of the cubic term at 0.03, tiny against
  // coordinates near 1e7 but not zero. The band is 200,000 wide in x and bulges to x = 11,000,000.
  const std::string farBand =
      "M 5000000 9000000 C 13000000 9500000.01 13000000 10000000 5000000 10500000 "
      "L 4800000 10500000 C 12800000 10000000 12800000 9500000.01 4800000 9000000 Z";
  // For the first farBand point, y = 9,075,000 is reached at t = 0.05, where the inner arch is at
  // x = 4,800,000 + 3 * 0.05 * 0.95 * 8,000,000 = 5,940,000. The point at 5,840,000 is therefore
  // 100,000 outside. The strip is asked about in both orders because overlap must not depend on
  // which path comes first.
  expectOutputs({
      {{"path-overlaps", "--", band, strip}, "0\n"},
      {{"path-overlaps", "--", strip, band}, "0\n"},
      {{"path-intersects", "--", band, strip}, "0\n"},
      // 100,000 and 300,000 beside the band's inner arch, and within the band.
      {{"path-contains", "--", "5840000,9075000", farBand}, "0\n"},
      {{"path-contains", "--", "5085000,9037500", farBand}, "0\n"},
      {{"path-contains", "--", "5485000,9037500", farBand}, "1\n"},
      {{"path-contains", "--", "7060000,9150000", farBand}, "1\n"},
  });
}

// 7,600 strips rising at 45 degrees, a unit apart and half a unit high, each box meeting
// every other's, overlap nowhere; a strip falling across them all overlaps each.
TEST(PathContainmentCommands, OverlappingPairsOfStripsWhoseBoxesAllMeet) {
  // The count must stay below 8000: a box spans y from k to k + 8000.5, so with k up to 7599 they
  // all still share a stretch of y. Boxes then rule out none of the 28,876,200 pairs.
  constexpr int strips = 7600;
  std::vector<std::string> words{"path-overlapping-pairs", "--"};
  for (int k = 0; k < strips; ++k) {
    // The small shift moves the strips' left ends by up to 0.09, so they do not all start at one
    // x. Neighbours still keep a vertical gap of at least 0.49, since the shift grows by no more
    // than 0.01 from one strip to the next.
    const double x = 0.01 * (k % 10);
    const double y = k;
    words.push_back("M" + std::to_string(x) + "," + std::to_string(y) +
                    " l8000,8000 l0,0.5 l-8000,-8000 Z");
  }
  EXPECT_EQ(outputOf(words), "");
  // This strip covers x + y from 8000 to 8000.5. Strip k crosses it near x = (8000 - k) / 2, which
  // is within the strip's length for each k below 7600. As the last path it gets index 7600, so it
  // is the second number of each expected pair.
  words.push_back("M0,8000 L8000,0 L8000.5,0 L0.5,8000 Z");
  std::string across;
  for (int k = 0; k < strips; ++k)
    across += std::to_string(k) + "," + std::to_string(strips) + "\n";
  EXPECT_EQ(outputOf(words), across);
}

// Copies of one triangle overlap pairwise: 300 of them in 44,850 pairs, each listed. The
// lines are refused once they would pass what one answer may hold, and not a byte before.
TEST(PathContainmentCommands, OverlappingPairsAreRefusedOnlyPastWhatOneAnswerHolds) {
  const std::string triangle = "M0,0 L4,0 L4,4 Z";
  std::vector<std::string> words{"path-overlapping-pairs", "--"};
  words.insert(words.end(), 300, triangle);
  const std::string text = outputOf(words);
  const std::vector<std::string> lines = linesOf(text);
  // Fatal on a mismatch, because the lines are indexed below.
  ASSERT_EQ(lines.size(), 300u * 299 / 2);
  EXPECT_EQ(lines.front(), "0,1");
  EXPECT_EQ(lines[299], "1,2");
  EXPECT_EQ(lines.back(), "298,299");

  const std::vector<Path> copies(300, pathOf(triangle));
  // The limit is inclusive and counts the line feeds: a limit of exactly the text's length still
  // returns the whole text.
  EXPECT_EQ(overlappingPairsText(copies, text.size()), text);
  try {
    // One byte less must throw. Without the failure recorded after this call, a normal return
    // would let the test pass unnoticed.
    overlappingPairsText(copies, text.size() - 1);
    ADD_FAILURE() << "an answer one byte too long was not refused";
  } catch (const PreconditionError& refusal) {
    // The message names the limit that was passed in, not the fixed one the commands use.
    EXPECT_EQ(std::string(refusal.what()),
              "the overlapping pairs take more than " + std::to_string(text.size() - 1) +
                  " bytes, the most one answer may hold; ask about fewer paths at a time");
  }
  // What one answer may hold: the most a frame's and the C library's signed 32-bit lengths
  // can say.
  EXPECT_EQ(Commands::mostAnswerBytes, std::size_t{2'147'483'647});
}

// Union, intersection and symmetric difference do not care about order as areas, but difference
// does, so it is asked both ways round. The same holds for the list forms, where the first path is
// the receiver and the rest go in as a list.
TEST(PathOperationCommands, CombineAreasWithTheFirstPathAsReceiver) {
  const Path a = pathOf(outer);
  const Path b = pathOf(overlapping);
  const Path c = pathOf(hole);
  // A slice prints three lines in a fixed order: the shared area, the first without the second,
  // the second without the first. A lone path given to path-multi-union is united with an empty
  // list.
  expectOutputs({
      {{"path-union", "--", outer, overlapping}, line(unionWith(a, b))},
      {{"path-weld", "--", outer, overlapping}, line(unionWith(a, b))},
      {{"path-intersection", "--", outer, overlapping}, line(intersection(a, b))},
      {{"path-difference", "--", outer, overlapping}, line(difference(a, b))},
      {{"path-difference", "--", overlapping, outer}, line(difference(b, a))},
      {{"path-symmetric-difference", "--", outer, overlapping}, line(symmetricDifference(a, b))},
      {{"path-slice", "--", outer, overlapping},
       line(intersection(a, b)) + line(difference(a, b)) + line(difference(b, a))},
      {{"path-multi-union", "--", outer, overlapping, farSquare},
       line(unionWith(a, std::vector<Path>{b, pathOf(farSquare)}))},
      {{"path-multi-difference", "--", outer, overlapping, hole},
       line(difference(a, std::vector<Path>{b, c}))},
      {{"path-multi-difference", "--", overlapping, outer, hole},
       line(difference(b, std::vector<Path>{a, c}))},
      {{"path-multi-intersection", "--", outer, overlapping, hole},
       line(intersection(a, std::vector<Path>{b, c}))},
      {{"path-multi-symmetric-difference", "--", outer, overlapping, hole},
       line(symmetricDifference(a, std::vector<Path>{b, c}))},
      {{"path-multi-union", "--", outer}, line(unionWith(a, std::vector<Path>{}))},
  });
}

TEST(PathOperationCommands, PrintAnEmptyLineForAnEmptyResult) {
  // Hole lies wholly inside outer, so hole without outer is empty and the middle line of that
  // slice is blank. The blank line has to stay, since a piece is known by its line's position. In
  // the unions, an open line or a blank path adds nothing to the other operand.
  expectOutputs({
      {{"path-intersection", "--", outer, farSquare}, "\n"},
      {{"path-slice", "--", outer, farSquare},
       "\n" + line(difference(pathOf(outer), pathOf(farSquare))) +
           line(difference(pathOf(farSquare), pathOf(outer)))},
      {{"path-slice", "--", hole, outer},
       line(intersection(pathOf(hole), pathOf(outer))) + "\n" +
           line(difference(pathOf(outer), pathOf(hole)))},
      // Open contours cover no area.
      {{"path-intersection", "--", "M0,0 L10,10", outer}, "\n"},
      {{"path-union", "--", "M0,0 L10,10", outer}, line(unionWith(pathOf(outer), Path()))},
      {{"path-difference", "--", "", outer}, "\n"},
      {{"path-union", "--", " ", outer}, line(unionWith(Path(), pathOf(outer)))},
  });
  // Two separate squares make one path with two contours, so the answer is one line and not one
  // for each square.
  EXPECT_EQ(linesOf(outputOf({"path-union", "--", outer, farSquare})).size(), 1u);
  EXPECT_EQ(pathOf(outputOf({"path-union", "--", outer, farSquare})).contours().size(), 2u);
  // The shared area is empty here, yet its line is still counted.
  EXPECT_EQ(linesOf(outputOf({"path-slice", "--", outer, farSquare})).size(), 3u);
}

TEST(PathOperationCommands, ClipContentToTheFirstPath) {
  // This local hides the line() helper, so the answers in this test are written out as literals.
  // The stroke sticks out of outer by 5 on either side.
  const std::string line = "M-5,5 L15,5";
  // Clipping keeps open content open, where a boolean operation would drop it. The part from x = 0
  // to 10 is inside, and inverting keeps the two ends instead. The multi form puts the clipped
  // contents together on one line.
  expectOutputs({
      {{"path-clip", "--", outer, line}, "M 0.0,5.0 L 10.0,5.0\n"},
      {{"path-clip", "-i", "--", outer, line}, "M -5.0,5.0 L 0.0,5.0 M 10.0,5.0 L 15.0,5.0\n"},
      {{"path-clip", "--", outer, "M30,30 L40,40"}, "\n"},
      {{"path-clip", "--inverted", "--", outer, "M30,30 L40,40"}, "M 30.0,30.0 L 40.0,40.0\n"},
      {{"path-multi-clip", "--", outer, line, "M5,-5 L5,15"},
       "M 0.0,5.0 L 10.0,5.0 M 5.0,0.0 L 5.0,10.0\n"},
      {{"path-multi-clip", "-i", "--", outer, line, "M30,30 L40,40"},
       "M -5.0,5.0 L 0.0,5.0 M 10.0,5.0 L 15.0,5.0 M 30.0,30.0 L 40.0,40.0\n"},
  });
  // The receiver alone is not enough here: at least one content path is required, and the parser
  // names the missing argument.
  EXPECT_TRUE(errorOf({"path-multi-clip", "--", outer})
                  .starts_with("\nError: Missing expected argument '<contentPaths>'"));
}

// In these four the first path is part of the list, so an empty list is reported in words of its
// own. The commands with two named paths report a missing argument instead.
TEST(PathOperationCommands, ListCommandsNeedOnePathAtLeast) {
  for (const std::string name : {"path-multi-union", "path-multi-intersection",
                                 "path-multi-difference", "path-multi-symmetric-difference"}) {
    EXPECT_TRUE(errorOf({name}).starts_with("\nError: One or more paths required for operation\n"))
        << name;
  }
  for (const std::string name : {"path-union", "path-slice", "path-clip"}) {
    EXPECT_TRUE(errorOf({name, "--", outer}).starts_with("\nError: Missing expected argument"))
        << name;
  }
}

TEST(PathOffsetCommands, OffsetOnePathOrEachOfSeveral) {
  // A negative delta has to follow "--", and a delta of 0 is accepted. Without --separate the
  // paths are joined into one before offsetting, so hole is offset together with the squares and
  // one line comes out. With it each path gets its own line, a blank one for an empty path.
  const Path a = pathOf(outer);
  const Path b = pathOf(farSquare);
  expectOutputs({
      {{"path-offset", "2", "round", outer}, line(offset(a, 2, Contour::Join::round))},
      {{"path-offset", "--", "-2", "miter", outer}, line(offset(a, -2, Contour::Join::miter))},
      {{"path-offset", "--", "0", "bevel", outer}, line(offset(a, 0, Contour::Join::bevel))},
      {{"path-multi-offset", "--", "1", "round", outer, farSquare, hole},
       line(offset(Path::fromPaths(std::vector<Path>{a, b, pathOf(hole)}), 1,
                   Contour::Join::round))},
      {{"path-multi-offset", "--separate", "--", "1", "miter", outer, farSquare, ""},
       line(offset(a, 1, Contour::Join::miter)) + line(offset(b, 1, Contour::Join::miter)) + "\n"},
      {{"path-multi-offset", "-s", "--", "1", "miter", outer, farSquare},
       line(offset(a, 1, Contour::Join::miter)) + line(offset(b, 1, Contour::Join::miter))},
  });
  // Join names are matched with their case, so "Round" is not "round".
  EXPECT_TRUE(errorOf({"path-offset", "--", "2", "Round", outer})
                  .starts_with("\nError: The value 'Round' is invalid for '<join>'"));
  // Without "--" in front, a leading minus makes the number an option.
  EXPECT_TRUE(
      errorOf({"path-offset", "-2", "round", outer}).starts_with("\nError: Unknown option '-2'"));
  // The parser accepts nan as a number, and the finite check refuses it afterwards. The whole text
  // is compared, so no usage lines may follow this error.
  EXPECT_EQ(errorOf({"path-offset", "--", "nan", "round", outer}),
            "\nError: delta must be a finite number, got nan");
}

TEST(PathFillCommands, FillTheRegionWithTilesOrAPattern) {
  const Path region = pathOf(outer);
  const std::string tile = "M0,0 L1,1";
  // The cases without options pin the defaults: kerf 0 and no mirroring for a tile, horizontal
  // lines at kerf 1 for a pattern. Long and short option names must lead to the same fill.
  expectOutputs({
      {{"path-fill", "--", outer, tile}, line(fill(region, pathOf(tile), 0, false))},
      {{"path-fill", "-k", "2", "-m", "true", "--", outer, tile},
       line(fill(region, pathOf(tile), 2, true))},
      {{"path-fill", "--mirror", "false", "--kerf", "2", "--", outer, tile},
       line(fill(region, pathOf(tile), 2, false))},
      // The content is not held to the path form: it fills with what the reader makes of it.
      {{"path-fill", "--", outer, "not path data"}, line(fill(region, Path(), 0, false))},
      {{"path-pattern-fill", "--", outer}, line(fill(region, Pattern::horizontalLines, 1))},
      {{"path-pattern-fill", "--pattern", "crossHatch", "-k", "2", "--", outer},
       line(fill(region, Pattern::crossHatch, 2))},
      {{"path-pattern-fill", "-p", "concentric", "--", outer},
       line(fill(region, Pattern::concentric, 1))},
  });
  // Pattern names have to match in case and spelling: crossHatch is accepted above, its variants
  // are not.
  for (const std::string pattern : {"cross-hatch", "CrossHatch"}) {
    EXPECT_TRUE(errorOf({"path-pattern-fill", "-p", pattern, "--", outer})
                    .starts_with("\nError: The value '" + pattern +
                                 "' is invalid for '--pattern <pattern>'"));
  }
  // Mirroring takes the words true and false, as used above, but not yes.
  EXPECT_TRUE(errorOf({"path-fill", "-m", "yes", "--", outer, tile})
                  .starts_with("\nError: The value 'yes' is invalid for '--mirror <mirror>'"));
  // The region is checked as path data, unlike the content, which is read leniently.
  EXPECT_TRUE(
      errorOf({"path-fill", "--", "x", tile}).starts_with("\nError: The value 'x' is invalid"));
}

TEST(PathFillCommands, RunsThatWouldNeverEndOrFillNothingFail) {
  // A kerf far too small for its region would need billions of curves.
  EXPECT_TRUE(errorOf({"path-pattern-fill", "-k", "1e-9", "--", outer}).starts_with("\nError: "));
  // The tile measures 1e-9 on a side, so a single row across the region would need about 1e10 of
  // them.
  EXPECT_TRUE(errorOf({"path-fill", "--", outer, "M0,0 L1e-9,1e-9"}).starts_with("\nError: "));
  // These values pass the parser as numbers and are stopped by the finite check, which names the
  // value as given.
  EXPECT_EQ(errorOf({"path-pattern-fill", "-k", "inf", "--", outer}),
            "\nError: kerf must be a finite number, got inf");
  EXPECT_EQ(errorOf({"path-fill", "-k", "nan", "--", outer, "M0,0 L1,1"}),
            "\nError: kerf must be a finite number, got nan");
}

TEST(PathTransformCommands, MapEveryPointAboutTheOrigin) {
  const std::string curve = "M0,0 C1,2 3,4 5,6 L1,0";
  // For path-transform with 0 1 -1 0 1 2, a point maps to (0x - 1y + 1, 1x + 0y + 2), so (1,0)
  // goes to (1,3) and (0,1) to (0,2). Control points are mapped like end points, as the translated
  // and scaled curves show.
  expectOutputs({
      // clang-format off
      {{"path-translate", "--", "10", "0", curve}, "M 10.0,0.0 C 11.0,2.0 13.0,4.0 15.0,6.0 L 11.0,0.0\n"},
      {{"path-scale", "--", "-1", "1", curve}, "M 0.0,0.0 C -1.0,2.0 -3.0,4.0 -5.0,6.0 L -1.0,0.0\n"},
      {{"path-transform", "--", "1", "0", "0", "1", "0", "0", curve}, contourLine(curve)},
      {{"path-transform", "--", "0", "1", "-1", "0", "1", "2", "M1,0 L0,1"}, "M 1.0,3.0 L 0.0,2.0\n"},
      // A quarter turn is not snapped: cos 90° is 6.123233995736766e-17, which the path data
      // writes as 0.0.
      {{"path-rotate", "--", "90", "M1,0 L2,0"}, "M 0.0,1.0 L 0.0,2.0\n"},
      // clang-format on
      {{"path-rotate", "--", "360", "M1,0 L2,0"},
       line(pathOf("M1,0 L2,0").transformed(Transform::rotation(360 * 3.141592653589793 / 180)))},
      {{"path-scale", "--", "0", "0", ""}, "\n"},
  });
  // Read back from the text, the coordinate must be exactly 1, not merely close to it.
  EXPECT_EQ(pathOf(outputOf({"path-rotate", "--", "90", "M1,0 L2,0"})).contours()[0].start.y, 1.0);
  EXPECT_EQ(errorOf({"path-scale", "--", "inf", "1", curve}),
            "\nError: every transform component must be a finite number, got inf");
  EXPECT_TRUE(
      errorOf({"path-translate", "-1", "0", curve}).starts_with("\nError: Unknown option '-1'"));
}

}  // namespace
}  // namespace bvx
