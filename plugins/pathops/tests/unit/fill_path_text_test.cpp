// The fills' outline reader and fill writer, quirks included: stored outlines and
// the host's fill results depend on them.
#include <gtest/gtest.h>

#include "fills/FillPathText.h"

namespace {

using pathops::fills::FlattenPath;
using pathops::fills::IntPath;
using pathops::fills::IntPaths;
using pathops::fills::IntPoint;
using pathops::fills::WriteFillPaths;

std::vector<std::vector<std::pair<int, int>>> Coordinates(const IntPaths& paths) {
  std::vector<std::vector<std::pair<int, int>>> out;
  for (const IntPath& path : paths) {
    auto& points = out.emplace_back();
    for (const IntPoint& p : path) {
      EXPECT_EQ(p.Z, -1);
      points.emplace_back(p.X, p.Y);
    }
  }
  return out;
}

TEST(FillPathText, ReaderCases) {
  using Points = std::vector<std::vector<std::pair<int, int>>>;
  const std::vector<std::pair<std::string, Points>> cases = {
      // The blank before the first M is a piece of its own, without points.
      {" M 1 2 L 3 4", {{}, {{100, 200}, {300, 400}}}},
      // Pairs after a move are line points; commas separate.
      {"M 1,2 3,4", {{{100, 200}, {300, 400}}}},
      // Closing adds the start point only when the contour has not returned there.
      {"M 0 0 L 10 0 L 10 10 Z", {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 0}}}},
      {"M 0 0 L 10 0 L 0 0 Z", {{{0, 0}, {1000, 0}, {0, 0}}}},
      // The single-precision tenth reads 0.29 slightly high: 29, not 28.
      {"M 0.29 0", {{{29, 0}}}},
      // No exponents: "e" ends a number and is then skipped as an unknown character.
      {"M 1e2 0", {{{100, 0}, {0, 0}, {200, 0}}}},
      // Relative commands and their numbers are skipped.
      {"M 10 10 l 5 5", {{{1000, 1000}}}},
      // A second "." starts the next number.
      {"M 1.5.5 2", {{{150, 50}, {200, 0}}}},
      {"M 1 2 H 5 V 7", {{{100, 200}, {500, 200}, {500, 700}}}},
      {"M - 3 4", {{{-300, 400}}}},
      // Only the uppercase M starts a new path.
      {"M 1 1 L 2 2 m 3 3 M 4 4", {{{100, 100}, {200, 200}}, {{400, 400}}}},
      {"", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Coordinates(FlattenPath(text)), expected) << text;
}

TEST(FillPathText, CurvesAreFlattenedBetweenTheirEnds) {
  const IntPaths paths = FlattenPath("M 0 0 C 0 10 10 10 10 0");
  ASSERT_EQ(paths.size(), 1u);
  const IntPath& path = paths.front();
  ASSERT_GT(path.size(), 3u);
  EXPECT_EQ(path.front(), IntPoint(0, 0));
  EXPECT_EQ(path.back(), IntPoint(1000, 0));
  for (const IntPoint& p : path) {
    EXPECT_GE(p.X, 0);
    EXPECT_LE(p.X, 1000);
    EXPECT_GE(p.Y, 0);
    EXPECT_LE(p.Y, 750);  // a cubic's peak with these controls: 7.5
  }
}

TEST(FillPathText, ScaledCoordinatesBeyondIntRangeAreRefused) {
  EXPECT_THROW(FlattenPath("M 30000000 0"), std::range_error);
}

TEST(FillPathText, WriterTextForm) {
  EXPECT_EQ(WriteFillPaths({{IntPoint(150, -2550), IntPoint(1, 12345)}}), "M 1.5 -25.5 0.01 123.45 ");
  EXPECT_EQ(WriteFillPaths({{IntPoint(1234567, 0)}}), "M 12345.7 0 ");
  EXPECT_EQ(WriteFillPaths({{IntPoint(0, 0), IntPoint(100, 0)}, {IntPoint(200, 0), IntPoint(300, 0)}}),
            "M 0 0 1 0 M 2 0 3 0 ");
  EXPECT_EQ(WriteFillPaths({{}}), "M ");
  EXPECT_EQ(WriteFillPaths({}), "");
}

}  // namespace
