// Path text operations: the tokenizer, number writing, transformation, points,
// bounds, orientation, nodes and the contour split, including text outside the
// simple form that must neither hang nor crash.
#include "util/SVGPathUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr _POINTDOUBLE kNoPoint{-DBL_MAX, -DBL_MAX};

std::vector<_POINTDOUBLE> Points(const std::string& path) {
  std::vector<_POINTDOUBLE> points;
  SVGPathUtil::GetPathPoints(path, points);
  return points;
}

void ExpectTextPoints(const std::vector<_POINTDOUBLE>& actual, const std::vector<_POINTDOUBLE>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].x, expected[i].x) << "point " << i;
    EXPECT_EQ(actual[i].y, expected[i].y) << "point " << i;
  }
}

TEST(SVGPathTokenizer, ReadsNumbersAsRunsOfNumberCharacters) {
  struct Case {
    const char* text;
    double value;
    size_t position;
  };
  const Case cases[] = {
      // clang-format off
      {"12.5 7", 12.5, 4},  {"  7", 7, 3},         {"1-2", 1, 3},    {"1e-3", 0.001, 4}, {"10-20 30", 10, 5},
      {"-", 0, 1},          {".", 0, 1},           {"x1", 0, 0},     {"", 0, 0},         {"0.00009", 0, 7},
      {"-0.00009", 0, 8},   {"0.0001", 0.0001, 6}, {"5L", 5, 1},     {"e5", 0, 2},
      // Exponents as our own writers put them, sign included.
      {"1e+06 7", 1e6, 5},  {"2.5e+07", 2.5e7, 7}, {"1+2", 1, 1},    {"e+5", 0, 3},
      // Plain decimals, and runs that only begin as one.
      {"-.5 1", -0.5, 3},   {"5.", 5, 2},          {"7,8", 7, 1},    {"2.5x", 2.5, 3},   {"1.5.5", 1.5, 5},
      {"123456789012345", 123456789012345, 15},    {"1234567890123456 1", 1234567890123456, 16},
      {"0.30000000000000004", 0.30000000000000004, 19},
      // clang-format on
  };
  for (const Case& c : cases) {
    SVGPathTokenizer tokenizer(c.text);
    EXPECT_EQ(tokenizer.ReadNumber(), c.value) << c.text;
    EXPECT_EQ(tokenizer.position, c.position) << c.text;
  }
  SVGPathTokenizer pair("3 -4.5");
  EXPECT_EQ(pair.ReadPoint(), std::make_pair(3.0, -4.5));
}

TEST(SVGPathTokenizer, FindsCommandsAndStopsBeforeNumbers) {
  struct Case {
    const char* text;
    int code;
    size_t position;
  };
  const Case cases[] = {
      // clang-format off
      {"M 1 2", 2, 1}, {"  l", 9, 3}, {" ,,L 1", 10, 4}, {"s 1", -1, 1},
      // A number or the end: 0, and the position stays before what was passed over.
      {" 5", 0, 1},    {" ,,5", 0, 1}, {" ,Q", 0, 1},    {"", 0, 0},
      // clang-format on
  };
  for (const Case& c : cases) {
    SVGPathTokenizer tokenizer(c.text);
    EXPECT_EQ(tokenizer.NextCommand(), c.code) << c.text;
    EXPECT_EQ(tokenizer.position, c.position) << c.text;
  }
  SVGPathTokenizer blanks("   ");
  EXPECT_FALSE(blanks.HasMore());
  EXPECT_EQ(blanks.position, 3u);
}

TEST(SVGPathUtil, PathCommandCodes) {
  const std::pair<const char*, int> cases[] = {
      {"m", 1},  {"M", 2},  {"c", 3},  {"C", 4}, {"h", 5},  {"H", 6},  {"v", 7},  {"V", 8},  {"l", 9},
      {"L", 10}, {"z", 11}, {"Z", 12}, {"", 0},  {"S", -1}, {"s", -1}, {"Q", -1}, {"A", -1}, {"MM", -1},
  };
  for (const auto& [letter, code] : cases) EXPECT_EQ(SVGPathUtil::PathCommandCode(letter), code) << letter;
}

TEST(SVGPathUtil, FormatNumberWritesFixedNotationWithoutTrailingZeros) {
  const std::pair<double, const char*> cases[] = {
      // clang-format off
      {12.5, "12.5"},          {3, "3"},      {100, "100"},           {0.1234567, "0.123457"},
      {0.0000004, "0"},        {-0.0000004, "-0"}, {1234567.125, "1234567.125"}, {1e6, "1000000"},
      {-2.5, "-2.5"},          {0, "0"},
      // clang-format on
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(SVGPathUtil::FormatNumber(value), text) << text;

  const std::string lowest = SVGPathUtil::FormatNumber(-DBL_MAX);
  EXPECT_EQ(lowest.size(), 310u) << "a sign and 309 digits";
  EXPECT_EQ(lowest.substr(0, 18), "-17976931348623157");
  EXPECT_EQ(lowest.find_first_not_of("-0123456789"), std::string::npos);
}

// A decimal comma in the process locale changes neither reading nor writing.
TEST(SVGPathUtil, NumbersIgnoreTheProcessLocale) {
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8")) {
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  const std::string transformed = SVGPathUtil::TransformPath("M 1.5 2.25", _MATRIXDOUBLE());
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(transformed, "M 1.5 2.25 ");
}

TEST(SVGPathUtil, TransformPathWritesAbsoluteCommands) {
  struct Case {
    const char* path;
    _MATRIXDOUBLE matrix;
    const char* expected;
  };
  const _MATRIXDOUBLE identity;
  const _MATRIXDOUBLE quarterTurn(0, 1, -1, 0, 0, 0);  // (x, y) -> (-y, x)
  const Case cases[] = {
      {"M 10 20 L 30 40 Z", identity, "M 10 20 L 30 40 Z"},
      {"M 10 20 L 30 40 Z", _MATRIXDOUBLE(1, 0, 0, 1, 5, 0), "M 15 20 L 35 40 Z"},
      {"M 1 2 C 3 4 5 6 7 8", identity, "M 1 2 C 3 4 5 6 7 8 "},
      {"M 0 0 L 10 0 Z M 20 0 L 30 0 Z", identity, "M 0 0 L 10 0 ZM 20 0 L 30 0 Z"},
      {"M 1 2 L 3 4", quarterTurn, "M -2 1 L -4 3 "},
      {"M 1 2 C 3 4 5 6 7 8", _MATRIXDOUBLE(2, 0, 0, 3, 1, 1), "M 3 7 C 7 13 11 19 15 25 "},
      // Horizontal and vertical lines become lines to the full point.
      {"M 10 10 h 5 v 5 H 1 V 2", identity, "M 10 10 L 15 10 L 15 15 L 1 15 L 1 2 "},
      // Relative coordinates start where the command began, for all three curve points.
      {"M 1 1 c 1 1 2 2 3 3 l 1 0", identity, "M 1 1 C 2 2 3 3 4 4 L 5 4 "},
      // Implicit repetition: after M the numbers are lines, after m relative lines.
      {"M 10 10 20 20 30 30", identity, "M 10 10 L 20 20 L 30 30 "},
      {"M 1 1 m 1 1 2 2", identity, "M 1 1 M 2 2 L 4 4 "},
      // A close moves the current point to the origin, not to the contour's start.
      {"M 5 5 L 6 6 Z l 1 1", identity, "M 5 5 L 6 6 ZL 1 1 "},
      {"M 0.5 0.125 L 1234567.125 0", identity, "M 0.5 0.125 L 1234567.125 0 "},
      {"M 10-20 30", identity, "M 10 30 "},
      {"M 0.00005 1e-3", identity, "M 0 0.001 "},
      {"M 1 1 L", identity, "M 1 1 L 0 0 "},
      {"", identity, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SVGPathUtil::TransformPath(c.path, c.matrix), c.expected) << c.path;

  const std::string lowest = SVGPathUtil::FormatNumber(-DBL_MAX);
  EXPECT_EQ(SVGPathUtil::TransformPath("l 5 5", identity), "L " + lowest + " " + lowest + " ")
      << "a path that starts relative computes from the no-point";
}

TEST(SVGPathUtil, GetPathPointsListsVerticesWithCurvesFlattened) {
  struct Case {
    const char* path;
    std::vector<_POINTDOUBLE> expected;
  };
  const Case cases[] = {
      {"M 10 10 h 5 v 5", {{10, 10}, {15, 10}, {15, 15}}},
      {"M 10 10 l 5 5 L 0 0", {{10, 10}, {15, 15}, {0, 0}}},
      {"M 0 0 l 10 10 l 10 10 L 5 5", {{0, 0}, {10, 10}, {20, 20}, {5, 5}}},
      {"M 10 10 L 20 20 30 30", {{10, 10}, {20, 20}, {30, 30}}},
      {"M 1 1 m 1 1 2 2", {{1, 1}, {2, 2}, {4, 4}}},
      {"M 0.00005 1", {{0, 1}}},
      {"M 1 1 L", {{1, 1}, {0, 0}}},
      // A straight curve with evenly spaced controls: interior points at t = 1/4 and 3/4.
      {"M 0 0 C 3 0 6 0 9 0", {{0, 0}, {2.25, 0}, {6.75, 0}, {9, 0}}},
      {"M 1 1 c 2 0 4 0 6 0", {{1, 1}, {2.5, 1}, {5.5, 1}, {7, 1}}},
      // Closing adds no point and nothing separates contours.
      {"M 0 0 L 1 0 Z M 5 5 L 6 5 Z", {{0, 0}, {1, 0}, {5, 5}, {6, 5}}},
      {"M 5 5 Z l 1 1", {{5, 5}, {1, 1}}},
      // S and s are consumed without effect, their numbers with them.
      {"M 0 0 S 1 1 2 2 L 3 3", {{0, 0}, {3, 3}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectTextPoints(Points(c.path), c.expected);
  }

  std::vector<_POINTDOUBLE> points{{7, 7}};
  SVGPathUtil::GetPathPoints("M 1 2", points);
  ExpectTextPoints(points, {{7, 7}, {1, 2}});
}

// Commas, "+" signs, letters that are no commands and numbers that no command takes
// are passed over; the reading always ends.
TEST(SVGPathUtil, TextOutsideTheSimpleFormIsPassedOver) {
  struct Case {
    const char* path;
    std::vector<_POINTDOUBLE> expected;
  };
  const Case cases[] = {
      {"5 5 M 1 1", {{1, 1}}},
      {"M 1 1 Z 5 5", {{1, 1}}},
      {"M 1 1 Z Z 5", {{1, 1}}},
      {"M 1 1 + 2 2", {{1, 1}, {2, 2}}},
      {"M 1 1 Q 2 2", {{1, 1}, {2, 2}}},
      {"M 1 1 s 2 2 L 3 3", {{1, 1}, {3, 3}}},
      {"M 10,20", {{10, 0}, {20, 0}}},
      {",,,", {}},
      {"\t\n", {}},
      {"e e e", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ExpectTextPoints(Points(c.path), c.expected);
    std::vector<SVGPathNode> nodes;
    SVGPathUtil::GetPathNodes(c.path, nodes);
    EXPECT_EQ(nodes.size(), c.expected.size());
    SVGPathUtil::TransformPath(c.path, _MATRIXDOUBLE());
    std::vector<std::string> contours;
    BitField openFlags;
    SVGPathUtil::SplitPathContours(c.path, contours, openFlags, 1);
  }
}

TEST(SVGPathUtil, BoundsSkipTheNoPoint) {
  _POINTDOUBLE min, max;
  SVGPathUtil::GetPathBounds("M 10 20 L -5 40 L 3 -7 Z", min, max);
  EXPECT_EQ(min.x, -5);
  EXPECT_EQ(min.y, -7);
  EXPECT_EQ(max.x, 10);
  EXPECT_EQ(max.y, 40);

  for (const char* pointless : {"", "Z", "l 5 5"}) {
    SVGPathUtil::GetPathBounds(pointless, min, max);
    EXPECT_EQ(min.x, DBL_MAX) << pointless;
    EXPECT_EQ(min.y, DBL_MAX) << pointless;
    EXPECT_EQ(max.x, -DBL_MAX) << pointless;
    EXPECT_EQ(max.y, -DBL_MAX) << pointless;
  }

  SVGPathUtil::GetPathBounds("l 5 5 L 1 2", min, max);
  EXPECT_EQ(min.x, 1);
  EXPECT_EQ(max.y, 2);

  // A curve from the no-point lists only its end.
  ExpectTextPoints(Points("C 1 2 3 4 5 6"), {{5, 6}});
}

// Bounds flatten only the curves that can leave the end points' box; they must still be
// exactly those of every point GetPathPoints lists, taken in its order (signed zeros
// included): curves bulging out, staying in and touching its sides, relative and absolute
// commands, closes, lines along the axes through 0 and -0.
TEST(SVGPathUtil, BoundsAreThoseOfAllThePoints) {
  std::mt19937_64 random(20261218);
  auto uniform = [&](double lo, double hi) { return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53; };
  const std::vector<std::string> commands{"M", "m", "L", "l", "C", "c", "H", "h", "V", "v", "Z", "z"};
  for (int i = 0; i < 3000; ++i) {
    const double scale = std::pow(10.0, uniform(-3, 7));
    std::string path;
    const int count = 1 + static_cast<int>(random() % 10);
    for (int k = 0; k < count; ++k) {
      const std::string& command = commands[random() % commands.size()];
      path += command + " ";
      const int numbers = command == "C" || command == "c"                                       ? 6
                          : command == "Z" || command == "z"                                     ? 0
                          : command == "H" || command == "h" || command == "V" || command == "v" ? 1
                                                                                                 : 2;
      for (int n = 0; n < numbers; ++n) {
        // Zeros of both signs, and the path's scale of both signs, that curves touch the end
        // points' box at, and values in between.
        const uint64_t form = random() % 10;
        path += form == 0   ? "0 "
                : form == 1 ? "-0 "
                : form == 2 ? std::to_string(scale) + " "
                : form == 3 ? std::to_string(-scale) + " "
                            : std::to_string(uniform(-1, 1) * scale) + " ";
      }
    }
    _POINTDOUBLE expectedMin{DBL_MAX, DBL_MAX};
    _POINTDOUBLE expectedMax = kNoPoint;
    for (const _POINTDOUBLE& point : Points(path)) SVGPathUtil::AccumulatePointBounds(point, expectedMin, expectedMax);
    _POINTDOUBLE min, max;
    SVGPathUtil::GetPathBounds(path, min, max);
    for (const auto& [actual, expected] : {std::pair{min.x, expectedMin.x}, std::pair{min.y, expectedMin.y},
                                           std::pair{max.x, expectedMax.x}, std::pair{max.y, expectedMax.y}}) {
      ASSERT_EQ(actual, expected) << path;
      ASSERT_EQ(std::signbit(actual), std::signbit(expected)) << path;
    }
  }
}

TEST(SVGPathUtil, AccumulatePointBoundsIgnoresOnlyTheFullNoPoint) {
  _POINTDOUBLE min{0, 0}, max{1, 1};
  SVGPathUtil::AccumulatePointBounds(kNoPoint, min, max);
  SVGPathUtil::AccumulatePointBounds(_POINTDOUBLE{-INFINITY, -INFINITY}, min, max);
  EXPECT_EQ(min.x, 0);
  EXPECT_EQ(min.y, 0);
  SVGPathUtil::AccumulatePointBounds(_POINTDOUBLE{-DBL_MAX, 5}, min, max);
  EXPECT_EQ(min.x, -DBL_MAX);
  EXPECT_EQ(max.y, 5);
}

TEST(SVGPathUtil, BoundingRectangles) {
  _RECTDOUBLE rect;
  SVGPathUtil::GetPathBoundingRect("M 10 20 L -5 40 L 3 -7", rect);
  EXPECT_EQ(rect, _RECTDOUBLE(_POINTDOUBLE{-5, -7}, _SIZEDOUBLE{15, 47}));

  SVGPathUtil::GetPathBoundingRect("", rect);
  EXPECT_EQ(rect.origin.x, -DBL_MAX);
  EXPECT_EQ(rect.origin.y, -DBL_MAX);
  EXPECT_TRUE(std::isinf(rect.size.width) && rect.size.width > 0);
  EXPECT_TRUE(std::isinf(rect.size.height) && rect.size.height > 0);

  _RECTDOUBLE grown(_POINTDOUBLE{0, 0}, _SIZEDOUBLE{1, 1});
  SVGPathUtil::ExpandRectByPath("M 2 2 L 3 3", grown);
  EXPECT_EQ(grown, _RECTDOUBLE(_POINTDOUBLE{0, 0}, _SIZEDOUBLE{3, 3}));
  // A path on one horizontal line still has a positive width and takes part.
  SVGPathUtil::ExpandRectByPath("M -4 1 L 0 1", grown);
  EXPECT_EQ(grown, _RECTDOUBLE(_POINTDOUBLE{-4, 0}, _SIZEDOUBLE{7, 3}));
}

TEST(SVGPathUtil, GetPathDirectionUsesTheShoelaceSum) {
  const std::pair<const char*, bool> cases[] = {
      {"M 0 0 L 10 0 L 10 10 L 0 10 Z", false},
      {"M 0 0 L 0 10 L 10 10 L 10 0 Z", true},
      {"M 0 0 L 10 0", false},  // no area
      {"", false},
  };
  for (const auto& [path, expected] : cases) {
    bool clockwise = !expected;
    SVGPathUtil::GetPathDirection(path, clockwise);
    EXPECT_EQ(clockwise, expected) << path;
  }
}

TEST(SVGPathUtil, GetPathNodesReplacesTheListWithOneNodePerCommand) {
  std::vector<SVGPathNode> nodes{SVGPathNode{2, {9, 9}, kNoPoint, kNoPoint}};
  SVGPathUtil::GetPathNodes("M 1 2 L 3 4 h 5 v 6 C 7 8 9 10 11 12 Z 13 14", nodes);
  struct Expected {
    int32_t command;
    _POINTDOUBLE point, control1, control2;
  };
  const Expected expected[] = {
      {2, {1, 2}, kNoPoint, kNoPoint},  {10, {3, 4}, kNoPoint, kNoPoint}, {6, {8, 4}, kNoPoint, kNoPoint},
      {8, {8, 10}, kNoPoint, kNoPoint}, {4, {11, 12}, {7, 8}, {9, 10}},
  };
  ASSERT_EQ(nodes.size(), std::size(expected));
  for (size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i].command, expected[i].command) << i;
    EXPECT_EQ(nodes[i].point.x, expected[i].point.x) << i;
    EXPECT_EQ(nodes[i].point.y, expected[i].point.y) << i;
    EXPECT_EQ(nodes[i].control1.x, expected[i].control1.x) << i;
    EXPECT_EQ(nodes[i].control1.y, expected[i].control1.y) << i;
    EXPECT_EQ(nodes[i].control2.x, expected[i].control2.x) << i;
    EXPECT_EQ(nodes[i].control2.y, expected[i].control2.y) << i;
  }
}

TEST(SVGPathUtil, SplitPathContoursGivesOneTextAndOneFlagPerContour) {
  std::vector<std::string> contours{"held before"};
  BitField openFlags;
  SVGPathUtil::SplitPathContours("M 0 0 L 10 0 L 10 10 Z M 20 0 L 30 0", contours, openFlags, 1);
  ASSERT_EQ(contours, (std::vector<std::string>{"held before", " M 0 0 L 10 0 L 10 10 Z", " M 20 0 L 30 0"}));
  EXPECT_FALSE(openFlags.GetAt(1)) << "ends with Z";
  EXPECT_TRUE(openFlags.GetAt(2)) << "ends 10 away from its start";

  struct Case {
    const char* path;
    std::vector<std::string> texts;
    std::vector<bool> open;
  };
  const Case cases[] = {
      // Returning to within the tolerance of the start counts as closed.
      {"M 0 0 L 10 0 L 10 10 L 0.5 0", {" M 0 0 L 10 0 L 10 10 L 0.5 0"}, {false}},
      {"M 0 0 L 10 0 L 10 10 L 2 0", {" M 0 0 L 10 0 L 10 10 L 2 0"}, {true}},
      {"M 0 0 C 1 2 3 4 5 6", {" M 0 0 C 1 2 3 4 5 6"}, {true}},
      {"M 0 0 5 5 M 1 1 L 0.25 1.5", {" M 0 0 L 5 5", " M 1 1 L 0.25 1.5"}, {true, false}},
      // Only absolute M, L, C and Z are written; others go with their numbers.
      {"M 0 0 h 10 l 1 1 L 5 5", {" M 0 0 L 5 5"}, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> texts;
    BitField flags;
    SVGPathUtil::SplitPathContours(c.path, texts, flags, 1);
    EXPECT_EQ(texts, c.texts);
    for (size_t i = 0; i < c.open.size(); ++i) EXPECT_EQ(flags.GetAt(i), c.open[i]) << i;
  }
}

TEST(SVGPathUtil, PointsWithinDistance) {
  EXPECT_TRUE(SVGPathUtil::PointsWithinDistance({0, 0}, {3, 4}, 5));
  EXPECT_FALSE(SVGPathUtil::PointsWithinDistance({0, 0}, {3, 4}, 4.999));
  EXPECT_TRUE(SVGPathUtil::PointsWithinDistance({1, 1}, {1, 1}, 0));
}

}  // namespace
