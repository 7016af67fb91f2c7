// The operands of a weld of many inputs: a contour that goes once round a centre with
// every edge seen turning the same way from there meets itself nowhere and is taken as
// it is; one that goes round more than once, or turns back, must still be split where
// it meets itself. Each case is welded with two squares far off, so that the weld of
// many inputs runs: its region is the shape's own (as the two-path operation, which
// always looks for self-crossings, makes it) and the two squares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PathEngineForTests.h"
#include "PathTextGeometry.h"

namespace {

using engine_test::FlattenPathText;

TEST(WeldOperands, ContoursRoundTheirCentreOnceOrMoreKeepTheRegionsTheyHaveAlone) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      // Every vertex turns left, yet the middle pentagon is covered twice.
      {"five-point star drawn in one stroke", "M 50 0 L 79 91 L 2 35 L 98 35 L 21 91 Z"},
      {"seven-point star round three times", "M 100 50 L 5 72 L 81 11 L 39 99 L 39 1 L 81 89 L 5 28 Z"},
      // Its lobes run opposite ways: wound by the net sum, the small one would be lost.
      {"figure eight with lobes of unequal size", "M 0 0 L 40 40 L 40 0 L 0 20 Z"},
      {"square with a curl in its top edge", "M 0 0 L 40 0 L 40 40 L 10 40 L 15 50 L 20 30 L 0 40 Z"},
      // Seen from the mean of its places, the first edge turns the other way.
      {"star with one point folded back", "M 60 50 L 20 10 L 50 0 L 100 50 L 50 100 L 0 50 Z"},
      {"concave star round its centre", "M 100 50 L 60 60 L 50 100 L 40 60 L 0 50 L 40 40 L 50 0 L 60 40 Z"},
      {"triangle with its tip on its base", "M 0 0 L 100 0 L 50 0 L 50 50 Z"},
      {"blob of cubics", "M 90 50 C 90 80 70 95 50 95 C 25 95 5 75 5 50 C 5 20 30 10 50 10 C 75 10 90 25 90 50 Z"},
      // Its second vertex is a hair from its first: taken out before the shape is judged.
      {"square with a vertex doubled", "M 0 0 L 1e-17 0 L 40 0 L 40 40 L 0 40 Z"},
      // Its last edge crosses its first, where the two loops it splits into touch with
      // their edges on one line.
      {"square closed across its first edge", "M 0 0 L 10 0 L 10 10 L 0 10 L 1 -1 Z"},
      {"square closed back along its first edge", "M 0 0 L 10 0 L 10 10 L 0 10 L 1e-6 0 Z"},
  };
  const std::string farSquares[] = {"M 1000 0 L 1010 0 L 1010 10 L 1000 10 Z",
                                    "M 0 1000 L 10 1000 L 10 1010 L 0 1010 Z"};
  for (const auto& c : cases) {
    std::string alone;
    PathBooleanEngine().CombinePaths(alone, c.text.c_str(), "", 0);
    std::string out;
    PathBooleanEngine().WeldPaths(out, {c.text, farSquares[0], farSquares[1]});
    const auto result = FlattenPathText(out);
    // (The blob's cubics are cut at other places by the two runs: a hundredth of an area
    // unit apart; a loop lost or doubled is hundreds.)
    EXPECT_NEAR(engine_test::RegionArea(result), engine_test::RegionArea(FlattenPathText(alone)) + 200, 0.01)
        << c.name << "\n"
        << out;
    std::string where;
    EXPECT_FALSE(engine_test::ContoursCross(result, where)) << c.name << ": " << where;
    EXPECT_TRUE(engine_test::OrientedByNesting(result, where)) << c.name << ": " << where;
  }
}

// Copies of one shape welded together are the shape: three or more of them, as the
// weld of many inputs unites them, give its own region (areas from its vertices).
TEST(WeldOperands, CoincidentCopiesOfAShapeThatCrossesItselfWeldToTheShape) {
  const struct {
    const char* name;
    std::string text;
    double area;
  } cases[] = {
      // A square less the triangle (0,0), (10/11,0), (0,10), and the triangle below.
      {"square closed across its first edge", "M 0 0 L 10 0 L 10 10 L 0 10 L 1 -1 Z", 100 - 50.0 / 11 + 5.0 / 11},
      {"square closed back along its first edge", "M 0 0 L 10 0 L 10 10 L 0 10 L 1e-6 0 Z", 100 - 5e-6},
  };
  for (const auto& c : cases) {
    for (const size_t copies : {3, 4, 7}) {
      std::string out;
      PathBooleanEngine().WeldPaths(out, std::vector<std::string>(copies, c.text));
      EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(out)), c.area, 1e-6)
          << c.name << ", " << copies << " copies\n"
          << out;
    }
  }
}

}  // namespace

namespace {

// A weld gives all its vertices back at once only when it made every vertex out: a chain
// a caller holds from before stays as it was, through the weld and through the next one
// (which would otherwise be handed the chain's vertices again).
TEST(WeldOperands, AChainHeldFromBeforeOutlivesTheWeldsAfterIt) {
  const std::vector<std::string> texts = {
      "M 0 0 L 40 0 L 40 40 L 0 40 Z", "M 20 20 L 60 20 L 60 60 L 20 60 Z",
      "M 90 50 C 90 80 70 95 50 95 C 25 95 5 75 5 50 C 5 20 30 10 50 10 C 75 10 90 25 90 50 Z"};
  std::string alone;
  PathBooleanEngine().WeldPaths(alone, texts);

  PathEngineForTests engine;
  const std::string heldText = "M 100 100 L 140 100 L 140 140 L 100 140 Z";
  ClipVertex* open = nullptr;
  engine.ResetTables();
  ClipVertex* held = engine.ParsePathData(heldText.c_str(), heldText.size(), nullptr, &open, false);
  ASSERT_NE(held, nullptr);
  std::string before;
  engine.WriteContours(before, held, true);
  for (int weld = 0; weld < 2; ++weld) {
    std::string out;
    engine.WeldPaths(out, texts);
    EXPECT_EQ(out, alone) << "weld " << weld;
  }
  std::string after;
  engine.WriteContours(after, held, true);
  EXPECT_EQ(after, before);
  engine.FreePath(held);
}

}  // namespace
