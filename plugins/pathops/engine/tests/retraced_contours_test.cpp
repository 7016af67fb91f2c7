// Contours that run over their own edges again: a square traced twice, forwards or
// backwards, three times, a spike out and back, a triangle traced twice from another
// vertex. An operand's region is its even-odd region, so passes over one edge cancel in
// pairs: a square traced twice the same way covers its inside twice and bounds nothing.
// Each shape is taken alone, as one of two operands and as one of three welded inputs,
// at everyday size, tiny and far from the origin; the results must have the reference
// area, no crossing contours and no coordinate that no input or crossing accounts for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "PathBooleanEngine.h"
#include "PathTextGeometry.h"

namespace {

using engine_test::FlattenPathText;
using engine_test::Polyline;
using engine_test::TransformPathText;

using engine_test::Combine;

std::string Weld(const std::vector<std::string>& texts) {
  std::string out;
  PathBooleanEngine().WeldPaths(out, texts);
  return out;
}

// Non-zero numbers of the text far below the extent of its contours: a shared place
// nudged apart and written out (the origin moved to 1e-311, a zero become 4e-10).
std::string NumbersBelowScale(const std::string& text, double extent) {
  std::istringstream in(text);
  std::string token, found;
  while (in >> token) {
    if (std::isalpha(static_cast<unsigned char>(token[0]))) continue;
    const double value = std::strtod(token.c_str(), nullptr);  // denormals too
    if (value != 0 && std::fabs(value) < 1e-6 * extent) found += token + " ";
  }
  return found;
}

struct RetracedShape {
  const char* name;
  std::string text;
};

const RetracedShape kShapes[] = {
    {"square traced twice", "M 0 0 L 40 0 L 40 40 L 0 40 L 0 0 L 40 0 L 40 40 L 0 40 Z"},
    {"square traced there and back", "M 0 0 L 40 0 L 40 40 L 0 40 L 0 0 L 0 40 L 40 40 L 40 0 Z"},
    {"square traced three times",
     "M 0 0 L 40 0 L 40 40 L 0 40 L 0 0 L 40 0 L 40 40 L 0 40 L 0 0 L 40 0 L 40 40 L 0 40 Z"},
    {"square with a spike out and back", "M 0 0 L 40 0 L 40 40 L 60 60 L 40 40 L 0 40 Z"},
    {"triangle traced twice from another vertex", "M 40 0 L 20 30 L 0 0 L 40 0 L 20 30 L 0 0 Z"},
    {"square traced twice, the second time with a vertex mid-edge",
     "M 0 0 L 40 0 L 40 40 L 0 40 L 0 0 L 20 0 L 40 0 L 40 40 L 0 40 Z"},
    {"square whose bottom edge is run over back and forth", "M 0 0 L 40 0 L 10 0 L 30 0 L 40 0 L 40 40 L 0 40 Z"},
};

struct Placement {
  const char* name;
  double scale, dx, dy;
};

// Path text is read to about single precision at the tiny size (0.4 comes back as
// 0.400000006); the faults looked for are whole squares gained or lost.
constexpr double kAreaBound = 1e-7;

const Placement kPlacements[] = {{"at the origin", 1, 0, 0}, {"tiny", 1e-2, 0, 0}, {"far out", 1, 1e6, 1e6}};

TEST(RetracedContours, PassesOverOneEdgeCancelInPairs) {
  // Alone, exactly: an even number of passes leaves nothing, an odd number the square
  // as a single pass gives it.
  const std::string square = "M 0 0 L 40 0 L 40 40 L 0 40 Z";
  EXPECT_EQ(Combine(kShapes[0].text, "", 0), "");
  EXPECT_EQ(Combine(kShapes[1].text, "", 0), "");
  EXPECT_EQ(Combine(kShapes[2].text, "", 0), Combine(square, "", 0));
  EXPECT_EQ(Combine(kShapes[3].text, "", 0), Combine(square, "", 0));
  EXPECT_EQ(Combine(kShapes[4].text, "", 0), "");
  // Beside another operand, exactly: the square traced twice once gave the origin as
  // 1e-311 and its zeros as 4e-10.
  const std::string far = "M 100 0 L 110 0 L 110 10 L 100 10 Z";
  EXPECT_EQ(Combine(kShapes[0].text, far, 0), Combine("", far, 0));
  EXPECT_EQ(Combine(kShapes[0].text, far, 1), "");
  EXPECT_EQ(Combine(kShapes[2].text, far, 2), Combine(square, far, 2));
}

TEST(RetracedContours, RegionsAreTheEvenOddRegionsAtAnySizeAndPlace) {
  const std::string far = "M 100 0 L 110 0 L 110 10 L 100 10 Z";
  const std::string across = "M 20 -10 L 50 -10 L 50 20 L 20 20 Z";  // over a corner
  const std::string farther = "M 0 100 L 10 100 L 10 110 L 0 110 Z";
  for (const Placement& at : kPlacements) {
    auto place = [&](const std::string& text) { return TransformPathText(text, at.scale, 0, at.dx, at.dy); };
    const double extent = 110 * at.scale;
    for (const RetracedShape& shape : kShapes) {
      const std::string a = place(shape.text);
      const auto flatA = FlattenPathText(a);
      for (const std::string& other : {std::string(), place(far), place(across)}) {
        const auto flatB = FlattenPathText(other);
        for (int operation = 0; operation < 3; ++operation) {
          const std::string out = Combine(a, other, operation);
          const auto result = FlattenPathText(out);
          const std::string where = std::string(shape.name) + " " + at.name + " with \"" + other + "\" operation " +
                                    std::to_string(operation) + "\n" + out;
          EXPECT_NEAR(engine_test::RegionArea(result), engine_test::ReferenceArea(flatA, flatB, operation),
                      kAreaBound * extent * extent)
              << where;
          std::string crossing;
          EXPECT_FALSE(engine_test::ContoursCross(result, crossing)) << where << "\n" << crossing;
          EXPECT_EQ(NumbersBelowScale(out, extent), "") << where;
        }
      }
      const std::vector<std::string> inputs = {a, place(across), place(farther)};
      const std::string welded = Weld(inputs);
      std::vector<std::vector<Polyline>> shapes;
      for (const std::string& text : inputs) shapes.push_back(FlattenPathText(text));
      const std::string where = std::string(shape.name) + " " + at.name + " welded with two squares\n" + welded;
      EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(welded)), engine_test::EvenOddUnionArea(shapes),
                  kAreaBound * extent * extent)
          << where;
      EXPECT_EQ(NumbersBelowScale(welded, extent), "") << where;
    }
  }
}

}  // namespace
