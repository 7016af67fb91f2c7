// The engine's number writer against the library's general form, value by value: the
// writer's own fixed-notation path must give exactly the library's bytes. And a long
// text written at once is the texts of its contours written one by one.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "PathEngineForTests.h"
#include "PathTextWriters.h"

namespace {

std::string LibraryGeneral(double value, int digits) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, result.ptr);
}

std::string Written(double value, int digits) {
  std::string out = "<";
  AppendPathNumber(out, value, digits);
  return out.substr(1);
}

// Values where the fixed form is easy to get wrong: signed zeros, both ends of the range,
// integers near 2^53, the neighbours of powers of ten (where the digit count changes on
// rounding), exact ties at the last kept digit, and the fixed/scientific borders.
std::vector<double> EdgeValues() {
  std::vector<double> values = {0.0,
                                -0.0,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(),
                                -std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(),
                                9007199254740992.0,
                                9007199254740991.0,
                                9007199254740993.0,
                                -9007199254740991.0,
                                1234567.125,
                                1234567.375,
                                0.5,
                                2.5,
                                0.125,
                                99999999.5,
                                999999999.5,
                                12345678.25,
                                1000,
                                -1000,
                                0.1,
                                0.3,
                                1.0 / 3,
                                2.0 / 3,
                                0.00015,
                                0.000999999999999,
                                9.9999999995e-5,
                                1e7,
                                -1e7,
                                1e-310,
                                -2.5e-320,
                                0.1 + 0.2,
                                123456.78901234567,
                                -9876.5432109876543,
                                4503599627370497.0,
                                999999999999999.0,
                                99999999999999.95};
  for (int e = -8; e <= 19; ++e) {
    const double power = std::pow(10.0, e);
    for (double v : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300), power * 0.99999999995,
                     power * 0.999999999995, power * 1.00000000005, power * 9.9999999995, power * 5})
      values.insert(values.end(), {v, -v});
  }
  for (int64_t k = 1; k < 1000; k += 7) values.push_back(static_cast<double>(k) / 64);
  return values;
}

TEST(AppendPathNumber, WritesTheLibraryGeneralFormExactly) {
  std::vector<double> values = EdgeValues();
  std::mt19937_64 random(20261218);
  // Random bit patterns over every exponent, random values at drawing scales, short
  // decimals as path texts carry them, and random integers.
  for (int k = 0; k < 20000; ++k) {
    uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int k = 0; k < 20000; ++k) values.push_back(unit(random) * std::pow(10.0, static_cast<int>(random() % 24) - 6));
  for (int k = 0; k < 20000; ++k)
    values.push_back(static_cast<double>(static_cast<int64_t>(random() % 20000001) - 10000000) /
                     std::pow(10.0, static_cast<int>(random() % 7)));
  for (int k = 0; k < 5000; ++k) values.push_back(static_cast<double>(random() >> (random() % 64)));
  // Seventeen-digit decimals at every place of the point, whose digits fill every lane of
  // the writer's digit conversion.
  for (int k = 0; k < 5000; ++k)
    values.push_back(static_cast<double>(random() % 100000000000000000ull) /
                     std::pow(10.0, static_cast<int>(random() % 22)));
  int mismatches = 0;
  for (int digits = 1; digits <= 17; ++digits) {
    for (double v : values) {
      const std::string expected = LibraryGeneral(v, digits);
      const std::string written = Written(v, digits);
      if (written != expected && ++mismatches <= 10)
        ADD_FAILURE() << "value " << std::hexfloat << v << " digits " << digits << ": wrote " << written << ", library "
                      << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(AppendPathNumber, AppendsToWhatIsThere) {
  std::string out = "M ";
  AppendPathNumber(out, -12.5, 9);
  out += ' ';
  AppendPathNumber(out, 1e-7, 9);
  EXPECT_EQ(out, "M -12.5 1e-07");
}

// Hundreds of contours, squares and shapes with cubic sides, give a text many times the
// room the writer gathers its pieces in before they go to the string.
TEST(WriteContours, WritesALongTextAsItsContoursOneByOne) {
  std::string text;
  for (int i = 0; i < 400; ++i) {
    const double x = 0.25 * i, y = 0.5 * (i % 37), s = 3.25 + 0.125 * (i % 5);
    auto n = [](double v) { return std::to_string(v); };
    if (i % 7 == 3) {
      text += "M " + n(x) + " " + n(y) + " C " + n(x + s) + " " + n(y) + " " + n(x + s) + " " + n(y + s) + " " + n(x) +
              " " + n(y + s) + " Z ";
    } else {
      text += "M " + n(x) + " " + n(y) + " L " + n(x + s) + " " + n(y) + " L " + n(x + s) + " " + n(y + s) + " L " +
              n(x) + " " + n(y + s) + " Z ";
    }
  }
  PathEngineForTests engine;
  engine.ResetTables();
  ClipVertex* open = nullptr;
  ClipVertex* chain = engine.ParsePathData(text.c_str(), text.size(), nullptr, &open, false);
  ASSERT_NE(chain, nullptr);
  const std::string already = "M 1 2 ";
  std::string whole = already;
  engine.WriteContours(whole, chain, true);
  std::string oneByOne = already;
  size_t contours = 0, curves = 0;
  for (ClipVertex* c = chain; c != nullptr; c = c->nextContour, ++contours) {
    ClipVertex* const next = c->nextContour;
    c->nextContour = nullptr;
    std::string alone;
    engine.WriteContours(alone, c, true);
    c->nextContour = next;
    if (alone.find(" C ") != std::string::npos) ++curves;
    oneByOne += alone;
  }
  EXPECT_EQ(contours, 400u);
  EXPECT_GT(curves, 50u);
  EXPECT_GT(whole.size(), 20000u);
  EXPECT_EQ(whole, oneByOne);
  engine.FreePath(chain);
  engine.FreePath(open);
}

// A run of one cubic's vertices is restored as the piece of that cubic between its
// first and its last vertex. The piece goes on from an end of the cubic just written
// when the run heads away from it; an edge that leads into the run from anywhere else is
// straight (a closing chord the cubic crosses, turned round by the loop split off there;
// an edge from off the cubic at a crossing) and is written as a line to the run's first
// vertex. The cubic is (0, 0) (0, 8) (8, 8) (8, 0), whose point at t is (8t^2 (3 - 2t),
// 24t (1 - t)); the chains are closed by their last point.
TEST(WriteContours, RestoresEachRunFromWhereItLeavesTheEdgeBeforeIt) {
  struct ChainPoint {
    double x, y;
    int32_t curve;  // 1: on the cubic at t; -1: straight
    double t;
  };
  auto on = [](double t) { return ChainPoint{8 * t * t * (3 - 2 * t), 24 * t * (1 - t), 1, t}; };
  const ChainPoint start{0, 0, -1, 0}, end{8, 0, -1, 0}, above{4, 10, -1, 0};
  const struct {
    const char* name;
    std::vector<ChainPoint> chain;
    const char* text;
  } cases[] = {
      {"the cubic whole, then its chord",
       {start, on(0.125), on(0.25), on(0.375), on(0.5), on(0.625), on(0.75), on(0.875), end, start},
       " M 0 0 C 0 7 6.125 7.875 7.65625 2.625  L 8 0 L 0 0 Z "},
      {"from the start along the chord to the middle, then back along the cubic",
       {start, on(0.5), on(0.375), on(0.25), on(0.125), start},
       " M 0 0 L 4 6 C 2.5 6 1 4.875 0.34375 2.625  L 0 0 Z "},
      {"from the end along the chord to the middle, then back along the cubic",
       {end, on(0.5), on(0.625), on(0.75), on(0.875), end},
       " M 8 0 L 4 6 C 5.5 6 7 4.875 7.65625 2.625  L 8 0 Z "},
      {"from the start onwards along the cubic",
       {start, on(0.125), on(0.25), on(0.375), on(0.5), start},
       " M 0 0 C 0 4 2 6 4 6  L 0 0 Z "},
      {"from off the cubic to its middle, then along it",
       {above, on(0.5), on(0.625), on(0.75), above},
       " M 4 10 L 4 6 C 5 6 6 5.5 6.75 4.5  L 4 10 Z "},
      {"from off the cubic to a run of two",
       {above, on(0.5), on(0.625), above},
       " M 4 10 L 4 6 L 5.46875 5.625 L 4 10 Z "},
  };
  for (const auto& c : cases) {
    PathEngineForTests engine;
    engine.ResetTables();
    engine.mCurves.push_back({0, 0, 0, 8, 8, 8, 8, 0});
    ClipVertex* first = nullptr;
    ClipVertex* last = nullptr;
    for (const ChainPoint& p : c.chain) {
      last =
          engine.NewVertex(nullptr, last, nullptr, nullptr, VertexLabel::kPlain, p.x, p.y, 0, p.t, VertexSide::kInside,
                           0, p.curve, last != nullptr ? static_cast<int32_t>(last->contourNumber) : 0);
      if (first == nullptr) first = last;
    }
    std::string out;
    engine.WriteContours(out, first, true);
    EXPECT_EQ(out, c.text) << c.name;
    engine.FreePath(first);
  }
}

}  // namespace
