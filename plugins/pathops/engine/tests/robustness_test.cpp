// The engine where it used to fail: self-crossing operands, results whose holes ran like
// their outer contours, near misses that led the tracer astray, and the exact
// predicates under sizes and placements far from everyday ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ExactPredicates.h"
#include "PathBooleanEngine.h"
#include "PathStringEntries.h"
#include "PathTextGeometry.h"
#include "SegmentGeometry.h"

namespace {

using engine_test::FlattenPathText;

using engine_test::Combine;

double FlatArea(const std::string& text) { return engine_test::RegionArea(FlattenPathText(text)); }

// The star polygon {n/step} of radius r about (r, r): every vertex joined to the one
// `step` places on, so that each edge crosses many others.
std::string StarPolygon(int n, int step, double r) {
  std::string text;
  char number[64];
  for (int k = 0; k < n; ++k) {
    const double angle = 2 * M_PI * ((k * step) % n) / n;
    std::snprintf(number, sizeof number, "%s%.17g %.17g", k == 0 ? "M " : " L ", r + r * std::cos(angle),
                  r + r * std::sin(angle));
    text += number;
  }
  return text + " Z";
}

size_t ContourCount(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == 'M';
  return n;
}

TEST(ExactPredicates, OrientationSignsAreExact) {
  // Points on one line far from the origin, where the plain formula rounds to nonsense.
  EXPECT_EQ(Orient2D(1e7, 1e7, 1e7 + 3, 1e7 + 1, 1e7 + 6, 1e7 + 2), 0);
  EXPECT_EQ(Orient2D(0, 0, 1, 0, 0.5, 1e-300), 1);
  EXPECT_EQ(Orient2D(0, 0, 1, 0, 0.5, -1e-300), -1);
  // A point one unit in the last place off a long line.
  const double y = std::nextafter(5e6, 1e7);
  EXPECT_EQ(Orient2D(0, 0, 1e7, 1e7, 5e6, y), 1);
  EXPECT_EQ(Orient2D(0, 0, 1e7, 1e7, y, 5e6), -1);
}

TEST(ExactPredicates, SegmentsMeetWhereTheirEndsTouchAtAnyPlacement) {
  for (const double offset : {0.0, 1e7, -3.3e6}) {
    ClipVertex a1, a2, b1, b2;
    a1.x = offset, a1.y = offset;
    a2.x = offset + 3, a2.y = offset + 1;
    b1.x = offset + 1.5, b1.y = offset + 0.5;  // the middle of a, exactly
    b2.x = offset + 1.5, b2.y = offset + 7;
    IntersectionPair pair;
    IntersectSegments(a1, a2, b1, b2, pair);
    ASSERT_EQ(pair.count, 1) << offset;
    EXPECT_EQ(pair.points[0].x, b1.x) << offset;
    EXPECT_EQ(pair.points[0].y, b1.y) << offset;
    EXPECT_EQ(pair.alphaOnSecond[0], 0) << offset;
    // Nudged off by one unit in the last place, they miss.
    b1.y = std::nextafter(b1.y, offset + 2);
    IntersectSegments(a1, a2, b1, b2, pair);
    EXPECT_EQ(pair.count, 0) << offset;
  }
}

// Two edges crossing at a shallow angle, the crossing near an end of one: the ratio that
// places the crossing along the other is ill-conditioned, and a point put past that end
// reads as a crossing on the wrong side of it. Each pair is tried either way along each
// edge and in both orders.
TEST(ExactPredicates, CrossingOfNearlyParallelSegmentsLiesOnBoth) {
  struct Edge {
    ClipVertex from, to;
  };
  const auto edge = [](double x1, double y1, double x2, double y2) {
    Edge e;
    e.from.x = x1, e.from.y = y1, e.to.x = x2, e.to.y = y2;
    return e;
  };
  // As found in a weld of three: an edge of 79,000 units and one of 7,000 leaning off it
  // by 2e-7, crossing 0.08 from its end.
  std::vector<std::pair<Edge, Edge>> cases{
      {edge(21288.243170323716, 0, 940.8164012312482, 76555.04923797087),
       edge(18792.884433990897, 9388.524312889316, 17005.36331716225, 16113.88416704721)}};
  // Edges of every direction, each with a second starting on it, moved off by `units` in
  // the last place, and ending a tenth of it along, off it by `lean` of the size.
  std::mt19937_64 bits(7);
  const auto unit = [&bits] { return static_cast<double>(bits() >> 11) * 0x1.0p-53; };
  for (const double size : {137.0, 1234.0, 12345.0, 271828.0, 1e7})
    for (const double lean : {1e-7, 1e-9, 1e-11})
      for (const int units : {1, 30, 1000})
        for (int draw = 0; draw < 10; ++draw) {
          const Edge a = edge(size * unit(), size * unit(), size * unit(), size * unit());
          const double dx = a.to.x - a.from.x, dy = a.to.y - a.from.y, along = 0.8 * unit();
          double startX = a.from.x + along * dx;
          for (int k = 0; k < units; ++k) startX = std::nextafter(startX, -size);
          cases.push_back({a, edge(startX, a.from.y + along * dy, a.from.x + (along + 0.1) * dx + lean * size,
                                   a.from.y + (along + 0.1) * dy)});
        }
  // Whether the ends of `e` lie strictly on either side of the line of `line`.
  const auto straddles = [](const Edge& line, const Edge& e) {
    return Orient2D(line.from.x, line.from.y, line.to.x, line.to.y, e.from.x, e.from.y) *
               Orient2D(line.from.x, line.from.y, line.to.x, line.to.y, e.to.x, e.to.y) <
           0;
  };
  const auto reversed = [](const Edge& e) { return Edge{e.to, e.from}; };
  for (size_t k = 0; k < cases.size(); ++k)
    for (const int way : {0, 1, 2, 3, 4, 5, 6, 7}) {
      const auto& [first, second] = cases[k];
      Edge a = way & 1 ? reversed(first) : first, b = way & 2 ? reversed(second) : second;
      if (way & 4) std::swap(a, b);
      IntersectionPair pair;
      IntersectSegments(a.from, a.to, b.from, b.to, pair);
      const std::string heading = "pair " + std::to_string(k) + ", way " + std::to_string(way);
      // (A start rounded onto the line, or not moved across it, makes no crossing to place.)
      if (!straddles(a, b) || !straddles(b, a)) continue;
      ASSERT_EQ(pair.count, 1) << heading;
      const double x = pair.points[0].x, y = pair.points[0].y;
      for (const Edge& e : {a, b}) {
        EXPECT_GE(x, std::min(e.from.x, e.to.x)) << heading;
        EXPECT_LE(x, std::max(e.from.x, e.to.x)) << heading;
        EXPECT_GE(y, std::min(e.from.y, e.to.y)) << heading;
        EXPECT_LE(y, std::max(e.from.y, e.to.y)) << heading;
      }
    }
}

TEST(SelfCrossingOperands, RegionsAreTheEvenOddRegions) {
  const std::string bowtie = "M 0 0 L 10 10 L 10 0 L 0 10 Z";
  const std::string square = "M 4 4 L 6 4 L 6 6 L 4 6 Z";
  const std::string star = "M 50 0 L 79 91 L 2 35 L 98 35 L 21 91 Z";  // its middle is covered twice
  const std::string middle = "M 45 45 L 55 45 L 55 55 L 45 55 Z";
  const std::string figureEight = "M 0 0 L 20 20 L 20 0 L 0 20 Z";
  const std::string coil = "M 0 0 L 40 0 L 40 10 L 10 10 L 10 -10 L 30 -10 L 30 20 L 20 20 L 20 -5 L 0 -5 Z";
  const struct {
    const char* name;
    std::string a, b;
  } cases[] = {
      {"bowtie and a square in its waist", bowtie, square},
      {"star and a square in its middle", star, middle},
      {"star and a square over a point", star, "M 40 -5 L 60 -5 L 60 15 L 40 15 Z"},
      {"figure eight and a square", figureEight, "M 15 5 L 25 5 L 25 15 L 15 15 Z"},
      {"coil crossing itself four times", coil, "M 5 -8 L 35 -8 L 35 15 L 5 15 Z"},
      {"two self-crossing operands", bowtie, "M 0 5 L 10 5 L 0 6 L 10 6 Z"},
  };
  for (const auto& c : cases) {
    const auto a = FlattenPathText(c.a), b = FlattenPathText(c.b);
    for (int operation = 0; operation < 3; ++operation) {
      const std::string out = Combine(c.a, c.b, operation);
      const auto result = FlattenPathText(out);
      EXPECT_NEAR(engine_test::RegionArea(result), engine_test::ReferenceArea(a, b, operation), 1e-6)
          << c.name << " operation " << operation << "\n"
          << out;
      std::string where;
      EXPECT_FALSE(engine_test::ContoursCross(result, where)) << c.name << " operation " << operation << ": " << where;
      EXPECT_TRUE(engine_test::OrientedByNesting(result, where))
          << c.name << " operation " << operation << ": " << where;
    }
  }
  // A bowtie alone (no net area) is kept as its two triangles.
  EXPECT_NEAR(FlatArea(Combine(bowtie, "", 0)), 50, 1e-9);
  EXPECT_EQ(ContourCount(Combine(bowtie, "", 0)), 2u);
}

TEST(SelfCrossingOperands, DenseStarIsItsEvenOddRegion) {
  // 1,769 crossings, 58 on every edge: the contacts are dealt to their edges before they
  // are put in order along them. The result's thousands of small contours are written
  // to ten digits, which the area's tolerance allows for.
  const std::string star = StarPolygon(61, 30, 50);
  const std::string square = "M 40 40 L 70 40 L 70 70 L 40 70 Z";
  const auto a = FlattenPathText(star), b = FlattenPathText(square);
  for (int operation = 0; operation < 3; ++operation) {
    const std::string out = Combine(star, square, operation);
    const auto result = FlattenPathText(out);
    EXPECT_NEAR(engine_test::RegionArea(result), engine_test::ReferenceArea(a, b, operation), 1e-4)
        << "operation " << operation;
    std::string where;
    EXPECT_FALSE(engine_test::ContoursCross(result, where)) << "operation " << operation << ": " << where;
  }
}

TEST(ResultOrientation, HolesRunAgainstTheirOuterContours) {
  const std::string ring =
      "M 0 0 L 30 0 L 30 30 L 0 30 Z M 10 10 L 20 10 L 20 20 L 10 20 Z";  // hole given like the outer
  const struct {
    const char* name;
    std::string a, b;
    int operation;
    size_t contours;
  } cases[] = {
      {"ring welded with a bar across its hole", ring, "M -5 13 L 35 13 L 35 17 L -5 17 Z", 0, 3},
      {"ring welded with a tab on its outside only", ring, "M 25 -5 L 35 -5 L 35 5 L 25 5 Z", 0, 2},
      {"island inside the hole of a ring, welded with a tab", ring + " M 13 13 L 17 13 L 17 17 L 13 17 Z",
       "M 25 -5 L 35 -5 L 35 5 L 25 5 Z", 0, 3},
      {"square minus a square inside it", "M 0 0 L 30 0 L 30 30 L 0 30 Z", "M 10 10 L 20 10 L 20 20 L 10 20 Z", 2, 2},
      {"ring minus a bar across it", ring, "M -5 13 L 35 13 L 35 17 L -5 17 Z", 2, 2},
  };
  for (const auto& c : cases) {
    const std::string out = Combine(c.a, c.b, c.operation);
    EXPECT_EQ(ContourCount(out), c.contours) << c.name << "\n" << out;
    std::string where;
    EXPECT_TRUE(engine_test::OrientedByNesting(FlattenPathText(out), where)) << c.name << ": " << where << "\n" << out;
    EXPECT_NEAR(FlatArea(out), engine_test::ReferenceArea(FlattenPathText(c.a), FlattenPathText(c.b), c.operation),
                1e-9)
        << c.name;
  }
}

TEST(NearMisses, SnapsThatMisleadTheTracerFallBackToTheExactOperation) {
  // A tooth of B whose tip passes 0.44 from an edge of A, and a vertex 0.51 from it:
  // snapped, the tracer joined wrong stretches and the result crossed itself.
  const std::string a = "M 87.8 58.2 L 38.5 86.7 L 34.9 85.9 L 53.7 34.5 L 93.5 26.4 Z";
  const std::string b =
      "M 98.6 44.8 L 82.1 42.8 L 85.4 59 L 2.8 74.1 L 17.6 99 L 71.2 77.2 L 56.2 68.2 L 70.1 24.2 L 46.1 27.2 L 57.9 "
      "76 Z";
  // A snap may move the outline by up to the tolerance along the snapped stretch.
  const double strip = 0.6 * (engine_test::Perimeter(FlattenPathText(a)) + engine_test::Perimeter(FlattenPathText(b)));
  for (int operation = 0; operation < 3; ++operation) {
    const std::string out = Combine(a, b, operation);
    const auto result = FlattenPathText(out);
    EXPECT_NEAR(engine_test::RegionArea(result),
                engine_test::ReferenceArea(FlattenPathText(a), FlattenPathText(b), operation), strip)
        << operation << "\n"
        << out;
    std::string where;
    EXPECT_FALSE(engine_test::ContoursCross(result, where)) << operation << ": " << where;
  }
}

// A circle of radius r about the origin in four cubics whose ends are computed, as a
// drawing program computes them: the last end misses the start by the rounding of
// sin(2 pi) (2.4e-15 at r = 10), and the subpath is closed by Z over that gap.
std::string ComputedCircle(double r) {
  const double k = 0.5522847498307936 * r;
  std::string text;
  char number[160];
  std::snprintf(number, sizeof number, "M %.17g %.17g", r, 0.0);
  text += number;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double a0 = quarter * M_PI / 2, a1 = (quarter + 1) * M_PI / 2;
    const double x0 = r * std::cos(a0), y0 = r * std::sin(a0), x1 = r * std::cos(a1), y1 = r * std::sin(a1);
    std::snprintf(number, sizeof number, " C %.17g %.17g %.17g %.17g %.17g %.17g", x0 - k * std::sin(a0),
                  y0 + k * std::cos(a0), x1 + k * std::sin(a1), y1 - k * std::cos(a1), x1, y1);
    text += number;
  }
  return text + " Z";
}

TEST(IdenticalCurvedOperands, KeepTheirRegionUnderEveryOperation) {
  // Operands whose snapped operation fails its check and whose exact one meets
  // near-coincident edges on every curve piece: the answer is right or refused, never
  // an empty text for a region that is there.
  struct Case {
    const char* name;
    std::string a, b;
  };
  const std::string lens = "M 0 0 C 10 0 10 10 0 10 L 1e-6 0 Z";
  const Case cases[] = {
      {"lens with a sliver edge", lens, lens},
      {"circle closed over a rounding gap", ComputedCircle(10), ComputedCircle(10)},
      {"circle whose last end lies 2.4e-15 above its start",
       "M 10 0 C 10 5.522847498307936 5.522847498307936 10 0 10 C -5.522847498307936 10 -10 5.522847498307936 -10 0 "
       "C -10 -5.522847498307936 -5.522847498307936 -10 0 -10 C 5.522847498307936 -10 10 -5.522847498307936 10 2.4e-15 "
       "Z",
       ComputedCircle(10)},
      {"lens and its copy 1e-9 higher", lens, "M 0 1e-9 C 10 1e-9 10 10.000000001 0 10.000000001 L 1e-6 1e-9 Z"},
      {"circle far from the origin", engine_test::TransformPathText(ComputedCircle(10), 1, 0, 1e6, 1e6),
       engine_test::TransformPathText(ComputedCircle(10), 1, 0, 1e6, 1e6)},
  };
  for (const Case& c : cases) {
    const auto a = FlattenPathText(c.a), b = FlattenPathText(c.b);
    // The engine flattens its cubics to within 0.06 units, the reference to 64 pieces
    // a cubic: the areas may differ by a strip that wide along the outline.
    const double flattening = 0.06 * engine_test::Perimeter(a) + 1e-6;
    for (int operation = 0; operation < 3; ++operation) {
      const double want = engine_test::ReferenceArea(a, b, operation);
      std::string out;
      try {
        out = Combine(c.a, c.b, operation);
      } catch (const PathEngineLimitError& refused) {
        EXPECT_STREQ(refused.what(), "path operation has no sound result within the engine's precision");
        continue;
      }
      EXPECT_NEAR(FlatArea(out), want, flattening) << c.name << " " << operation << "\n" << out;
      if (want > 1) {
        EXPECT_FALSE(out.empty()) << c.name << " " << operation;
      }
    }
    std::string welded;
    try {
      PathBooleanEngine().WeldPaths(welded, {c.a, c.b});
    } catch (const PathEngineLimitError&) {
      continue;
    }
    EXPECT_NEAR(FlatArea(welded), engine_test::ReferenceArea(a, b, 0), flattening) << c.name << "\n" << welded;
  }
}

TEST(OffsetOfSelfCrossingContours, ShrinkingAUSplitsItIntoTwoProngs) {
  // The base of the U (20 high) vanishes at -15 from both sides: two prongs remain.
  char* text = OffsetPathString("M 0 0 L 120 0 L 120 100 L 80 100 L 80 20 L 40 20 L 40 100 L 0 100 Z", 0, -15, 0, 0);
  const std::string out = text;
  FreePathString(text);
  EXPECT_EQ(ContourCount(out), 2u) << out;
  EXPECT_NEAR(FlatArea(out), 2 * 10 * 70, 1e-6) << out;
  std::string where;
  EXPECT_FALSE(engine_test::ContoursCross(FlattenPathText(out), where)) << where;
}

}  // namespace
