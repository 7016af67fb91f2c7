// bvxgeo-cli as a separate process: what it prints where, and the status it ends with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunCli.h"
#include "testkit/CrossingCombs.h"
#include "testkit/ProgramRun.h"

namespace {

TEST(BvxGeoCli, PrintsResultsOnStandardOutput) {
  const testkit::ProgramResult result = runCli({"curve-value", "--", "0.5", "M0,0 L2,4"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "1.0,2.0\n");
  EXPECT_EQ(result.err, "");
}

TEST(BvxGeoCli, AnswersHelpAndVersionOnStandardOutputWithStatusZero) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, std::vector<std::string>{"curve-value", "--version"}}) {
    const testkit::ProgramResult result = runCli(arguments);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "0.5.11\n");
    EXPECT_EQ(result.err, "");
  }
  // After "--" it is a word like any other.
  EXPECT_EQ(runCli({"path-union", "--", "M0,0 L1,1", "M0,0 L1,1", "--version"}).exitStatus, 64);
  const testkit::ProgramResult help = runCli({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.out.starts_with("OVERVIEW: Brivex Geometry Command Line Interface\n"));
  const std::size_t first = help.out.find("\n  curve-value ");
  const std::size_t last = help.out.find("\n  svg-convert-multi-path ");
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(last, std::string::npos);
  EXPECT_LT(first, last);
  EXPECT_EQ(runCli({}).out, help.out);
}

TEST(BvxGeoCli, ReportsFailuresOnStandardErrorWithTheirStatus) {
  const testkit::ProgramResult runError = runCli({"contour-curve", "--", "1", "M0,0 L1,0"});
  EXPECT_EQ(runError.exitStatus, 1);
  EXPECT_EQ(runError.out, "");
  EXPECT_EQ(runError.err, "Error: indexOutOfRange\n");

  const testkit::ProgramResult parseError = runCli({"curve-value", "-s0.5", "M0,0 L1,0"});
  EXPECT_EQ(parseError.exitStatus, 64);
  EXPECT_EQ(parseError.out, "");
  EXPECT_EQ(parseError.err,
            "Error: Unknown option '-s0.5'\nUsage: bvxgeo-cli curve-value <t> <curve>\n"
            "  See 'bvxgeo-cli curve-value --help' for more information.\n");

  const testkit::ProgramResult validation = runCli({"path-multi-union"});
  EXPECT_EQ(validation.exitStatus, 64);
  EXPECT_TRUE(validation.err.starts_with("Error: One or more paths required for operation\n"));

  const testkit::ProgramResult refused = runCli({"path-convert-polylines", "--flatness", "1", "M0,0 Q5,5 10,0"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(refused.err.starts_with("Error: flattening the path")) << refused.err;

  // Two combs laid across each other cross 4 million times: beyond the kernel's work limit.
  const testkit::CombPathData combs = testkit::CrossingCombs(1000);
  const testkit::ProgramResult tooMuchWork = runCli({"path-weld", "--", combs.upright, combs.across});
  EXPECT_EQ(tooMuchWork.exitStatus, 1);
  EXPECT_EQ(tooMuchWork.out, "");
  EXPECT_TRUE(tooMuchWork.err.starts_with("Error: the path operation exceeds the geometry kernel's work limit"))
      << tooMuchWork.err;

  // A result that overflows is refused, never printed as "inf" path data.
  const std::vector<std::vector<std::string>> overflowing = {
      {"path-scale", "--", "1e308", "1e308", "M 0 0 L 10 0 L 10 10 Z"},
      {"curve-derivative", "--", "M 0 0 C 1e308 0 -1e308 10 0 10"},
  };
  for (const std::vector<std::string>& words : overflowing) {
    const testkit::ProgramResult overflow = runCli(words);
    EXPECT_EQ(overflow.exitStatus, 1) << words[0];
    EXPECT_EQ(overflow.out, "") << words[0];
    EXPECT_EQ(overflow.err, "Error: the result has a coordinate that is not finite: the operation overflowed\n")
        << words[0];
  }
}

// Two closed outlines that meet at the start of each: every meeting is printed once, on
// the first outline, none lost to the other's seam.
TEST(BvxGeoCli, PrintsEveryMeetingOfTwoClosedContours) {
  struct Case {
    std::string first;
    std::string second;
    std::string meetings;
  };
  const Case cases[] = {
      {"M0,0 L10,0 L10,10 L0,10 Z", "M5,10 L5,20 L-10,5 L10,-5 Z", "0.0,0.0\n8.333333333333334,0.0\n5.0,10.0\n"},
      {"M0,0 L5,-5 L10,0 L5,-2 Z", "M10,0 L5,5 L0,0 L5,2 Z", "0.0,0.0\n10.0,0.0\n"},
  };
  for (const Case& c : cases) {
    const testkit::ProgramResult result = runCli({"contour-intersections", "--", c.first, c.second});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, c.meetings) << c.first << " with " << c.second;
    EXPECT_EQ(result.err, "");
  }
}

// An operand with a coordinate that overflows to infinity is refused, with status 1; one
// at 1e300 is answered, not emptied.
TEST(BvxGeoCli, RefusesNonFiniteOperandsAndAnswersHugeOnes) {
  const std::string unit = "M0,0 L1,0 L1,1 L0,1 Z";
  for (const std::string& command : {"path-union", "path-intersection", "path-difference"}) {
    const testkit::ProgramResult refused = runCli({command, "--", unit, "M 0 0 L 1e999 0 L 1 1 Z"});
    EXPECT_EQ(refused.exitStatus, 1) << command;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "Error: path operand 2 has a coordinate that is not a finite number\n");
  }
  const testkit::ProgramResult huge =
      runCli({"path-intersection", "--", "M 1e300 1e300 L 3e300 1e300 L 3e300 3e300 L 1e300 3e300 Z",
              "M 2e300 2e300 L 4e300 2e300 L 4e300 4e300 L 2e300 4e300 Z"});
  EXPECT_EQ(huge.exitStatus, 0);
  EXPECT_EQ(huge.err, "");
  EXPECT_TRUE(huge.out.starts_with("M 2")) << huge.out;
  EXPECT_NE(huge.out.find("3e+300,3e+300"), std::string::npos) << huge.out;
}

// A curved shape with itself is the shape: union, weld and intersection print it (turned
// counter-clockwise), difference prints an empty line.
TEST(BvxGeoCli, CombinesACurvedShapeWithItselfIntoTheShape) {
  const std::string lens = "M 0 0 C 5 -3 10 -3 15 0.001 C 10 3 5 3 0 0 Z";
  const std::string normalized = "M 0.0,0.0 C 5.0,3.0 10.0,3.0 15.0,0.001 C 10.0,-3.0 5.0,-3.0 0.0,0.0 Z\n";
  for (const std::string& command : {"path-union", "path-weld", "path-intersection"}) {
    const testkit::ProgramResult result = runCli({command, "--", lens, lens});
    EXPECT_EQ(result.exitStatus, 0) << command;
    EXPECT_EQ(result.out, normalized) << command;
    EXPECT_EQ(result.err, "");
  }
  EXPECT_EQ(runCli({"path-difference", "--", lens, lens}).out, "\n");
  const testkit::ProgramResult withTriangle =
      runCli({"path-union", "--", lens, lens + " M 100 100 L 110 100 L 105 108 Z"});
  EXPECT_EQ(withTriangle.out, normalized.substr(0, normalized.size() - 1) +
                                  " M 100.0,100.0 L 105.0,108.0 L 110.0,100.0 L 100.0,100.0 Z\n");
}

// Growing a small square ten million units out by a millionth, finer than the offset
// resolves there, is refused with status 1 rather than answered with its corners cut; a
// hundred-thousandth is answered, the square grown on every side.
TEST(BvxGeoCli, RefusesAnOffsetFinerThanTheCoordinatesResolve) {
  const std::string square =
      "M 10000000 10000000 L 10000000.1 10000000 L 10000000.1 10000000.1 L 10000000 10000000.1 Z";
  const testkit::ProgramResult refused = runCli({"path-offset", "--", "1e-6", "miter", square});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "Error: the offset distance is finer than the coordinates resolve where the drawing "
            "lies\n");
  const testkit::ProgramResult grown = runCli({"path-offset", "--", "1e-5", "miter", square});
  EXPECT_EQ(grown.exitStatus, 0);
  for (const std::string& corner : {"9999999.99999,9999999.99999", "10000000.10001,10000000.10001",
                                    "9999999.99999,10000000.10001", "10000000.10001,9999999.99999"}) {
    EXPECT_NE(grown.out.find(corner), std::string::npos) << corner << " in " << grown.out;
  }
}

}  // namespace
