// The curve commands through execute(), as the command service runs them: "--" before the
// positional texts, the printed lines compared exactly.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "CommandTestSupport.h"

namespace bvx {
namespace {

using command_test::errorOf;
using command_test::expectOutputs;
using command_test::outputOf;

// Each entry pairs the command words with the whole text printed, so number format counts too: a
// walk from 0.5 to 0.5 must print -0.0, not 0.0. Parameters outside 0 to 1 extend the curve for
// curve-value (1.5 on a line of length 2 gives 3.0), while curve-nearest-parameter stays within 0
// to 1. The tangent of M0,0 L2,4 at 0.5 runs from (1,2) to (1,2) + (2,4) = (3,6); the normal turns
// (2,4) into (-4,2) and so ends at (-3,4).
TEST(CurveCommands, PrintTheirResultsInTheTextForms) {
  expectOutputs({
      {{"curve-value", "--", "0.5", "M0,0 L2,4"}, "1.0,2.0\n"},
      {{"curve-value", "--", "1.5", "M0,0 L2,0"}, "3.0,0.0\n"},
      {{"curve-value", "--", "0.5", "M0,0 Q1,2 2,0"}, "1.0,1.0\n"},
      {{"curve-bounds", "--", "M2,3 L0,1"}, "0.0,1.0,2.0,2.0\n"},
      {{"curve-bounds", "--", "M0,0 Q1,2 2,0"}, "0.0,0.0,2.0,1.0\n"},
      {{"curve-length", "--", "M0,0 L3,4"}, "5.0\n"},
      {{"curve-length", "-s", "0", "-e", "2", "--", "M0,0 L3,4"}, "10.0\n"},
      {{"curve-length", "-s", "1", "-e", "0", "--", "M0,0 L3,4"}, "-5.0\n"},
      {{"curve-length", "-e", "0.5", "-s", "0.5", "--", "M0,0 L3,4"}, "-0.0\n"},
      {{"curve-derivative", "--", "M0,0 Q1,2 2,0"}, "M 2.0,4.0 L 2.0,-4.0\n"},
      {{"curve-derivative", "--", "M0,0 L2,4"}, "M 2.0,4.0 L 2.0,4.0\n"},
      {{"curve-tangent", "--", "0.5", "M0,0 L2,4"}, "M 1.0,2.0 L 3.0,6.0\n"},
      {{"curve-normal", "--", "0.5", "M0,0 L2,4"}, "M 1.0,2.0 L -3.0,4.0\n"},
      {{"curve-curvature", "--", "0.3", "M0,0 L3,4"}, "0.0\n"},
      {{"curve-nearest-parameter", "--", "5,3", "M0,0 L10,0"}, "0.5\n"},
      {{"curve-nearest-parameter", "--", "-5,0", "M0,0 L10,0"}, "0.0\n"},
      {{"curve-nearest-parameter", "--", "15,0", "M0,0 L10,0"}, "1.0\n"},
      {{"curve-distance", "--", "5,3", "M0,0 L10,0"}, "3.0\n"},
      {{"curve-distance", "--", "-5,0", "M0,0 L10,0"}, "5.0\n"},
      {{"curve-point-along", "--", "0", "0.3", "M0,0 Q1,2 2,0"}, "0.3\n"},
      {{"curve-point-along", "--", "2.5", "0", "M0,0 L10,0"}, "0.25\n"},
      {{"curve-split", "--", "0.25", "M0,0 L4,0"}, "M 0.0,0.0 L 1.0,0.0\nM 1.0,0.0 L 4.0,0.0\n"},
      {{"curve-combine", "--", "M0,0 L1,0", "M1,0 L2,0"}, "M 0.0,0.0 L 2.0,0.0\n"},
      {{"curve-intersections", "--", "M0,0 L2,2", "M0,2 L2,0"}, "1.0,1.0\n"},
      {{"curve-intersections", "--", "M0,0 L1,0", "M0,5 L1,5"}, ""},
      {{"curve-canonical-type", "--", "M0,0 L2,4"}, "linear\n"},
      {{"curve-canonical-type", "--", "M1,1 L1,1"}, "point\n"},
      {{"curve-canonical-type", "--", "M0,0 Q1,2 2,0"}, "quadratic\n"},
      {{"curve-canonical-type", "--", "M0,0 C1,1 2,-1 3,0"}, "cubicSingleInflection(t: 0.5)\n"},
      // Values near zero print as they are outside path data.
      {{"curve-value", "--", "1", "M0,0 L1e-17,2"}, "1e-17,2.0\n"},
  });
}

// A line some 20,000 beside an arch whose x terms cancel: two crossings were printed.
TEST(CurveCommands, IntersectionsOfALineBesideASymmetricArchAreNone) {
  const std::string line =
      "M 498130.01129960746 394501.20881759736 L 324497.74175307585 55237.894992721049";
  // The end points share one x and the control points another, so the cubic coefficient of x is
  // zero. The arch reaches furthest right at t 0.5, at about 266276 + 0.75 * 119591 = 355970.
  const std::string arch =
      "M 266276.14100891148 91384.082276249203 C 385867.37030899164 145729.53660586057 "
      "385867.37030899164 200074.98712444259 266276.14100891148 254420.43764302452";
  // Both orders are run, since the answer must not depend on which curve is given first.
  expectOutputs({
      {{"curve-intersections", "--", line, arch}, ""},
      {{"curve-intersections", "--", arch, line}, ""},
  });
}

// With s = t - 0.5 the curve is x = 14s^3 - 1.5s + 1 and y = 9/4 - 9s^2, so it meets itself where
// s^2 = 1.5/14. That puts t near 0.173 and u near 0.827, both at about (1, 1.286).
TEST(CurveCommands, CanonicalTypePrintsTheParametersOfTheCasesThatHaveThem) {
  const std::string line = outputOf({"curve-canonical-type", "--", "M0,0 C3,3 -1,3 2,0"});
  std::smatch match;
  // The match keeps iterators into the string, so line must outlive it unchanged. The assertion
  // stops the test before unmatched groups are read as numbers.
  ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(cubicLoop\(t: ([^,]+), u: ([^)]+)\)\n)")))
      << line;
  const double t = std::stod(match[1]);
  const double u = std::stod(match[2]);
  EXPECT_GT(t, 0);
  EXPECT_LT(t, u);
  EXPECT_LT(u, 1);
  // The loop closes: both parameters reach the same point.
  const auto pointAt = [](const std::string& parameter) {
    // The parameter goes back in exactly as it was printed, so the check also covers the digits of
    // the output.
    const std::string line = outputOf({"curve-value", "--", parameter, "M0,0 C3,3 -1,3 2,0"});
    // The printed point has the form the point argument takes once its final newline is cut off.
    return *ArgumentResultConvertable<Point>::fromArgument(line.substr(0, line.size() - 1));
  };
  EXPECT_LT(pointAt(match[1]).distance(pointAt(match[2])), 1e-9);
}

// The cases show that nothing is trimmed or guessed: a space before a number or after a comma is
// refused, and an option's value cannot be attached to its letter. Without "--" a negative number
// is taken for an option.
TEST(CurveCommands, RefuseArgumentsOutsideTheirFormsAndNumbersWithoutMeaning) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      // Path data of two curves, or of none, is no curve.
      // clang-format off
      {{"curve-bounds", "--", "M0,0 L1,0 L1,1"}, "\nError: The value 'M0,0 L1,0 L1,1' is invalid for '<curve>'"},
      {{"curve-bounds", "--", ""}, "\nError: The value '' is invalid for '<curve>'"},
      {{"curve-value", "--", " 0.5", "M0,0 L1,0"}, "\nError: The value ' 0.5' is invalid for '<t>'"},
      {{"curve-distance", "--", "5, 3", "M0,0 L1,0"}, "\nError: The value '5, 3' is invalid for '<point>'"},
      {{"curve-length", "-s0", "--", "M0,0 L1,0"}, "\nError: Unknown option '-s0'"},
      {{"curve-value", "-0.5", "M0,0 L1,0"}, "\nError: Unknown option '-0.5'"},
      // The interval of a NaN bound has no order; a walk of no finite length has no end.
      {{"curve-length", "-s", "nan", "--", "M0,0 L1,0"}, "\nError: ts must be a number, got nan"},
      {{"curve-point-along", "--", "inf", "0", "M0,0 L1,0"},
       // clang-format on
       "\nError: distance must be a finite number, got inf"},
      {{"curve-point-along", "--", "1", "nan", "M0,0 L1,0"},
       "\nError: t must be a finite number, got nan"},
  };
  // Only the start of the error is compared, so text that follows the message does not matter
  // here.
  for (const auto& [words, error] : cases) {
    EXPECT_TRUE(errorOf(words).starts_with(error)) << errorOf(words);
  }
}

// At t = inf even y is NaN although both ends have y = 0, because infinity times zero is NaN. Such
// results are printed as values and are not errors.
TEST(CurveCommands, NonFiniteResultsPrintAsNumbers) {
  // A vanishing derivative makes the curvature 0/0.
  expectOutputs({
      {{"curve-curvature", "--", "0.5", "M1,1 L1,1"}, "nan\n"},
      {{"curve-value", "--", "inf", "M0,0 L1,0"}, "nan,nan\n"},
  });
}

}  // namespace
}  // namespace bvx
