// Operands that cross themselves, along their curves above all: a cubic closed by a chord
// that it crosses, two cubics crossing as a figure eight, a cubic that loops through its
// own path, star polygons and tangles. Each drawing is answered at sizes from a hundredth
// of a unit to ten million, where it was given, ten million away and with its corner at
// the origin as the handlers place a group, under union, intersection, difference and
// the weld of two and of three; every answer is compared with Clipper's even-odd answer
// on the operands flattened far more finely than the engine flattens them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "PathBooleanEngine.h"
#include "PathTextGeometry.h"

namespace {

using engine_test::FlattenPathText;
using engine_test::Polyline;
using engine_test::ShapeMaker;

// Chords per cubic of the reference: their own error is a millionth of the extent.
constexpr int kFineChordsPerCubic = 1024;

// Where a drawing is put: scaled about the origin, then moved.
struct DrawingPlacement {
  double scale, dx, dy;
};

std::vector<DrawingPlacement> DrawingPlacements() {
  std::vector<DrawingPlacement> placements;
  for (const double scale : {0.01, 1.0, 166.667, 1000.0, 1e5, 1e7}) {
    placements.push_back({scale, 0, 0});
    placements.push_back({scale, 1e7, -7e6});
  }
  // Where the weld handler put the first of the named drawings (its group's corner at the
  // origin), and a placement a thousand units up.
  placements.push_back({166.667, 0, -147.88313480961318});
  placements.push_back({166.667, 0, -1001});
  return placements;
}

// How far an answer may stray from the reference, as a strip along the operands'
// outlines: curves are flattened by the engine to within 0.06 units (or 0.6 % of a curve
// smaller than ten units) and restored as pieces of their cubics through the flattened
// crossings, and a quarter of that is allowed; every answer is written to a millionth
// of its extent, and the reference strays by as much. (Nothing for where a contour
// touches itself: the sliver its passes are parted by there is far below that at every
// placement, ten million units away too.)
double AllowedStrayArea(const std::vector<const std::vector<Polyline>*>& operands, bool curved) {
  double extent = 0, perimeter = 0, magnitude = 0;
  for (const auto* o : operands) {
    extent = std::max(extent, engine_test::Extent(*o));
    perimeter += engine_test::Perimeter(*o);
    for (const Polyline& line : *o)
      for (const engine_test::Point& p : line.points) magnitude = std::max({magnitude, std::fabs(p.x), std::fabs(p.y)});
  }
  const double flattening = curved ? std::min(0.06, 0.006 * extent) : 0;
  return (0.25 * flattening + 2e-6 * extent) * perimeter + 1e-12 * extent * extent;
}

bool DrawingHasCurves(const std::string& text) { return text.find('C') != std::string::npos; }

// The union, intersection and difference of a and b and the weld of the two, and the
// weld of both with a turned copy of a, for the drawing at every placement.
void ExpectEvenOddAnswersEverywhere(const std::string& name, const std::string& a, const std::string& b) {
  const bool curved = DrawingHasCurves(a) || DrawingHasCurves(b);
  for (const DrawingPlacement& at : DrawingPlacements()) {
    const std::string where = name + " at size " + std::to_string(at.scale) + " moved by (" + std::to_string(at.dx) +
                              ", " + std::to_string(at.dy) + ")";
    const std::string placedA = engine_test::TransformPathText(a, at.scale, 0, at.dx, at.dy);
    const std::string placedB = engine_test::TransformPathText(b, at.scale, 0, at.dx, at.dy);
    const std::string turnedA =
        engine_test::TransformPathText(a, at.scale, 0.3, at.dx + 1.5 * at.scale, at.dy + 0.7 * at.scale);
    const auto flatA = FlattenPathText(placedA, kFineChordsPerCubic),
               flatB = FlattenPathText(placedB, kFineChordsPerCubic);
    const auto flatTurned = FlattenPathText(turnedA, kFineChordsPerCubic);
    const double allowed = AllowedStrayArea({&flatA, &flatB}, curved);
    for (int operation = 0; operation < 3; ++operation) {
      std::string out;
      PathBooleanEngine().CombinePaths(out, placedA.c_str(), placedB.c_str(), operation);
      EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(out, kFineChordsPerCubic)),
                  engine_test::ReferenceArea(flatA, flatB, operation), allowed)
          << where << ", operation " << operation << "\nA: " << placedA << "\nB: " << placedB << "\nanswer: " << out;
    }
    std::string welded;
    PathBooleanEngine().WeldPaths(welded, {placedA, placedB});
    EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(welded, kFineChordsPerCubic)),
                engine_test::ReferenceArea(flatA, flatB, 0), allowed)
        << where << ", weld\nanswer: " << welded;
    std::string weldedThree;
    PathBooleanEngine().WeldPaths(weldedThree, {placedA, placedB, turnedA});
    EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(weldedThree, kFineChordsPerCubic)),
                engine_test::EvenOddUnionArea({flatA, flatB, flatTurned}),
                AllowedStrayArea({&flatA, &flatB, &flatTurned}, curved))
        << where << ", weld of three\nanswer: " << weldedThree;
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(CurvedSelfCrossings, NamedDrawingsAreTheirEvenOddRegionsWhereverPlaced) {
  // A cubic crossing its chord at (3, 3), welded with another that crosses its own chord
  // at the same point: the loops of both meet there.
  const std::string chordedAtThree = "M 0 3 C 1 6 5 0 6 3 Z";
  const std::string otherChordedAtThree = "M 0 5 C 3 6 3 0 6 1 Z";
  // A cubic that runs through itself, its ends a tenth apart: a large loop between the
  // two passes and a small one with the chord.
  const std::string looped =
      "M 0.7557532755 5.114456895 C 1.544148691 5.699434463 2.627805818 0.6439374662 "
      "0.6580056665 5.464352138 Z";
  // Two cubics between the same two points, crossing once; and a pair crossing three times.
  const std::string eight =
      "M 0.0796497707 4.1424020634 C 2.2614441017 6.3728676304 3.7327930837 0.9661239744 "
      "5.2042306187 3.6426928454 C 3.1527041427 6.0893906774 0.9245842837 1.4355540062 "
      "0.0796497707 4.1424020634 Z";
  const std::string eightThrice =
      "M 0.9110972334 2.028079302 C 1.201044139 4.251683089 4.876798728 0.37563607 "
      "5.383848719 2.498873594 C 4.593373355 5.136788302 1.69427048 0.6309918142 "
      "0.9110972334 2.028079302 Z";
  const std::string otherEight =
      "M 0.6692548368 2.8231852233 C 1.8017209031 5.1292233613 4.8373541001 0.6204886683 "
      "5.7812657511 3.3052541533 C 4.8851883841 5.2988398723 2.3934305471 0.4994530393 "
      "0.6692548368 2.8231852233 Z";
  const std::string tangle =
      "M 1.792222255 2.392464216 L 3.938467086 4.843732248 L 4.858875307 3.762565935 "
      "L 5.233055491 5.447549384 L 5.78788559 3.338383811 L 4.342112081 5.039515521 "
      "L 3.854851963 0.3029277404 Z";
  const std::string starSevenThree =
      "M 6 3 L 0.2971 4.3017 L 4.8705 0.6545 L 2.3324 5.9248 L 2.3324 0.0752 "
      "L 4.8705 5.3455 L 0.2971 1.6983 Z";
  const std::string blob = "M 5 3 C 5 4.1 4.1 5 3 5 C 1.9 5 1 4.1 1 3 C 1 1.9 1.9 1 3 1 C 4.1 1 5 1.9 5 3 Z";
  const struct {
    const char* name;
    std::string a, b;
  } drawings[] = {
      {"two cubics crossing their chords at one point", chordedAtThree, otherChordedAtThree},
      {"two cubics crossing their chords and each other", "M 0 1 C 4 6 5 1 6 2 Z", "M 1 5 C 2 6 1 0 6 4 Z"},
      {"a looping cubic and a figure eight", looped, eight},
      {"a looping cubic alone", looped, ""},
      {"a figure eight and a tangled polygon", eight, tangle},
      {"two figure eights, one crossing itself three times", eightThrice, otherEight},
      {"a star polygon {7/3} and a circle", starSevenThree, blob},
      {"a star polygon {7/3} and a cubic crossing its chord", starSevenThree, chordedAtThree},
  };
  for (const auto& d : drawings) ExpectEvenOddAnswersEverywhere(d.name, d.a, d.b);
}

// Random drawings of each kind, with fixed seeds.
// (The numbers are drawn one statement at a time: the order in which a call's arguments
// are worked out is the compiler's.)
std::string RandomPoint(ShapeMaker& m, double lo, double hi) {
  const double x = m.Uniform(lo, hi);
  const double y = m.Uniform(lo, hi);
  char text[64];
  std::snprintf(text, sizeof text, "%.10g %.10g", x, y);
  return text;
}

// A cubic with its control points anywhere in the square, closed by its chord: it
// crosses its chord, itself, or both.
std::string CubicWithChord(ShapeMaker& m) {
  std::string text = "M " + RandomPoint(m, 0, 6) + " C";
  for (int i = 0; i < 3; ++i) text += " " + RandomPoint(m, 0, 6);
  return text + " Z";
}

// Two cubics between the same two points, each bending one way and then the other.
std::string CubicFigureEight(ShapeMaker& m) {
  char text[512];
  const double ax = m.Uniform(0, 1), ay = m.Uniform(2, 4), bx = m.Uniform(5, 6), by = m.Uniform(2, 4);
  const double c[8] = {m.Uniform(1, 3), m.Uniform(4, 6), m.Uniform(3, 5), m.Uniform(0, 2),
                       m.Uniform(3, 5), m.Uniform(4, 6), m.Uniform(1, 3), m.Uniform(0, 2)};
  std::snprintf(text, sizeof text,
                "M %.10g %.10g C %.10g %.10g %.10g %.10g %.10g %.10g C %.10g %.10g %.10g %.10g %.10g %.10g Z", ax, ay,
                c[0], c[1], c[2], c[3], bx, by, c[4], c[5], c[6], c[7], ax, ay);
  return text;
}

// A cubic whose control points lie crossed over beyond its ends, so that it loops through
// itself, closed over a point below.
std::string CubicLoop(ShapeMaker& m) {
  char text[256];
  const double ax = m.Uniform(0, 1), ay = m.Uniform(0, 6), bx = m.Uniform(5, 6), by = m.Uniform(0, 6);
  const double c[6] = {m.Uniform(5, 7), m.Uniform(4, 7), m.Uniform(-1, 1),
                       m.Uniform(4, 7), m.Uniform(2, 4), m.Uniform(-1, 1)};
  std::snprintf(text, sizeof text, "M %.10g %.10g C %.10g %.10g %.10g %.10g %.10g %.10g L %.10g %.10g Z", ax, ay, c[0],
                c[1], c[2], c[3], bx, by, c[4], c[5]);
  return text;
}

// The star polygon {n/k}: n points on a circle, each joined to the one k places on.
std::string StarPolygram(ShapeMaker& m) {
  static const int kForms[][2] = {{5, 2}, {7, 2}, {7, 3}, {8, 3}, {9, 2}, {9, 4}, {11, 3}, {11, 5}};
  const auto& form = kForms[m.Integer(0, 7)];
  const double cx = m.Uniform(2, 4), cy = m.Uniform(2, 4), r = m.Uniform(2, 3), turn = m.Uniform(0, 6.283185307179586);
  std::string text;
  char point[64];
  for (int i = 0; i < form[0]; ++i) {
    const double angle = turn + 6.283185307179586 * i * form[1] / form[0];
    std::snprintf(point, sizeof point, "%s%.10g %.10g", i == 0 ? "M " : " L ", cx + r * std::cos(angle),
                  cy + r * std::sin(angle));
    text += point;
  }
  return text + " Z";
}

TEST(CurvedSelfCrossings, RandomDrawingsAreTheirEvenOddRegionsWhereverPlaced) {
  const std::function<std::string(ShapeMaker&)> kinds[] = {
      CubicWithChord, CubicFigureEight, CubicLoop, StarPolygram,
      [](ShapeMaker& m) { return m.TangledPolygon(0, 0, 6, m.Integer(4, 9)); }};
  const char* const kindNames[] = {"cubic with chord", "figure eight", "looping cubic", "star polygon", "tangle"};
  ShapeMaker maker(4711);
  for (int drawing = 0; drawing < 20; ++drawing) {
    const int kindA = maker.Integer(0, 4), kindB = maker.Integer(0, 4);
    const std::string a = kinds[kindA](maker);
    const std::string unmoved = kinds[kindB](maker);
    const double dx = maker.Uniform(-2, 2);
    const double dy = maker.Uniform(-2, 2);
    const std::string b = engine_test::TransformPathText(unmoved, 1, 0, dx, dy);
    ExpectEvenOddAnswersEverywhere(
        std::string("drawing ") + std::to_string(drawing) + " (" + kindNames[kindA] + ", " + kindNames[kindB] + ")", a,
        b);
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
