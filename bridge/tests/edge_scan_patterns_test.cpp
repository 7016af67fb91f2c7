// Where the edge sensor looks on each attempt: the classic pattern's nine lines, the
// grid pattern's fourteen, and lines clamped into the machine's reach.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "interaction/EdgeScanPatterns.h"

namespace {

struct Line {
  double fromX, fromY, toX, toY;
};

void ExpectLine(const ScanLine& actual, const Line& expected, int attempt) {
  EXPECT_DOUBLE_EQ(actual.from.x, expected.fromX) << "attempt " << attempt;
  EXPECT_DOUBLE_EQ(actual.from.y, expected.fromY) << "attempt " << attempt;
  EXPECT_DOUBLE_EQ(actual.to.x, expected.toX) << "attempt " << attempt;
  EXPECT_DOUBLE_EQ(actual.to.y, expected.toY) << "attempt " << attempt;
}

// The lines a classic measurement scans, clamped as the machine clamps them.
std::vector<ScanLine> ClassicLines(const ScanLine& first, float w, int machineType) {
  const EdgeScanBounds& bounds = EdgeScanBoundsFor(machineType);
  std::vector<ScanLine> lines;
  std::optional<ScanLine> line = first;
  for (int attempt = 0; line; ++attempt) {
    const ScanLine clamped = ClampScanLine(*line, bounds);
    lines.push_back(clamped);
    line = NextClassicScanLine(attempt, first, clamped, w);
  }
  return lines;
}

}  // namespace

TEST(EdgeScanPatterns, ClassicPatternWalksThreeLanesThreeWindowsEach) {
  const std::vector<ScanLine> lines = ClassicLines({{1.0, 2.0}, {1.5, 2.0}}, 0.5f, 7);
  const std::vector<Line> expected = {
      // clang-format off
      {1.0, 2.0, 1.5, 2.0},  {1.25, 2.0, 1.75, 2.0}, {1.5, 2.0, 2.0, 2.0},
      {1.0, 2.5, 1.5, 2.5},  {1.25, 2.5, 1.75, 2.5}, {1.5, 2.5, 2.0, 2.5},
      {1.0, 1.5, 1.5, 1.5},  {1.25, 1.5, 1.75, 1.5}, {1.5, 1.5, 2.0, 1.5},
      // clang-format on
  };
  ASSERT_EQ(lines.size(), expected.size());
  ASSERT_EQ(static_cast<int>(lines.size()), kClassicScanAttempts);
  for (size_t k = 0; k < lines.size(); ++k) ExpectLine(lines[k], expected[k], static_cast<int>(k));
}

TEST(EdgeScanPatterns, ClassicPatternOfAVerticalLineShiftsItsLanesInX) {
  // Travelling upwards: h is negative and the windows move up as well.
  const std::vector<ScanLine> lines = ClassicLines({{3.0, 5.0}, {3.0, 4.0}}, 0.25f, 7);
  ASSERT_EQ(lines.size(), 9u);
  ExpectLine(lines[1], {3.0, 4.5, 3.0, 3.5}, 1);
  ExpectLine(lines[2], {3.0, 4.0, 3.0, 3.0}, 2);
  ExpectLine(lines[3], {3.25, 5.0, 3.25, 4.0}, 3);
  ExpectLine(lines[6], {2.75, 5.0, 2.75, 4.0}, 6);
  ExpectLine(lines[8], {2.75, 4.0, 2.75, 3.0}, 8);
}

TEST(EdgeScanPatterns, GridPatternCoversFiveLanesInThreeWindows) {
  const ScanLine first{{1.0, 2.0}, {1.5, 2.0}};
  // Start of each line; every line keeps the first line's length and direction.
  const std::vector<std::pair<double, double>> starts = {
      {1.0, 2.0},  {1.0, 2.25},  {1.0, 2.5},  {1.0, 1.75}, {1.0, 1.5},  {1.25, 1.5}, {1.25, 1.75},
      {1.25, 2.0}, {1.25, 2.25}, {1.25, 2.5}, {1.5, 2.5},  {1.5, 2.25}, {1.5, 2.0},  {1.5, 1.75},
  };
  ASSERT_EQ(static_cast<int>(starts.size()), kGridScanAttempts);
  for (int k = 0; k < kGridScanAttempts; ++k) {
    const auto [x, y] = starts[static_cast<size_t>(k)];
    ExpectLine(GridScanLine(k, first, 0.5f), {x, y, x + 0.5, y}, k);
  }
  // A vertical line's lanes lie side by side in x.
  ExpectLine(GridScanLine(4, {{3.0, 1.0}, {3.0, 2.0}}, 0.5f), {2.5, 1.0, 2.5, 2.0}, 4);
  ExpectLine(GridScanLine(10, {{3.0, 1.0}, {3.0, 2.0}}, 0.5f), {3.5, 2.0, 3.5, 3.0}, 10);
}

TEST(EdgeScanPatterns, LinesAreClampedIntoTheMachinesReach) {
  struct Case {
    int machineType;
    Line line;
    Line clamped;
  };
  const std::vector<Case> cases = {
      // Past the right edge of a 12-inch machine, and above its top.
      {7, {11.5, 5.0, 12.1, 5.0}, {11.5, 5.0, 11.85, 5.0}},
      {12, {2.0, -0.5, 2.0, 0.4}, {2.0, 0.15, 2.0, 0.4}},
      {7, {0.0, 0.0, 30.0, 30.0}, {0.15, 0.15, 11.85, 11.85}},
      // The large-format machines reach 24 by 28 inches from the origin.
      {13, {12.1, -1.0, 25.0, 27.0}, {12.1, 0.0, 24.0, 27.0}},
      {16, {-0.5, 27.5, 3.0, 29.0}, {0.0, 27.5, 3.0, 28.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machineType);
    const ScanLine clamped =
        ClampScanLine({{c.line.fromX, c.line.fromY}, {c.line.toX, c.line.toY}}, EdgeScanBoundsFor(c.machineType));
    ExpectLine(clamped, c.clamped, 0);
  }
  // Beyond the reach the classic windows stop advancing: every later line ends at the edge.
  const std::vector<ScanLine> lines = ClassicLines({{11.5, 5.0}, {12.1, 5.0}}, 0.5f, 7);
  ExpectLine(lines[1], {11.55, 5.0, 11.85, 5.0}, 1);
  ExpectLine(lines[2], {11.55, 5.0, 11.85, 5.0}, 2);
}
