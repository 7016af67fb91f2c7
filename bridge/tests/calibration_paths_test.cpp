// The shapes and choices of the cutting calibrations, exactly as the machine gets them:
// the cut calibration's line pattern, test square and confirmation rectangle with the
// correction a chosen line stands for, the theta-bias circles, and the parallel-offset
// lines with the answers that may become an offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "NativeModel.Machines.pb.h"
#include "interaction/CutCalibrationPaths.h"
#include "interaction/ParallelOffsetTestCut.h"
#include "interaction/StreamNumberText.h"
#include "interaction/ThetaBiasCirclePath.h"

namespace nm = NativeModel;

namespace {

// The x of every vertical line of the pattern, in order.
std::vector<std::string> VerticalLineXs(const std::string& pattern) {
  // Both ends of a vertical line are fixed in y, 54 points apart, so x is the one number left to
  // capture. The horizontal lines cannot match, as they end in H.
  static const std::regex line("M (-?[0-9.]+) 25\\.5825 V 79\\.5825");
  std::vector<std::string> xs;
  for (auto it = std::sregex_iterator(pattern.begin(), pattern.end(), line); it != std::sregex_iterator(); ++it) {
    xs.push_back((*it)[1]);
  }
  return xs;
}

std::vector<std::string> HorizontalLineYs(const std::string& pattern) {
  // The leading space is part of the match: a horizontal line written without its separator would
  // be missing from the count.
  static const std::regex line(" M 352\\.418 (-?[0-9.]+) H 406\\.418");
  std::vector<std::string> ys;
  for (auto it = std::sregex_iterator(pattern.begin(), pattern.end(), line); it != std::sregex_iterator(); ++it) {
    ys.push_back((*it)[1]);
  }
  return ys;
}

TEST(StreamNumberText, WritesAsADefaultStreamDoes) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  // The digits are significant digits, not decimals: 322.5825 keeps six and loses its last
  // decimal, while 25.5825 fits whole. Trailing zeros go, and an exponent appears below 1e-4 or
  // once the whole part needs more digits than allowed, as 1234567 does with six.
  for (const Case& c :
       {Case{322.5825, 6, "322.582"}, Case{352.4175, 6, "352.418"}, Case{216.0, 6, "216"}, Case{25.5825, 6, "25.5825"},
        Case{-3.2, 6, "-3.2"}, Case{0.00001, 6, "1e-05"}, Case{1234567.0, 6, "1.23457e+06"},
        Case{81.94112549695428, 7, "81.94113"}, Case{252.0, 3, "252"}}) {
    EXPECT_EQ(StreamNumberText(c.value, c.digits), c.text) << c.value;
  }
}

TEST(CutCalibrationPattern, LinesSpreadFromTheCentreByTheTestCutsStep) {
  struct Case {
    bool testCutOk;
    const char* outermostLeft;
    const char* innermostLeft;
    const char* innermostRight;
    const char* outermostRight;
  };
  for (const Case& c :
       {Case{true, "2.4", "194.64", "237.36", "429.6"}, Case{false, "-3.2", "194.08", "237.92", "435.2"}}) {
    SCOPED_TRACE(c.testCutOk);
    const std::string pattern = CalibrationPatternPath(c.testCutOk);
    const std::vector<std::string> xs = VerticalLineXs(pattern);
    // Has to stop the test on failure, since the fixed indexes below reach into the list.
    ASSERT_EQ(xs.size(), 21u) << pattern;
    EXPECT_EQ(xs.front(), c.outermostLeft);
    EXPECT_EQ(xs[9], c.innermostLeft);
    EXPECT_EQ(xs[10], "216");
    EXPECT_EQ(xs[11], c.innermostRight);
    EXPECT_EQ(xs.back(), c.outermostRight);
    const std::vector<std::string> ys = HorizontalLineYs(pattern);
    ASSERT_EQ(ys.size(), 21u);
    EXPECT_EQ(ys[10], "322.582");
    // Top to bottom, mirrored about the centre line as the columns are.
    EXPECT_LT(std::stod(ys.front()), std::stod(ys.back()));
  }
}

TEST(CutCalibrationPattern, LinesFollowOneAnotherWithoutSeparatorsVerticalFirst) {
  const std::string pattern = CalibrationPatternPath(true);
  // The second x is one step on, 2.4 + 21.36 = 23.76. Vertical lines touch with no space between
  // them, whereas each horizontal line brings its own leading space.
  EXPECT_EQ(pattern.rfind("M 2.4 25.5825 V 79.5825M 23.76 25.5825 V 79.5825", 0), 0u) << pattern;
  EXPECT_NE(pattern.find("V 79.5825M 216 25.5825 V 79.5825M 237.36 "), std::string::npos);
  EXPECT_NE(pattern.find("M 429.6 25.5825 V 79.5825 M 352.418 "), std::string::npos) << "horizontals follow";
  EXPECT_NE(pattern.find(" M 352.418 322.582 H 406.418 M 352.418 "), std::string::npos);
  EXPECT_EQ(pattern.back(), '8') << "no separator after the last line";
}

TEST(CutCalibrationShapes, SquareAndConfirmationRectangle) {
  EXPECT_STREQ(kTestSquarePath, "M 0 36 L 0 72 L 72 72 L 72 0 L 0 0 Z");
  // The rectangle is 324 by 432 points, 4.5 by 6 inches. Its left edge keeps all of 1.4175, but
  // the right edge, 325.4175, is cut to six significant digits.
  EXPECT_EQ(ConfirmationRectanglePath(), "M 1.4175 106.582 L 1.4175 538.582 L 325.418 538.582 L 325.418 106.582 Z");
}

TEST(CutCalibrationChoice, ColumnAndRowBecomeCorrectionsInInches) {
  struct Case {
    int column;
    const char* row;
    bool testCutOk;
    double dx;
    double dy;
  };
  // Column 11 and row K are the centre and give no correction. Column 21 is ten steps away: 10 *
  // 0.36 / 72 = 0.05 inches. Row A is ten steps the other way, hence the minus sign. After a bad
  // test cut a step is worth about 0.92 points instead. "Kx" shows that just the first letter of
  // the row is read.
  for (const Case& c : {Case{11, "K", true, 0.0, 0.0}, Case{21, "K", true, 0.05, 0.0}, Case{1, "A", true, -0.05, -0.05},
                        Case{11, "U", false, 0.0, 10 * 0.9199999999999999 / 72}, Case{12, "Kx", true, 0.005, 0.0}}) {
    SCOPED_TRACE(std::to_string(c.column) + c.row);
    const std::optional<CalibrationCorrection> correction = CorrectionForChoice(c.column, c.row, c.testCutOk);
    ASSERT_TRUE(correction.has_value());
    EXPECT_DOUBLE_EQ(correction->dx, c.dx);
    EXPECT_DOUBLE_EQ(correction->dy, c.dy);
  }
}

TEST(CutCalibrationChoice, AChoiceOutsideThePatternIsRefused) {
  struct Case {
    int column;
    const char* row;
  };
  // Valid columns are 1 to 21 and valid rows A to U. '@' and 'V' are the characters directly
  // outside that range, and neither lower case nor a leading space is forgiven.
  for (const Case& c : {Case{0, "K"}, Case{22, "K"}, Case{-11, "K"}, Case{11, ""}, Case{11, "V"}, Case{11, "@"},
                        Case{11, "k"}, Case{11, " K"}}) {
    EXPECT_FALSE(CorrectionForChoice(c.column, c.row, true).has_value()) << c.column << " '" << c.row << "'";
  }
}

TEST(ThetaBiasCircle, StartsBelowItsCentreWithItsFirstControlPointAlongX) {
  const std::string circle = BuildCirclePath(false, false, 0.25f, 1.0f, 1.0f, 0.0f);
  // In points the centre is (72, 72) and the radius 18, so the start is at y = 72 - 18 = 54. The
  // control point lies 18 * 0.55228 = 9.94113 along x, the usual cubic approximation of a quarter
  // circle, which ends at (90, 72).
  EXPECT_EQ(circle.rfind(" M 72 54 C 81.94113 54 90 62.05887 90 72 ", 0), 0u) << circle;
  EXPECT_EQ(circle.substr(circle.size() - 6), " 72 54") << circle;
  // A start point and four cubic segments of three points each.
  EXPECT_EQ(std::count(circle.begin(), circle.end(), ' '), 28) << circle;
}

TEST(ThetaBiasCircle, MirroredForCounterClockwiseThenTurnedOverThenMoved) {
  // Mirroring flips the control point about the centre's x: 72 - 9.94113 = 62.05887.
  EXPECT_EQ(BuildCirclePath(true, false, 0.25f, 1.0f, 1.0f, 0.0f).rfind(" M 72 54 C 62.05887 54 ", 0), 0u);
  const std::string turned = BuildCirclePath(false, true, 0.25f, 1.0f, 1.0f, 0.0f);
  // Turning over negates both offsets from the centre, so the start moves to y = 90 and the
  // control point to the left.
  EXPECT_EQ(turned.rfind(" M 72 90 C 62.05887 90 ", 0), 0u) << turned;
  const std::string both = BuildCirclePath(true, true, 0.25f, 2.0f, 1.0f, 0.0f);
  // The two flips in x cancel out, leaving the control point to the right of a centre now at 144.
  // Seven significant digits leave four decimals in 153.9411.
  EXPECT_EQ(both.rfind(" M 144 90 C 153.9411 90 ", 0), 0u) << both;
}

TEST(ParallelOffsetLines, PathsInPointsWithEveryItemFollowedByASpace) {
  // The line starts one inch in, at 72, and is 2.5 * 72 = 180 points long. This blade cuts it
  // forth and back over the same stretch.
  EXPECT_EQ(ParallelOffsetLinePath(nm::ROLLING_BLADE_TT, 2.5, 2.5), "M 72 180 L 252 180 M 252 180 L 72 180 M 72 180 ");
  // The tangential blade's return cut is shifted by 18 points, running from 126 to 90, so the two
  // cuts overlap between 90 and 108.
  EXPECT_EQ(ParallelOffsetLinePath(nm::TANGENTIAL_BLADE_TT, 0.5, 4.0),
            "M 72 288 L 108 288 M 108 288 M 126 288 L 90 288 M 90 288 ");
}

TEST(ParallelOffsetLines, ParametersByTheDetectedTool) {
  struct Case {
    int tool;
    uint16_t parallel;
    uint16_t lagging;
    float step;
    float length;
    float spacing;
    float unset;
  };
  // Five of the tools share step, length, spacing and unset value and differ at most in their
  // indexes; the tangential blade alone has its own. The lagging index is the parallel one plus
  // one in every row.
  for (const Case& c : {Case{nm::ROLLING_BLADE_TT, 169, 170, 0.02f, 2.5f, 1.0f, 0.0f},
                        Case{nm::TANGENTIAL_BLADE_TT, 208, 209, 1.0f / 600, 0.5f, 0.25f, 0.0045f},
                        Case{nm::PERFORATION_WHEEL_TT, 210, 211, 0.02f, 2.5f, 1.0f, 0.0f},
                        Case{nm::DEBOSSING_TOOL_TT, 212, 213, 0.02f, 2.5f, 1.0f, 0.0f},
                        Case{nm::ENGRAVE_TOOL_TT, 212, 213, 0.02f, 2.5f, 1.0f, 0.0f},
                        Case{nm::DRAG_KNIFE_TT, 169, 170, 0.02f, 2.5f, 1.0f, 0.0f}}) {
    SCOPED_TRACE(c.tool);
    const ParallelOffsetParameters p = ParallelOffsetParametersFor(c.tool);
    EXPECT_EQ(p.parallelOffsetIndex, c.parallel);
    EXPECT_EQ(p.laggingOffsetIndex, c.lagging);
    EXPECT_FLOAT_EQ(p.offsetStep, c.step);
    EXPECT_FLOAT_EQ(p.lineLength, c.length);
    EXPECT_FLOAT_EQ(p.lineSpacing, c.spacing);
    EXPECT_FLOAT_EQ(p.unsetOffset, c.unset);
  }
}

TEST(ParallelOffsetLines, ProgressBeforeEachLine) {
  std::vector<int> progress;
  for (int line = 0; line < kParallelOffsetLines; ++line) progress.push_back(ParallelOffsetProgress(line));
  EXPECT_EQ(progress, (std::vector<int>{0, 15, 29, 43, 58, 72, 86}));
}

TEST(ParallelOffsetLines, OnlyALineNumberFromOneToSevenIsAChoice) {
  for (int line = 1; line <= 7; ++line) EXPECT_EQ(ParallelOffsetLineChoice(std::to_string(line)), line);
  // The whole answer must be the number, unlike the calibration row, where extra characters are
  // ignored. The last entry is too large for an int and must be refused rather than wrap or throw.
  for (const char* answer : {"", "0", "8", "-1", "4a", " 4", "4 ", "4.0", "abc", "99999999999999999999"}) {
    EXPECT_FALSE(ParallelOffsetLineChoice(answer).has_value()) << "'" << answer << "'";
  }
}

}  // namespace
