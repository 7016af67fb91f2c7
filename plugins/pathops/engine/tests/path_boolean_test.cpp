// The two-path operation as its callers see it: path text in, path text out, with the
// parser, the closed-contour operation, the open-line clipping and the writers behind it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PathEngineForTests.h"
#include "PathStringEntries.h"
#include "PathTextGeometry.h"
#include "PathTextWriters.h"

namespace {

constexpr const char* kSquare = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
constexpr const char* kSquareCopy = " M 10 0 L 10 10 L 0 10 L 0 0 L 10 0 Z ";

using engine_test::Combine;

struct CombineCase {
  const char* name;
  const char* a;
  const char* b;
  int32_t operation;
  const char* expected;
};

TEST(CombinePaths, CaseTable) {
  const CombineCase cases[] = {
      {"two empty texts", "", "", 0, ""},
      {"union without B", kSquare, "", 0, kSquareCopy},
      {"union without A", "", kSquare, 0, kSquareCopy},
      {"difference without A", "", kSquare, 2, ""},
      {"difference without B", kSquare, "", 2, kSquareCopy},
      {"intersection without B", kSquare, "", 1, ""},
      {"operation 3", kSquare, "M 5 5 L 15 5 L 15 15 L 5 15 Z", 3, ""},
      {"negative operation", kSquare, "M 5 5 L 15 5 L 15 15 L 5 15 Z", -1, ""},
      {"overlapping union", kSquare, "M 5 5 L 15 5 L 15 15 L 5 15 Z", 0,
       " M 0 10 L 0 0 L 10 0 L 10 5 L 15 5 L 15 15 L 5 15 L 5 10 L 0 10 Z "},
      {"overlapping intersection", kSquare, "M 5 5 L 15 5 L 15 15 L 5 15 Z", 1,
       " M 5 5 L 10 5 L 10 10 L 5 10 L 5 5 Z "},
      {"overlapping difference", kSquare, "M 5 5 L 15 5 L 15 15 L 5 15 Z", 2,
       " M 5 5 L 5 10 L 0 10 L 0 0 L 10 0 L 10 5 L 5 5 Z "},
      {"disjoint union", kSquare, "M 20 0 L 30 0 L 30 10 Z", 0,
       " M 30 10 L 30 0 L 20 0 L 30 10 Z  M 0 10 L 10 10 L 10 0 L 0 0 L 0 10 Z "},
      {"disjoint intersection", kSquare, "M 20 0 L 30 0 L 30 10 Z", 1, ""},
      {"disjoint difference", kSquare, "M 20 0 L 30 0 L 30 10 Z", 2, " M 0 10 L 10 10 L 10 0 L 0 0 L 0 10 Z "},
      {"nested union", "M 0 0 L 20 0 L 20 20 L 0 20 Z", "M 5 5 L 15 5 L 15 15 L 5 15 Z", 0,
       " M 0 20 L 20 20 L 20 0 L 0 0 L 0 20 Z "},
      {"nested intersection", "M 0 0 L 20 0 L 20 20 L 0 20 Z", "M 5 5 L 15 5 L 15 15 L 5 15 Z", 1,
       " M 5 15 L 15 15 L 15 5 L 5 5 L 5 15 Z "},
      {"outer minus inner keeps a hole", "M 0 0 L 20 0 L 20 20 L 0 20 Z", "M 5 5 L 15 5 L 15 15 L 5 15 Z", 2,
       " M 15 5 L 15 15 L 5 15 L 5 5 L 15 5 Z  M 0 20 L 20 20 L 20 0 L 0 0 L 0 20 Z "},
      {"inner minus outer", "M 5 5 L 15 5 L 15 15 L 5 15 Z", "M 0 0 L 20 0 L 20 20 L 0 20 Z", 2, ""},
      {"same outline united once", kSquare, kSquare, 0, kSquareCopy},
      {"same outline, directions differ", kSquare, kSquare, 2, ""},
      // With no region in B, nothing of A's lines lies inside B: they go on to the clip
      // against the result.
      {"line of A kept where B has no region", "M 0 0 L 10 0 L 10 10 L 0 10 Z M -5 5 L 15 5", "", 0,
       " M 10 0 L 10 10 L 0 10 L 0 0 L 10 0 Z  M 0 5 L 10 5"},
      {"line crossing the region", "M -5 5 L 15 5", kSquare, 0, " M 10 0 L 10 10 L 0 10 L 0 0 L 10 0 Z  M 0 5 L 10 5"},
      {"line of B in A and outside B survives difference", "M 0 0 L 20 0 L 20 20 L 0 20 Z",
       "M 5 5 L 15 5 L 15 15 L 5 15 Z M 2 2 L 18 2", 2,
       " M 15 5 L 15 15 L 5 15 L 5 5 L 15 5 Z  M 0 20 L 20 20 L 20 0 L 0 0 L 0 20 Z  M 2 2 L 18 2"},
      {"line of A outside every region", "M -5 -5 L -1 -5 L -1 -1 Z M 30 30 L 40 40", kSquare, 0,
       " M 0 10 L 10 10 L 10 0 L 0 0 L 0 10 Z  M -1 -1 L -1 -5 L -5 -5 L -1 -1 Z "},
      {"line on the boundary only", "M 0 0 L 10 0 L 10 10", kSquare, 0, kSquareCopy},
      {"lower-case and other letters skipped", "M 0 0 Q 5 5 10 0 L 10 10 L 0 10 Z", "", 0,
       " M 10 10 L 0 10 L 0 0 L 10 10 Z "},
      {"zero-area subpath vanishes", "M 0 0 L 10 0 L 20 0 Z", kSquare, 0, kSquareCopy},
      {"reversed cubic written as piece of the reversed cubic", "M 10 0 C 10 10 0 10 0 0 Z",
       "M 50 50 L 60 50 L 60 60 Z", 0,
       " M 60 60 L 60 50 L 50 50 L 60 60 Z  M 0 0 C 0 9.84375 9.68994141 9.99755859 9.99275208 0.461425781  L 10 0 L 0 "
       "0 "
       "Z "},
  };
  for (const CombineCase& c : cases) EXPECT_EQ(Combine(c.a, c.b, c.operation), c.expected) << c.name;
}

TEST(CombinePaths, OneEngineAnswersEachOperationInTurnAsAFreshOne) {
  // An operation hands every vertex back at once when it owned them all: the next one on
  // the same engine (a two-path operation, a weld, one with lines left over) must find
  // nothing of it behind.
  const char* const stars = "M 0 0 L 10 6 L 0 6 L 10 0 L 5 9 Z";
  const char* const crossed = "M 2 -1 L 8 -1 L 8 8 L 2 8 Z M -1 3 L 11 3";
  PathBooleanEngine shared;
  for (int round = 0; round < 2; ++round) {
    for (int32_t operation = 0; operation < 3; ++operation) {
      std::string reused;
      shared.CombinePaths(reused, stars, crossed, operation);
      EXPECT_EQ(reused, Combine(stars, crossed, operation)) << round << " " << operation;
      EXPECT_FALSE(reused.empty()) << operation;
    }
    const std::vector<std::string> texts = {stars, crossed, kSquare};
    std::string welded, fresh;
    shared.WeldPaths(welded, texts);
    PathBooleanEngine().WeldPaths(fresh, texts);
    EXPECT_EQ(welded, fresh) << round;
  }
}

TEST(CombinePaths, ContourOnTheBoundaryByItsFirstVertexIsNotLost) {
  // The triangle's first vertex lies 0.3 inside the square's right edge, and that edge
  // is never the sweep's neighbour of the triangle's edges: the sweep links nothing, and
  // the first vertex must not be taken for one on the outline.
  const char* square = "M 0 0 L 100 0 L 100 100 L 0 100 Z";
  const char* triangle = "M 99.7 50 L 50 60 L 50 40 Z";
  EXPECT_EQ(Combine(square, triangle, 0), " M 0 100 L 100 100 L 100 0 L 0 0 L 0 100 Z ");
  EXPECT_EQ(Combine(square, triangle, 1), " M 50 40 L 50 60 L 99.7 50 L 50 40 Z ");
  EXPECT_EQ(Combine(square, triangle, 2),
            " M 50 60 L 50 40 L 99.7 50 L 50 60 Z  M 0 100 L 100 100 L 100 0 L 0 0 L 0 100 Z ");
  EXPECT_EQ(Combine(triangle, square, 2), "");
  // Outside the square by 0.3, far more than the rounding of the numbers, the triangle
  // is kept apart by the union, whatever the operands' size.
  EXPECT_EQ(Combine("M 0 0 L 40 0 L 40 40 L 0 40 Z", "M 40.3 20 L 80 0 L 80 40 Z", 0),
            " M 80 40 L 80 0 L 40.3 20 L 80 40 Z  M 0 40 L 40 40 L 40 0 L 0 0 L 0 40 Z ");
  EXPECT_EQ(Combine(kSquare, "M 10.3 5 L 20 0 L 20 10 Z", 0),
            " M 20 10 L 20 0 L 10.3 5 L 20 10 Z  M 0 10 L 10 10 L 10 0 L 0 0 L 0 10 Z ");
}

// A subpath that begins without a move, at the start of the text or after a close, starts
// where the pen stands (the origin, or the start of the subpath closed), as a reader of
// path data draws it; left out, its first edge was lost and the contour, ending where the
// pen stood, was taken for closed without the vertex that closes it.
TEST(CombinePaths, SubpathBegunWithoutAMoveStartsAtThePen) {
  const auto area = [](const std::string& text) { return engine_test::RegionArea(engine_test::FlattenPathText(text)); };
  EXPECT_DOUBLE_EQ(area(Combine("L 10 0 L 10 10 Z", "", 0)), 50);
  EXPECT_DOUBLE_EQ(area(Combine("M 0 0 L 10 0 L 10 10 Z L 0 10 L -10 10 Z", "", 0)), 100);
  EXPECT_DOUBLE_EQ(area(Combine("M 0 0 L 10 0 L 10 10 Z H -10 V -10 Z", kSquare, 0)), 150);
  EXPECT_DOUBLE_EQ(area(Combine("L 10 0 L 10 10 L 0 0", kSquare, 1)), 50);
}

TEST(CombinePaths, NearlyUprightEdgeHidesNoCrossingBeyondItsEnd) {
  // The first triangle's right edge is upright but for 16 units in the last place of x.
  // Its line passes within rounding of the second operand's first vertex (1, 20), far
  // above the edge's top end at y = 10; taken for a point on the edge, it sent the edge
  // back into the sweep above the small triangle's edge at y = 14, and that edge's
  // crossings with the second operand were never looked for: the union came back as
  // three separate, overlapping contours.
  const char* a = "M -5 5 L 1 0 L 1.0000000000000036 10 Z M 1 14 L 3 14 L 2 11 Z";
  const char* b = "M 1 20 L 3 10 L 4 25 Z";
  const std::string out = Combine(a, b, 0);
  EXPECT_EQ(out, " M 1 14 L 2 11 L 2.5 12.5 L 3 10 L 4 25 L 1 20 L 2.2 14 L 1 14 Z  M 1 10 L -5 5 L 1 0 L 1 10 Z ");
  EXPECT_NEAR(engine_test::RegionArea(engine_test::FlattenPathText(out)),
              engine_test::ReferenceArea(engine_test::FlattenPathText(a), engine_test::FlattenPathText(b), 0), 1e-9);
}

TEST(CombinePaths, WeldOfSquaresSharingACornerKeepsBoth) {
  const std::string out = Combine(kSquare, "M 10 10 L 20 10 L 20 20 L 10 20 Z", 0);
  EXPECT_EQ(out, " M 20 10 L 20 20 L 10 20 L 10 10 L 20 10 Z  M 0 10 L 0 0 L 10 0 L 10 10 L 0 10 Z ");
  EXPECT_NEAR(engine_test::RegionArea(engine_test::FlattenPathText(out)), 200, 1e-6);
  // With the shared corner as the first vertex of both.
  const std::string again = Combine("M 10 10 L 0 10 L 0 0 L 10 0 Z", "M 10 10 L 20 10 L 20 20 L 10 20 Z", 0);
  EXPECT_NEAR(engine_test::RegionArea(engine_test::FlattenPathText(again)), 200, 1e-6);
}

TEST(CombinePaths, HoleTouchingItsOuterAtOneVertexIsCut) {
  const char* outer = "M 11.67046577 18.43355759 L -22.71791298 21.07673617 L -17.32834589 -5.563705252 Z";
  const char* inner = "M 11.67046577 18.43355759 L -20.87298204 19.87530557 L -15.4304613 4.617078752 Z";
  const auto a = engine_test::FlattenPathText(outer), b = engine_test::FlattenPathText(inner);
  EXPECT_NEAR(engine_test::RegionArea(engine_test::FlattenPathText(Combine(outer, inner, 2))),
              engine_test::ReferenceArea(a, b, 2), 1e-3);
}

TEST(CombinePaths, ContoursOfTheSecondOperandLinkedOnlyToEachOtherAreKept) {
  // B's two squares share a corner and lie far from A.
  const std::string out =
      Combine("M 100 100 L 110 100 L 110 110 Z", "M 0 0 L 10 0 L 10 10 L 0 10 Z M 10 10 L 20 10 L 20 20 L 10 20 Z", 0);
  EXPECT_NEAR(engine_test::RegionArea(engine_test::FlattenPathText(out)), 250, 1e-6);
}

TEST(CombinePaths, RingsOfTheSecondOperandLeftToTraceAreFoundWhereverTheyStand) {
  // The second operand's rings are searched for starts the first operand's walks left:
  // a hole touching its outer at one vertex needs a walk of its own, squares crossing
  // the first operand's squares are walked from there; in any order.
  const std::string a =
      "M 11.67046577 18.43355759 L -22.71791298 21.07673617 L -17.32834589 -5.563705252 Z "
      "M 100 0 L 110 0 L 110 10 L 100 10 Z M 200 0 L 210 0 L 210 10 L 200 10 Z";
  const std::string hole = "M 11.67046577 18.43355759 L -20.87298204 19.87530557 L -15.4304613 4.617078752 Z";
  const std::string crossing = "M 105 5 L 115 5 L 115 15 L 105 15 Z";
  const std::string crossingToo = "M 205 5 L 215 5 L 215 15 L 205 15 Z";
  const auto flatA = engine_test::FlattenPathText(a);
  for (const std::string& b : {hole + " " + crossing, crossing + " " + hole, crossing + " " + hole + " " + crossingToo,
                               crossing + " " + crossingToo + " " + hole}) {
    const std::string out = Combine(a.c_str(), b.c_str(), 2);
    EXPECT_NEAR(engine_test::RegionArea(engine_test::FlattenPathText(out)),
                engine_test::ReferenceArea(flatA, engine_test::FlattenPathText(b), 2), 1e-3)
        << b << "\n"
        << out;
  }
}

TEST(CombinePaths, LoopsClosedByOverlappingEdgesAreTraced) {
  // Operands running along each other's edges, where part of the answer is a loop that
  // runs of overlapping edges close on their own: without it the answer fails its check.
  struct Case {
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {"M 2 2 L 0 2 L 0 0 L 1 1 L 0 2 L 2 2 L 0 0 Z M 2 0 L 1 2 L 1 1 Z", "M 2 0 L 1 0 L 1 1 L 0 0 L 0 2 Z"},
      {"M 1 1 L 3 2 L 2 2 L 2 2 L 2 0 L 2 3 L 3 3 Z", "M 1 2 L 2 2 L 2 3 L 3 3 L 0 0 L 0 0 Z"},
      {"M 0 1 L 2 0 L 0 0 L 2 2 L 1 2 L 1 1 L 0 2 Z", "M 0 2 L 0 1 L 0 1 L 1 2 L 1 0 L 1 1 L 2 2 Z"},
  };
  for (const Case& c : cases) {
    const std::string out = Combine(c.a, c.b, 1);
    EXPECT_NEAR(engine_test::RegionArea(engine_test::FlattenPathText(out)),
                engine_test::ReferenceArea(engine_test::FlattenPathText(c.a), engine_test::FlattenPathText(c.b), 1),
                1e-9)
        << c.a << " / " << c.b << "\n"
        << out;
  }
}

TEST(CombinePaths, CubicsComeBackAsPiecesOfTheSameCubics) {
  const char* blob = "M 0 0 C 0 20 20 20 20 0 C 20 -20 0 -20 0 0 Z";
  const std::string out = Combine(blob, "M 10 -30 L 40 -30 L 40 30 L 10 30 Z", 1);
  // The half of the blob right of x = 10 is two cubic pieces and the cut; the cut meets
  // the upper cubic at its subdivision point t = 1/2, (10, 15), and the lower one on a
  // chord of its subdivision, drawn straight to the chord's end where the piece starts.
  EXPECT_EQ(out,
            " M 10 -14.9853516 L 10.4685974 -14.9853516 C 15.1515198 -14.6923828 19.697113 -10.0048828 "
            "19.9855042 -0.922851562  L 20 0 C 20 10 15 15 10 15  L 10 -14.9853516 Z ");
  const auto result = engine_test::FlattenPathText(out);
  const auto reference = engine_test::ReferenceArea(
      engine_test::FlattenPathText(blob, 400), engine_test::FlattenPathText("M 10 -30 L 40 -30 L 40 30 L 10 30 Z"), 1);
  // The cut runs through the subdivided curve, whose chords stay within 0.06 of their
  // length from it, and the pieces end at the last subdivision point before the cut.
  EXPECT_NEAR(engine_test::RegionArea(result), reference, 3);
}

TEST(CombinePaths, UnusableTextGivesEmptyResults) {
  for (const char* text : {"garbage", "M", "Z Z Z", "M 1e999 0 L 5 5 L 0 5 Z", "M 0 0 L 10 0 # L 10 10 Z", ",,,,"}) {
    EXPECT_EQ(Combine(text, "", 0), "") << text;
    EXPECT_EQ(Combine(text, kSquare, 1), "") << text;
  }
}

TEST(CombinePaths, ExtremeCoordinatesEndWithoutFault) {
  // Coordinates beyond the engine's range drop their subpath, as infinite ones do;
  // those below it read as 0.
  const char* huge = "M -1e+308 -1e+308 L 1e+308 -1e+308 L 1e+308 1e+308 L -1e+308 1e+308 Z";
  const char* diamond = "M 0 -1.7e+308 L 1.7e+308 0 L 0 1.7e+308 L -1.7e+308 0 Z";
  for (int32_t operation = 0; operation < 3; ++operation) {
    EXPECT_EQ(Combine(huge, diamond, operation), "");
    EXPECT_EQ(Combine("M 0 -1.7e+308 C 1e+308 0 0 1e+308 -1e+308 1e-300 Z", huge, operation), "");
    EXPECT_EQ(Combine("M 0 0 L 1e-300 0 L 1e-300 1e-300 Z", "M 0 0 L 1e-300 0 L 0 1e-300 Z", operation), "");
  }
  EXPECT_EQ(Combine("M 0 0 L 2e+15 0 L 0 10 Z", kSquare, 0), Combine(kSquare, "", 0));
  // At the edge of the range the geometry is kept whole.
  const std::string large = Combine("M 0 0 L 1e+15 0 L 1e+15 1e+15 L 0 1e+15 Z", "", 0);
  EXPECT_NE(large.find("1e+15"), std::string::npos) << large;
}

TEST(PathStringEntries, AllocatedTextsAndSlices) {
  char* empty = CombinePathStrings(kSquare, "M 5 5 L 15 5 L 15 15 L 5 15 Z", 3);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  FreePathString(empty);

  char* aMinusB = nullptr;
  char* bMinusA = nullptr;
  char* both = nullptr;
  SlicePathStrings(kSquare, "M 20 0 L 30 0 L 30 10 Z", &aMinusB, &bMinusA, &both);
  ASSERT_NE(aMinusB, nullptr);
  ASSERT_NE(bMinusA, nullptr);
  ASSERT_NE(both, nullptr);
  EXPECT_STREQ(aMinusB, " M 0 10 L 10 10 L 10 0 L 0 0 L 0 10 Z ");
  EXPECT_STREQ(bMinusA, " M 30 10 L 30 0 L 20 0 L 30 10 Z ");
  EXPECT_STREQ(both, "");
  FreePathString(aMinusB);
  FreePathString(bMinusA);
  FreePathString(both);
  SlicePathStrings(kSquare, "M 5 5 L 15 5 L 15 15 L 5 15 Z", nullptr, nullptr, nullptr);
}

TEST(PathStringEntries, OverlapTest) {
  EXPECT_TRUE(PathStringHasOverlaps("M 0 0 L 10 0 L 10 10 L 0 10 Z M 5 5 L 15 5 L 15 15 L 5 15 Z"));
  EXPECT_FALSE(PathStringHasOverlaps("M 0 0 L 20 0 L 20 20 L 0 20 Z M 5 5 L 15 5 L 15 15 L 5 15 Z"));
  EXPECT_FALSE(PathStringHasOverlaps(kSquare));
  EXPECT_FALSE(PathStringHasOverlaps("M 0 0 L 10 10 L 10 0 L 0 10 Z"));  // crosses itself only
  EXPECT_FALSE(PathStringHasOverlaps("M 0 0 L 10 0 L 10 10 L 0 10 Z M 5 5 L 15 15"));
}

TEST(PathStringEntries, MeasurePathBoundsCountsClosedContoursOnly) {
  PathEngineForTests engine;
  double minX = 1, maxX = 2, minY = 3, maxY = 4;
  engine.MeasurePathBounds("M 0 0 L 10 0 L 10 10 Z M -50 -50 L 99 99", &minX, &maxX, &minY, &maxY);
  EXPECT_EQ(minX, 0);
  EXPECT_EQ(maxX, 10);
  EXPECT_EQ(minY, 0);
  EXPECT_EQ(maxY, 10);
  PathBooleanEngine other;
  other.MeasurePathBounds("M 0 0 L 1 1", &minX, &maxX, &minY, &maxY);
  EXPECT_EQ(maxX, 10);
}

TEST(PathTextWriters, NumberForms) {
  const struct {
    double value;
    int digits;
    const char* text;
  } cases[] = {{12.5, 9, "12.5"},           {0.00001, 9, "1e-05"},      {1.2345678912e11, 9, "1.23456789e+11"},
               {1.0 / 3, 9, "0.333333333"}, {1.0 / 3, 6, "0.333333"},   {100, 6, "100"},
               {-0.5, 9, "-0.5"},           {1234567, 6, "1.23457e+06"}};
  for (const auto& c : cases) {
    std::string out;
    AppendPathNumber(out, c.value, c.digits);
    EXPECT_EQ(out, c.text);
  }
}

TEST(PathTextWriters, ClosedAndOpenContours) {
  PathEngineForTests engine;
  engine.ResetTables();
  ClipVertex* open = nullptr;
  const char* text = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
  ClipVertex* closed = engine.ParsePathData(text, std::strlen(text), nullptr, &open, false);
  std::string out;
  EXPECT_EQ(engine.WriteContours(out, closed, true), " M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 Z ");
  out.clear();
  EXPECT_EQ(engine.WriteContours(out, closed, false), " M 0 0 L 10 0 L 10 10 L 0 10 L 0 0");
  // Without the repeat of the first point the closing line is drawn all the same.
  engine.MakeContoursCircular(closed);
  engine.OpenContours(closed);
  out.clear();
  EXPECT_EQ(engine.WriteContours(out, closed, true), " M 0 0 L 10 0 L 10 10 L 0 10 L 0 0 Z ");
  out.clear();
  EXPECT_EQ(engine.WriteFittedContours(out, closed, false), " M 0 0 L 10 0 L 10 10 L 0 10 Z ");
  engine.FreePath(closed);
}

TEST(PathTextWriters, RunOfTwoCurveVerticesIsALine) {
  PathEngineForTests engine;
  engine.ResetTables();
  engine.mCurves.push_back({0, 0, 0, 10, 10, 10, 10, 0});
  ClipVertex* first = engine.NewVertex(nullptr, nullptr, nullptr, nullptr, VertexLabel::kPlain, 0, 0, 0, 0,
                                       VertexSide::kInside, 0, -1, 0);
  ClipVertex* c1 = engine.NewVertex(nullptr, first, nullptr, nullptr, VertexLabel::kPlain, 2, 5, 0, 0.3,
                                    VertexSide::kInside, 0, 1, 1);
  engine.NewVertex(nullptr, c1, nullptr, nullptr, VertexLabel::kPlain, 8, 5, 0, 0.7, VertexSide::kInside, 0, 1, 1);
  std::string out;
  EXPECT_EQ(engine.WriteContours(out, first, false), " M 0 0 L 8 5");
  engine.FreePath(first);
}

}  // namespace
