// The verdict: the allowance from the strip, what a failing verdict says, curves judged
// through the flattening, the faults it names, and the judge-case program run as a person
// runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "region_judge/Verdict.h"
#include "testkit/ProgramRun.h"

namespace region_judge {
namespace {

// Outline of area 1 and perimeter 4. The areas and allowances expected in the tests below are
// worked out from these two figures.
const char* const kUnitSquare = "M 0 0 L 1 0 L 1 1 L 0 1 Z";
// A circle of radius 10 about (10, 10) in four cubics.
const char* const kFourCubicCircle =
    "M 20 10 C 20 15.522847498307936 15.522847498307936 20 10 20 C 4.477152501692064 20 0 15.522847498307936 0 10 "
    "C 0 4.477152501692064 4.477152501692064 0 10 0 C 15.522847498307936 0 20 4.477152501692064 20 10 Z";

CaseToJudge SquareUnion(const std::string& result, double strip) {
  return CaseToJudge{{{kUnitSquare, FillRule::kNonZero}, {"M 0.5 0 L 1.5 0 L 1.5 1 L 0.5 1 Z", FillRule::kNonZero}},
                     RegionOperation::kUnion,
                     result,
                     strip};
}

TEST(RegionVerdict, AllowsTheStripAlongTheOperandsOutlines) {
  // The answer is 0.001 too short on the right: 0.001 of area, against the outlines' 8.
  const std::string shortened = "M 0 0 L 1.499 0 L 1.499 1 L 0 1 Z";
  // The allowance is the strip times the perimeters: 8 x (0.001 / 8 x 1.01) = 0.00101 just covers
  // the missing 0.001, while the factor 0.99 below gives 0.00099 and just fails to. The judge's
  // own share is far too small to tip either one.
  const Verdict wide = JudgeCase(SquareUnion(shortened, 0.001 / 8 * 1.01));
  EXPECT_TRUE(wide.passed) << wide.report;
  EXPECT_NEAR(wide.mismatch.evenOdd.area, 0.001, 1e-12);
  const Verdict narrow = JudgeCase(SquareUnion(shortened, 0.001 / 8 * 0.99));
  EXPECT_FALSE(narrow.passed) << narrow.report;
  EXPECT_TRUE(JudgeCase(SquareUnion("M 0 0 L 1.5 0 L 1.5 1 L 0 1 Z", 0)).passed);
}

TEST(RegionVerdict, AFailingVerdictSaysWhatIsWrongAndWhere) {
  // The result is the two operands side by side, unmerged. Read as non-zero it is the right union,
  // but even-odd drops the 0.5 overlap and leaves area 1, so a single bad reading is enough to
  // fail the verdict.
  const Verdict verdict = JudgeCase(SquareUnion("M 0 0 L 1 0 L 1 1 L 0 1 Z M 0.5 0 L 1.5 0 L 1.5 1 L 0.5 1 Z", 1e-9));
  EXPECT_FALSE(verdict.passed);
  // The allowance is 1e-9 x 8 plus 2.25e-12, printed as 8.00225e-09. The wrong trapezoid is the
  // overlap from x = 0.5 to x = 1, and its centre is (0.75, 0.5). The whole text is compared, so a
  // change of wording or number format fails here.
  EXPECT_EQ(verdict.report,
            "BEYOND the allowance 8.00225e-09 (strip 1e-09 x operand perimeters 8, judge's own 2.25e-12)\n"
            "  expected area 1.5\n"
            "  even-odd reading: mismatch 0.5, result area 1; largest wrong trapezoids (area at point): 0.5 at "
            "(0.75, 0.5)\n"
            "  non-zero reading: mismatch 0, result area 1.5\n");
}

TEST(RegionVerdict, JudgesCurvesThroughTheFlattening) {
  // The circle against itself is exact; a 24-gon inscribed in it misses 1.2 % of its area,
  // within a strip of 0.3 (the 24-gon's sagitta is 0.086) and beyond one of 0.01.
  Subpath ring{Point{20, 10}, {}, true};
  // The ring's start point is the vertex at angle 0, so the loop adds only the 23 others, 15
  // degrees apart.
  for (int i = 1; i < 24; ++i) {
    const double angle = i * std::numbers::pi / 12;
    ring.segments.push_back(
        Segment{SegmentKind::kLine, {}, {}, Point{10 + 10 * std::cos(angle), 10 + 10 * std::sin(angle)}});
  }
  const std::string polygon = WritePathText(PathShape{ring});
  const auto circleUnion = [&](const std::string& result, double strip) {
    return JudgeCase(CaseToJudge{{{kFourCubicCircle, FillRule::kNonZero}}, RegionOperation::kUnion, result, strip});
  };
  const Verdict same = circleUnion(kFourCubicCircle, 0);
  EXPECT_TRUE(same.passed) << same.report;
  EXPECT_NEAR(same.mismatch.expectedArea, 314.2472, 1e-3);  // four cubics bulge past the circle's 314.159
  // The outline is about 62.8 long, so a strip of 0.3 allows about 18.8 and one of 0.01 about
  // 0.63. The polygon misses about 3.66, which lies between the two.
  EXPECT_TRUE(circleUnion(polygon, 0.3).passed);
  const Verdict narrow = circleUnion(polygon, 0.01);
  EXPECT_FALSE(narrow.passed) << narrow.report;
  // 310.5829 is the 24-gon's area, 12 x 10² x sin 15°.
  EXPECT_NEAR(narrow.mismatch.evenOdd.area, 314.2472 - 310.5829, 1e-2);  // within the flattening's 6e-3
}

TEST(RegionVerdict, NamesTheFaultyText) {
  // The text is nine characters long, so offset 9 is its end, where the missing y was looked for.
  // A result that can't be read makes a failing verdict, whereas an operand that can't be read
  // throws.
  CaseToJudge badResult = SquareUnion("M 0 0 L 1", 0);
  const Verdict verdict = JudgeCase(badResult);
  EXPECT_FALSE(verdict.passed);
  EXPECT_EQ(verdict.report, "the result is not path text: path text: expected a number for 'L' at offset 9\n");
  CaseToJudge badOperand = SquareUnion("", 0);
  // Index 1 is reported as operand 2, because the message counts from one.
  badOperand.operands[1].text = "M 0 0 X";
  try {
    JudgeCase(badOperand);
    // Reached only if no exception was thrown, which would otherwise let the test pass without
    // checking anything.
    ADD_FAILURE() << "judged";
  } catch (const PathTextError& error) {
    EXPECT_STREQ(error.what(), "operand 2: path text: unknown command 'X' at offset 6");
  }
}

struct JudgeCaseRun {
  std::vector<std::string> arguments;
  int exitStatus;
  std::string outStart;  // the output's first line
};

TEST(JudgeCaseProgram, PrintsTheVerdictAndExitsByIt) {
  // Status 0 means within the allowance, 1 beyond it and 2 a call that can't be judged. In the
  // second and third runs the first operand traces the same square twice, which even-odd reads as
  // empty: subtracting from it rightly gives an empty result, while the third run's unit square is
  // wrong. Its perimeter still counts twice, 8 + 8 + 4 = 20, so a strip of 0.25 allows 5.
  const std::vector<JudgeCaseRun> runs{
      {{"union", kUnitSquare, "M 1 0 L 2 0 L 2 1 L 1 1 Z", "M 0 0 L 2 0 L 2 1 L 0 1 Z"},
       0,
       "within the allowance 4e-12 (strip 0 x operand perimeters 8, judge's own 4e-12)"},
      {{"--strip", "0.25", "--rule", "evenodd", "a-minus-b", "M 0 0 L 2 0 L 2 2 L 0 2 Z M 0 0 L 2 0 L 2 2 L 0 2 Z",
        kUnitSquare, ""},
       0,
       "within the allowance 5 (strip 0.25 x operand perimeters 20, judge's own 4e-12)"},
      {{"--rules", "evenodd,nonzero", "intersection", "M 0 0 L 2 0 L 2 2 L 0 2 Z M 0 0 L 2 0 L 2 2 L 0 2 Z",
        kUnitSquare, kUnitSquare},
       1,
       "BEYOND the allowance 4e-12 (strip 0 x operand perimeters 20, judge's own 4e-12)"},
      {{"union", kUnitSquare}, 2, ""},
      {{"a-minus-b", kUnitSquare, kUnitSquare, kUnitSquare, ""}, 2, ""},
      {{"--strip", "wide", "union", kUnitSquare, kUnitSquare}, 2, ""},
      {{"union", kUnitSquare, "@/nonexistent/judge-case-input"}, 2, ""},
  };
  for (const JudgeCaseRun& run : runs) {
    testkit::ProgramRun program;
    program.path = testkit::ProgramPath("judge-case");
    program.arguments = run.arguments;
    const testkit::ProgramResult result = testkit::RunProgram(program);
    std::string label;
    for (const std::string& a : run.arguments) label += " '" + a + "'";
    EXPECT_EQ(result.exitStatus, run.exitStatus) << label << "\n" << result.out << result.err;
    // Without a line feed find gives npos and substr takes the whole output, so an empty output
    // matches the empty outStart of the status 2 runs.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), run.outStart) << label;
    if (run.exitStatus == 2) {
      EXPECT_NE(result.err.find("usage: judge-case"), std::string::npos) << label;
    }
  }
}

}  // namespace
}  // namespace region_judge
