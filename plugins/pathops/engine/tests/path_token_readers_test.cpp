// The path text readers and the curve subdivider and fitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CurveSubdivider.h"
#include "PathTokenReaders.h"

namespace {

struct NumberCase {
  const char* text;
  double value;
  size_t endPosition;
};

TEST(ReadPathNumber, ReadsTheEngineNumberForms) {
  const NumberCase cases[] = {
      {"1e-3", 0.001, 4},
      {"1e+3", 1000, 4},
      {"1e3", 1, 3},  // the 3 is taken as the exponent's sign
      {"1.5.5", 1 + 5 * static_cast<double>(0.1f), 3},
      {"0.5", 5 * static_cast<double>(0.1f), 3},
      {"- 5", -5, 3},
      {"-,5", -5, 3},
      {"  42 ", 42, 4},
      {"", 0, 0},
      {"x", 0, 0},
      {"10-20", 10, 2},  // a sign after digits starts the next number
      {"+5", 5, 2},
      {"1E5", 1, 1},  // an upper-case E ends the number
  };
  for (const NumberCase& c : cases) {
    size_t position = 0;
    const double value = ReadPathNumber(c.text, position, std::strlen(c.text));
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    EXPECT_EQ(position, c.endPosition) << c.text;
  }
  size_t position = 0;
  EXPECT_EQ(ReadPathNumber("0.5", position, 3), 0.5000000074505806);
}

// Every digit is taken in turn with the rounding of each step: whole digits as value * 10
// + digit, fractional digits with a scale divided by ten after each. Long runs of
// digits, and texts that end inside them, must read to exactly those doubles.
TEST(ReadPathNumber, LongDigitRunsRoundAtEveryStep) {
  auto digitByDigit = [](const std::string& whole, const std::string& fraction) {
    double value = 0;
    for (char c : whole) value = value * 10 + (c - '0');
    double scale = static_cast<double>(0.1f);
    for (char c : fraction) {
      value += (c - '0') * scale;
      scale = scale / 10;
    }
    return value;
  };
  const std::string digits = "98765432109876543210987654321098765432";
  for (size_t wholeLength : {0, 1, 14, 15, 16, 17, 22}) {
    for (size_t fractionLength : {0, 1, 6, 22, 23, 24, 25, 37}) {
      const std::string whole = digits.substr(0, wholeLength);
      const std::string fraction = digits.substr(digits.size() - fractionLength);
      const std::string text = whole + "." + fraction + " 7";
      size_t position = 0;
      EXPECT_EQ(ReadPathNumber(text.c_str(), position, text.size()), digitByDigit(whole, fraction)) << text;
      EXPECT_EQ(position, whole.size() + 1 + fraction.size()) << text;
      // The text's end inside the fractional digits ends the number there.
      const size_t cut = whole.size() + 1 + fraction.size() / 2;
      position = 0;
      EXPECT_EQ(ReadPathNumber(text.c_str(), position, cut),
                digitByDigit(whole, fraction.substr(0, fraction.size() / 2)))
          << text;
      EXPECT_EQ(position, cut) << text;
    }
  }
}

TEST(ReadPathNumber, SignedNumbersFollowEachOtherWithoutSeparator) {
  const char* text = "10-20";
  size_t position = 0;
  EXPECT_EQ(ReadPathNumber(text, position, 5), 10);
  EXPECT_EQ(ReadPathNumber(text, position, 5), -20);
  EXPECT_EQ(position, 5u);
}

TEST(ReadPathNumbers, ReadsARunAsSingleReadsWould) {
  // Runs as commands carry them, a run cut short by the end of the text, and numbers
  // missing altogether (read as 0 where the single reader reads 0).
  const char* texts[] = {"10-20", " 1.5,2.25e+1 -3e-2 .5 4. 0.0001234", "0.1 0.2 0.3", "7", "", "1e999 -0e999 x"};
  for (const char* text : texts) {
    const size_t length = std::strlen(text);
    size_t single = 0;
    double expected[6];
    for (double& value : expected) value = ReadPathNumber(text, single, length);
    size_t run = 0;
    double values[6];
    ReadPathNumbers(text, run, length, values, 6);
    EXPECT_EQ(run, single) << text;
    for (size_t i = 0; i < 6; ++i) {
      if (std::isnan(expected[i])) {
        EXPECT_TRUE(std::isnan(values[i])) << text << " #" << i;
      } else {
        EXPECT_EQ(values[i], expected[i]) << text << " #" << i;
      }
    }
  }
}

TEST(ReadPathNumber, NeverReadsPastTheEnd) {
  const char text[] = {'1', '.', '2', 'e', '-'};
  size_t position = 0;
  ReadPathNumber(text, position, sizeof text);
  EXPECT_EQ(position, sizeof text);
  const char exponentOnly[] = {'7', 'e'};
  position = 0;
  EXPECT_EQ(ReadPathNumber(exponentOnly, position, sizeof exponentOnly), 7);
  EXPECT_EQ(position, 2u);
}

TEST(ReadPathCommand, KnowsTheCommandLetters) {
  for (const char* letter : {"M", "m", "C", "z", " \t,L", "A", "q"}) {
    size_t position = 0;
    EXPECT_NE(ReadPathCommand(letter, position, std::strlen(letter)), 0) << letter;
    EXPECT_EQ(position, std::strlen(letter));
  }
  for (const char* other : {"E", "B", "5", "", "  "}) {
    size_t position = 0;
    EXPECT_EQ(ReadPathCommand(other, position, std::strlen(other)), 0) << other;
    EXPECT_EQ(position, std::strspn(other, " "));
  }
}

TEST(NearlyEqual, UsesTheTwoEpsilons) {
  EXPECT_TRUE(NearlyEqual(1, 1 + 1e-16, true));
  EXPECT_FALSE(NearlyEqual(1, 1 + 1e-15, true));
  EXPECT_TRUE(NearlyEqual(1, 1 + 1e-7, false));
  EXPECT_FALSE(NearlyEqual(1, 1 + 2e-7, false));
}

TEST(CurveSubdivider, StraightEvenCubicGivesTwoPoints) {
  CurveSubdivider s;
  s.Subdivide(0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 1);
  ASSERT_EQ(s.mSubdivision.size(), 2u);
  EXPECT_EQ(s.mSubdivision[0].t, 0.25);
  EXPECT_EQ(s.mSubdivision[0].x, 0.75);
  EXPECT_EQ(s.mSubdivision[1].t, 0.75);
  EXPECT_EQ(s.mSubdivision[1].x, 2.25);
  EXPECT_EQ(s.mSubdivision[0].tag, -1);
}

TEST(CurveSubdivider, PointCubicGivesThePointTwice) {
  CurveSubdivider s;
  s.Subdivide(0, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1);
  ASSERT_EQ(s.mSubdivision.size(), 2u);
  EXPECT_EQ(s.mSubdivision[0].t, 0.25);
  EXPECT_EQ(s.mSubdivision[1].t, 0.75);
  EXPECT_EQ(s.mSubdivision[1].x, 4);
  EXPECT_EQ(s.mSubdivision[1].y, 5);
}

TEST(CurveSubdivider, CurvedCubicRunsInParameterOrderWithinTolerance) {
  CurveSubdivider s;
  s.Subdivide(0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 1);
  ASSERT_GT(s.mSubdivision.size(), 8u);
  double previous = 0;
  for (const auto& p : s.mSubdivision) {
    EXPECT_GE(p.t, previous);
    previous = p.t;
    // Points on the curve at their own parameter.
    const double u = 1 - p.t;
    EXPECT_NEAR(p.x, 3 * u * p.t * p.t * 100 + p.t * p.t * p.t * 100, 1e-9);
  }
}

TEST(CurveSubdivider, OverflowingCubicEndsWithinItsBudget) {
  CurveSubdivider s;
  s.Subdivide(0, 0, 0, 1e308, -1e308, -1e308, 1e308, 1e308, 1e308, 0, 1);
  EXPECT_LE(s.mSubdivision.size(), 1200u);
}

// An undefined cubic is never flat: its first halves are split down to the deepest level
// before any second half is taken up, the most pieces the subdivision ever holds at once.
TEST(CurveSubdivider, UndefinedCubicReachesTheDeepestLevelAndEnds) {
  const double nan = std::nan("");
  for (int level : {0, 1, 40, 63}) {
    CurveSubdivider s;
    s.Subdivide(level, nan, 0, 1, nan, 2, 0, 3, 0, 0, 1);
    EXPECT_LE(s.mSubdivision.size(), 1200u) << level;
    // Near the deepest level the budget is not reached: pieces split past it are dropped.
    if (level == 63) {
      EXPECT_TRUE(s.mSubdivision.empty());
    }
  }
}

// The quarter of a circle of radius r about the origin as one cubic, its control points
// spanning r, and the farthest the chords through its subdivision points (and its ends)
// stray from it, sampled between every two points.
struct QuarterArcFlattening {
  double largestGap = 0;
  bool inParameterOrder = true;
  size_t points = 0;
};

QuarterArcFlattening FlattenQuarterArc(double r, double cx = 0, double cy = 0) {
  const double k = 0.5522847498307936 * r;
  const double px[4] = {cx + r, cx + r, cx + k, cx}, py[4] = {cy, cy + k, cy + r, cy + r};
  auto at = [&](double t, double& x, double& y) {
    const double u = 1 - t;
    x = u * u * u * px[0] + 3 * u * u * t * px[1] + 3 * u * t * t * px[2] + t * t * t * px[3];
    y = u * u * u * py[0] + 3 * u * u * t * py[1] + 3 * u * t * t * py[2] + t * t * t * py[3];
  };
  CurveSubdivider s;
  s.Subdivide(0, px[0], py[0], px[1], py[1], px[2], py[2], px[3], py[3], 0, 1);
  std::vector<double> ts{0};
  for (const auto& p : s.mSubdivision) ts.push_back(p.t);
  ts.push_back(1);
  QuarterArcFlattening f;
  f.points = s.mSubdivision.size();
  for (size_t i = 1; i < ts.size(); ++i) {
    if (!(ts[i] > ts[i - 1])) f.inParameterOrder = false;
    double ax, ay, bx, by;
    at(ts[i - 1], ax, ay);
    at(ts[i], bx, by);
    const double length = std::hypot(bx - ax, by - ay);
    for (int j = 1; j < 16; ++j) {
      double x, y;
      at(ts[i - 1] + (ts[i] - ts[i - 1]) * j / 16, x, y);
      const double gap =
          length > 0 ? std::fabs((x - ax) * (by - ay) - (y - ay) * (bx - ax)) / length : std::hypot(x - ax, y - ay);
      f.largestGap = std::max(f.largestGap, gap);
    }
  }
  return f;
}

// A cubic is flattened to 0.006 of its size, or to 0.06 units where that is finer, at
// every size and wherever it lies: a small arc keeps its shape as well as a large one,
// and curves of ten units or more are flattened as they always were.
TEST(CurveSubdivider, ChordsStayWithinTheFlatteningDistanceAtEverySize) {
  const struct {
    double radius;
    double place;
  } cases[] = {{1e-3, 0}, {0.1, 0}, {1, 0}, {10, 0}, {100, 0}, {1e3, 0}, {0.1, 1e6}, {1e3, 1e6}};
  for (const auto& c : cases) {
    const QuarterArcFlattening f = FlattenQuarterArc(c.radius, c.place, c.place);
    const double allowed = std::min(0.06, 0.006 * c.radius);
    EXPECT_LE(f.largestGap, allowed) << "radius " << c.radius << " at " << c.place;
    // Not far finer either: the points are spent on the distance asked for.
    EXPECT_GE(f.largestGap, allowed / 16) << "radius " << c.radius << " at " << c.place;
    EXPECT_TRUE(f.inParameterOrder) << "radius " << c.radius << " at " << c.place;
  }
}

// A cubic that needs more pieces than the budget at 0.06 units is flattened evenly along
// its length, its points in parameter order and no more than the budget gives, rather
// than finely at its start and with a few long chords after.
TEST(CurveSubdivider, CubicBeyondTheBudgetIsFlattenedEvenly) {
  for (const double radius : {1e5, 1e6, 1e8}) {
    const QuarterArcFlattening f = FlattenQuarterArc(radius);
    EXPECT_LE(f.points, 1025u) << radius;
    EXPECT_TRUE(f.inParameterOrder) << radius;
    EXPECT_LE(f.largestGap, 1e-6 * radius) << radius;
  }
}

TEST(CurveSubdivider, FittingTwoPointsGivesAStraightPiece) {
  CurveSubdivider s;
  s.mFitInput = {{1, 2}, {5, 7}};
  s.FitCubics(2);
  ASSERT_EQ(s.mFitOutput.size(), 4u);
  EXPECT_EQ(s.mFitOutput[0].x, 1);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(s.mFitOutput[i].x, 5);
    EXPECT_EQ(s.mFitOutput[i].y, 7);
  }
}

TEST(CurveSubdivider, FittingPointsOfOneCubicGivesOneCubic) {
  CurveSubdivider s;
  // The cubic (0, 0), (30, 20), (70, 20), (100, 0), sampled at even parameters.
  for (int i = 0; i <= 10; ++i) {
    const double t = i / 10.0, u = 1 - t;
    s.mFitInput.push_back({3 * u * u * t * 30 + 3 * u * t * t * 70 + t * t * t * 100, 3 * u * t * 20});
  }
  s.FitCubics(2);
  ASSERT_EQ(s.mFitOutput.size(), 4u);
  EXPECT_EQ(s.mFitOutput[3].x, 100);
}

TEST(CurveSubdivider, FittingASharpCornerSplitsAndChainsTheCubics) {
  CurveSubdivider s;
  for (int i = 0; i <= 10; ++i) s.mFitInput.push_back({i * 10.0, 0});
  for (int i = 1; i <= 10; ++i) s.mFitInput.push_back({100, i * 10.0});
  s.FitCubics(2);
  ASSERT_GE(s.mFitOutput.size(), 8u);
  ASSERT_EQ(s.mFitOutput.size() % 4, 0u);
  for (size_t i = 4; i < s.mFitOutput.size(); i += 4) {
    EXPECT_EQ(s.mFitOutput[i].x, s.mFitOutput[i - 1].x);
    EXPECT_EQ(s.mFitOutput[i].y, s.mFitOutput[i - 1].y);
  }
  EXPECT_EQ(s.mFitOutput.back().y, 100);
}

TEST(CurveSubdivider, FittingCoincidingPointsGivesAStraightPiece) {
  CurveSubdivider s;
  s.mFitInput = {{3, 3}, {3, 3}, {3, 3}};
  s.FitCubics(2);
  ASSERT_EQ(s.mFitOutput.size(), 4u);
  EXPECT_EQ(s.mFitOutput[3].x, 3);
}

}  // namespace
