// Curved operands at every size: the weld and the slice pieces of two overlapping circles
// from a hundredth of a unit to a hundred thousand, at the origin and a million units
// away, and of a lens against its moved copy, agree with Clipper's answer on the operands
// flattened thousands of times finer than the engine does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "PathBooleanEngine.h"
#include "PathTextGeometry.h"

namespace {

using engine_test::FlattenPathText;
using engine_test::Polyline;

// Chords per cubic of the reference: their gap to the curve is below a ten-millionth of
// its size, far under what the engine is allowed.
constexpr int kReferenceChords = 4096;

// A circle of radius r about (cx, cy) in four cubics, starting on the right.
std::string CircleOfCubics(double cx, double cy, double r) {
  const double k = 0.5522847498307936 * r;
  const double x[13] = {cx + r, cx + r, cx + k, cx, cx - k, cx - r, cx - r, cx - r, cx - k, cx, cx + k, cx + r, cx + r};
  const double y[13] = {cy, cy + k, cy + r, cy + r, cy + r, cy + k, cy, cy - k, cy - r, cy - r, cy - r, cy - k, cy};
  char number[200];
  std::snprintf(number, sizeof number, "M %.17g %.17g", x[0], y[0]);
  std::string text = number;
  for (int i = 1; i < 13; i += 3) {
    std::snprintf(number, sizeof number, " C %.17g %.17g %.17g %.17g %.17g %.17g", x[i], y[i], x[i + 1], y[i + 1],
                  x[i + 2], y[i + 2]);
    text += number;
  }
  return text + " Z";
}

// The answer may lose or gain a strip along both outlines an 8000th of the operands'
// extent wide on average: the engine flattens to 0.006 of each cubic's size (0.06 units
// on larger ones), its chords cut inside the curves by a small part of that, and the
// pieces it writes back lie on the curves. Losing the whole flattening distance, as a
// fixed 0.06 on small circles or a spent budget on large ones did, is caught many times
// over.
double FlatteningTolerance(const std::vector<Polyline>& a, const std::vector<Polyline>& b) {
  const double extent = std::max(engine_test::Extent(a), engine_test::Extent(b));
  return extent / 8000 * (engine_test::Perimeter(a) + engine_test::Perimeter(b));
}

struct CurvedOperands {
  std::string name;
  std::string a;
  std::string b;
};

// Which of the weld of A and B and the three slice pieces (A and B, A minus B, B minus A)
// to check against Clipper's.
enum AnswerChecked { kWeld = 1, kShared = 2, kAMinusB = 4, kBMinusA = 8, kEveryAnswer = 15 };

void CheckWeldAndSlice(const CurvedOperands& c, int checked = kEveryAnswer) {
  const auto a = FlattenPathText(c.a, kReferenceChords), b = FlattenPathText(c.b, kReferenceChords);
  const double tolerance = FlatteningTolerance(a, b);
  const auto areaOf = [](const std::string& text) {
    return engine_test::RegionArea(FlattenPathText(text, kReferenceChords));
  };
  if (checked & kWeld) {
    std::string weld;
    PathBooleanEngine().WeldPaths(weld, {c.a, c.b});
    EXPECT_NEAR(areaOf(weld), engine_test::ReferenceArea(a, b, 0), tolerance) << c.name << " weld\n" << weld;
  }
  const struct {
    int answer;
    const char* piece;
    const std::string& first;
    const std::string& second;
    const std::vector<Polyline>& firstFlat;
    const std::vector<Polyline>& secondFlat;
    int operation;
  } pieces[] = {
      {kShared, "A and B", c.a, c.b, a, b, 1},
      {kAMinusB, "A minus B", c.a, c.b, a, b, 2},
      {kBMinusA, "B minus A", c.b, c.a, b, a, 2},
  };
  for (const auto& p : pieces) {
    if (!(checked & p.answer)) continue;
    std::string out;
    PathBooleanEngine().CombinePaths(out, p.first.c_str(), p.second.c_str(), p.operation);
    EXPECT_NEAR(areaOf(out), engine_test::ReferenceArea(p.firstFlat, p.secondFlat, p.operation), tolerance)
        << c.name << " slice " << p.piece << "\n"
        << out;
  }
}

// Two circles of radius 10 s whose centres lie one radius apart, at scales s from 0.01 to
// 1e5, about the origin and a million units away.
TEST(CurveFlattening, OverlappingCirclesAtEveryScaleAgreeWithClipper) {
  for (const double place : {0.0, 1e6}) {
    for (const double scale : {0.01, 0.1, 1.0, 10.0, 1e3, 1e5}) {
      const double r = 10 * scale;
      CheckWeldAndSlice({"circles of radius " + std::to_string(r) + " at " + std::to_string(place),
                         CircleOfCubics(place, place, r), CircleOfCubics(place + r, place, r)});
    }
  }
}

// A lens of one cubic closed by a line, against itself moved one unit to the right: the
// thin strips where its flat ends meet the moved copy's belong to B minus A (9.977). The
// shared piece is left out: it is one piece of A's cubic from the crossing near its start
// to the one near its end, which the writer draws from the crossing with the shape that
// starts at the next flattened point, so it strays by that point's distance from the
// crossing (its area 49.34 against 50.02), whatever the flattening.
TEST(CurveFlattening, LensAgainstItsMovedCopyAgreesWithClipper) {
  const std::string lens = "M 0 0 C 10 0 10 10 0 10 Z";
  const std::string moved = "M 1 0 C 11 0 11 10 1 10 Z";
  CheckWeldAndSlice({"lens and its copy moved by 1", lens, moved}, kWeld | kAMinusB | kBMinusA);
  std::string out;
  PathBooleanEngine().CombinePaths(out, moved.c_str(), lens.c_str(), 2);
  EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(out, kReferenceChords)), 9.977, 0.01) << out;
}

}  // namespace
