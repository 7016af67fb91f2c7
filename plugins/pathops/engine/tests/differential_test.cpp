// Differential tests against Clipper on the flattened operands: over fixed-seed corpora
// (at sizes from a hundredth of a unit to ten million, near the origin and ten million
// away, self-crossing operands among them) the area of every result agrees with
// Clipper's even-odd answer within the flattening and snapping tolerance, no result
// contour crosses another, and the contours run as their nesting says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "PathBooleanEngine.h"
#include "PathTextGeometry.h"

namespace {

using engine_test::FlattenPathText;
using engine_test::Polyline;
using engine_test::ShapeMaker;

// A strip along the operands' outlines as wide as 1.1 times 0.6 units (or 1.5 % of the
// smaller operand's extent below 40 units) and, for curves, a hundredth of the extent:
// the engine links near misses only within the rounding of the coordinates, far less,
// but measures curves on their subdivision (its chords stray up to a few hundredths of
// their length from the curve) and writes each contour to a millionth of its extent,
// which on self-crossing shapes far from the origin adds up to more than the snapping.
double AreaTolerance(const std::vector<Polyline>& a, const std::vector<Polyline>& b, bool curved) {
  const double snap = std::min(0.6, 0.015 * std::min(engine_test::Extent(a), engine_test::Extent(b)));
  const double extent = std::max(engine_test::Extent(a), engine_test::Extent(b));
  const double strip = 1.1 * snap + (curved ? 0.01 : 1e-6) * extent;
  return strip * (engine_test::Perimeter(a) + engine_test::Perimeter(b)) * 0.5 + 1e-9 * extent * extent;
}

bool HasCurves(const std::string& text) { return text.find('C') != std::string::npos; }

struct CorpusCase {
  std::string a;
  std::string b;
};

void CheckAgainstClipper(const CorpusCase& c, int operation, const std::string& name) {
  PathBooleanEngine engine;
  std::string out;
  engine.CombinePaths(out, c.a.c_str(), c.b.c_str(), operation);
  const auto a = FlattenPathText(c.a), b = FlattenPathText(c.b), result = FlattenPathText(out);
  const double expected = engine_test::ReferenceArea(a, b, operation);
  const double actual = engine_test::RegionArea(result);
  EXPECT_NEAR(actual, expected, AreaTolerance(a, b, HasCurves(c.a) || HasCurves(c.b)))
      << name << " operation " << operation << "\nA: " << c.a << "\nB: " << c.b << "\nresult: " << out;
  std::string where;
  EXPECT_FALSE(engine_test::ContoursCross(result, where))
      << name << " operation " << operation << ": " << where << "\nA: " << c.a << "\nB: " << c.b << "\nresult: " << out;
  const double strip =
      AreaTolerance(a, b, true) / std::max(engine_test::Perimeter(a) + engine_test::Perimeter(b), 1e-300);
  EXPECT_TRUE(engine_test::OrientedByNesting(result, where, strip))
      << name << " operation " << operation << ": " << where << "\nA: " << c.a << "\nB: " << c.b << "\nresult: " << out;
}

void RunCorpus(const std::string& name, uint32_t seed, int count, const std::function<CorpusCase(ShapeMaker&)>& make) {
  ShapeMaker maker(seed);
  for (int i = 0; i < count; ++i) {
    const CorpusCase c = make(maker);
    for (int operation = 0; operation < 3; ++operation)
      CheckAgainstClipper(c, operation, name + " #" + std::to_string(i));
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(DifferentialAgainstClipper, RandomPolygons) {
  RunCorpus("random polygons", 1001, 150, [](ShapeMaker& m) {
    return CorpusCase{m.StarPolygon(m.Uniform(0, 60), m.Uniform(0, 60), m.Uniform(20, 50), m.Integer(3, 14)),
                      m.StarPolygon(m.Uniform(0, 60), m.Uniform(0, 60), m.Uniform(20, 50), m.Integer(3, 14))};
  });
}

TEST(DifferentialAgainstClipper, CurvedBlobs) {
  RunCorpus("curved blobs", 2002, 80, [](ShapeMaker& m) {
    return CorpusCase{m.CurvedBlob(m.Uniform(0, 60), m.Uniform(0, 60), m.Uniform(20, 50), m.Integer(3, 8)),
                      m.CurvedBlob(m.Uniform(0, 60), m.Uniform(0, 60), m.Uniform(20, 50), m.Integer(3, 8))};
  });
}

TEST(DifferentialAgainstClipper, ShapesWithHoles) {
  RunCorpus("shapes with holes", 3003, 80, [](ShapeMaker& m) {
    return CorpusCase{m.ShapeWithHole(m.Uniform(0, 60), m.Uniform(0, 60), m.Uniform(30, 60)),
                      m.Integer(0, 1) == 0 ? m.ShapeWithHole(m.Uniform(0, 60), m.Uniform(0, 60), m.Uniform(30, 60))
                                           : m.CurvedBlob(m.Uniform(0, 60), m.Uniform(0, 60), m.Uniform(10, 40), 5)};
  });
}

TEST(DifferentialAgainstClipper, SharedEdges) {
  RunCorpus("shared edges", 4004, 150, [](ShapeMaker& m) {
    return CorpusCase{m.GridRectangle(6), m.GridRectangle(6)};
  });
}

TEST(DifferentialAgainstClipper, SharedVertices) {
  RunCorpus("shared vertices", 5005, 100, [](ShapeMaker& m) {
    const double x = m.Uniform(0, 50), y = m.Uniform(0, 50);
    return CorpusCase{m.SharedVertexTriangle(x, y, 40), m.SharedVertexTriangle(x, y, 40)};
  });
}

TEST(DifferentialAgainstClipper, SelfCrossingPolygons) {
  RunCorpus("self-crossing polygons", 7007, 120, [](ShapeMaker& m) {
    return CorpusCase{m.TangledPolygon(0, 0, 100, m.Integer(4, 12)), m.TangledPolygon(0, 0, 100, m.Integer(4, 12))};
  });
}

// Star polygons {n/k} with k near n/2: every edge crosses nearly every other, over a
// thousand crossings in all, so that the contours are split where they meet at scale. Each star comes with straight
// edges and with the same edges written as cubics that run straight along them (whose split points carry curve
// parameters), against a blob across it.
std::string DenseStar(double cx, double cy, double radius, int n, int step, bool asCubics) {
  std::string text;
  auto point = [&](int k) {
    const double a = 6.283185307179586 * ((k * step) % n) / n;
    return std::pair<double, double>{cx + radius * std::cos(a), cy + radius * std::sin(a)};
  };
  for (int k = 0; k < n; ++k) {
    const auto [x, y] = point(k);
    if (k == 0) {
      text = "M " + std::to_string(x) + " " + std::to_string(y);
    } else if (!asCubics) {
      text += " L " + std::to_string(x) + " " + std::to_string(y);
    } else {
      const auto [px, py] = point(k - 1);
      text += " C " + std::to_string(px + (x - px) / 3) + " " + std::to_string(py + (y - py) / 3) + " " +
              std::to_string(px + 2 * (x - px) / 3) + " " + std::to_string(py + 2 * (y - py) / 3) + " " +
              std::to_string(x) + " " + std::to_string(y);
    }
  }
  return text + " Z";
}

TEST(DifferentialAgainstClipper, DenseSelfCrossingStars) {
  for (const bool asCubics : {false, true}) {
    RunCorpus(asCubics ? "dense stars of cubics" : "dense stars", 1212, 2, [&](ShapeMaker& m) {
      const int n = 2 * m.Integer(24, 28) + 1;
      return CorpusCase{DenseStar(50, 50, 50, n, n / 2, asCubics), m.CurvedBlob(m.Uniform(30, 70), 50, 20, 5)};
    });
  }
}

// Every kind of operand, scaled from a hundredth of a unit to ten million units,
// turned, and placed at the origin or ten million units away.
TEST(DifferentialAgainstClipper, EveryScaleAndPlacement) {
  ShapeMaker m(8008);
  for (const double size : {1e-2, 1.0, 1e2, 3e4, 1e7}) {
    for (const double place : {0.0, 1e7}) {
      const std::string name = "size " + std::to_string(size) + " at " + std::to_string(place);
      RunCorpus(name, static_cast<uint32_t>(size * 7 + place), 12, [&](ShapeMaker& local) {
        // Shapes of extent about 100 around (50, 50), brought to the size and place.
        const int kind = local.Integer(0, 3);
        auto shape = [&]() {
          switch (kind) {
            case 0: return local.StarPolygon(local.Uniform(20, 80), local.Uniform(20, 80), local.Uniform(20, 50), 7);
            case 1: return local.CurvedBlob(local.Uniform(20, 80), local.Uniform(20, 80), local.Uniform(20, 50), 5);
            case 2: return local.ShapeWithHole(local.Uniform(30, 70), local.Uniform(30, 70), local.Uniform(30, 50));
            default: return local.TangledPolygon(0, 0, 100, local.Integer(4, 9));
          }
        };
        const double angle = local.Uniform(0, 6.283185307179586);
        return CorpusCase{engine_test::TransformPathText(shape(), size / 100, angle, place, place),
                          engine_test::TransformPathText(shape(), size / 100, angle, place, place)};
      });
      (void)m;
    }
  }
}

// A shape against a turned and slightly scaled copy of itself: outlines that nearly
// coincide over long stretches.
TEST(DifferentialAgainstClipper, TurnedCopies) {
  RunCorpus("turned copies", 9009, 60, [](ShapeMaker& m) {
    const std::string shape =
        m.Integer(0, 1) == 0 ? m.StarPolygon(0, 0, 50, m.Integer(5, 12)) : m.CurvedBlob(0, 0, 50, 6);
    return CorpusCase{shape,
                      engine_test::TransformPathText(shape, m.Uniform(0.98, 1.02), m.Uniform(-0.02, 0.02), 0, 0)};
  });
}

// The weld of many inputs in one engine run against Clipper's non-zero union of the
// inputs, each input taken as its even-odd region: blobs, stars, shapes with holes,
// self-crossing polygons and grid squares that share edges, at several sizes and far out.
TEST(DifferentialAgainstClipper, WeldOfManyInputsInOneRun) {
  ShapeMaker m(10010);
  for (int round = 0; round < 12; ++round) {
    const double size = round % 3 == 0 ? 1e-2 : (round % 3 == 1 ? 1.0 : 1e4);
    const double place = round % 2 == 0 ? 0 : 1e7;
    const int count = 3 + m.Integer(0, 12);
    std::vector<std::string> texts;
    std::vector<std::vector<Polyline>> regions;
    double strip = 0, perimeter = 0;
    bool curved = false;
    for (int k = 0; k < count; ++k) {
      std::string shape;
      switch (m.Integer(0, 4)) {
        case 0:
          shape = m.CurvedBlob(m.Uniform(20, 180), m.Uniform(20, 180), m.Uniform(10, 40), 6), curved = true;
          break;
        case 1: shape = m.StarPolygon(m.Uniform(20, 180), m.Uniform(20, 180), m.Uniform(10, 40), 9); break;
        case 2: shape = m.ShapeWithHole(m.Uniform(30, 170), m.Uniform(30, 170), m.Uniform(20, 40)); break;
        case 3: shape = m.TangledPolygon(m.Uniform(0, 120), m.Uniform(0, 120), 60, m.Integer(4, 8)); break;
        default: shape = m.GridRectangle(20); break;
      }
      texts.push_back(engine_test::TransformPathText(shape, size / 200, 0.3, place, place));
      // Each input's even-odd region, as Clipper's union of one input would see it.
      regions.push_back(FlattenPathText(texts.back()));
      perimeter += engine_test::Perimeter(regions.back());
    }
    PathBooleanEngine engine;
    std::string out;
    engine.WeldPaths(out, texts);
    const auto result = FlattenPathText(out);
    // Exact unions: only the writing and, for curves, the subdivision stand between the
    // two areas.
    strip = (curved ? 0.01 : 1e-6) * size;
    double expected = engine_test::EvenOddUnionArea(regions);
    EXPECT_NEAR(engine_test::RegionArea(result), expected, strip * perimeter + 1e-9 * size * size)
        << "round " << round << "\nresult: " << out;
    std::string where;
    EXPECT_FALSE(engine_test::ContoursCross(result, where)) << "round " << round << ": " << where;
    EXPECT_TRUE(engine_test::OrientedByNesting(result, where, strip)) << "round " << round << ": " << where;
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(DifferentialAgainstClipper, WeldOfManyShapesFoldsPairwise) {
  ShapeMaker m(6006);
  for (int round = 0; round < 8; ++round) {
    std::string welded = m.StarPolygon(50, 50, 30, 9);
    std::vector<std::vector<Polyline>> shapes{FlattenPathText(welded)};
    double tolerance = 0;
    for (int k = 0; k < 6; ++k) {
      const std::string next = k % 2 == 0 ? m.CurvedBlob(m.Uniform(20, 80), m.Uniform(20, 80), m.Uniform(10, 30), 6)
                                          : m.StarPolygon(m.Uniform(20, 80), m.Uniform(20, 80), m.Uniform(10, 30), 8);
      tolerance += AreaTolerance(shapes.back(), FlattenPathText(next), true);
      shapes.push_back(FlattenPathText(next));
      PathBooleanEngine engine;
      std::string out;
      engine.CombinePaths(out, welded.c_str(), next.c_str(), 0);
      welded = out;
      const auto result = FlattenPathText(welded);
      EXPECT_NEAR(engine_test::RegionArea(result), engine_test::UnionArea(shapes), tolerance)
          << "round " << round << " step " << k << "\nresult: " << welded;
      std::string where;
      EXPECT_FALSE(engine_test::ContoursCross(result, where)) << where << "\nresult: " << welded;
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A row of `count` squares of side `size`, `pitch` apart, the first with its corner at
// (x, y), in the given order of magnitude: numbers written to round-trip.
std::string RowOfSquares(int count, double size, double pitch, double x, double y) {
  std::string text;
  char number[256];
  for (int k = 0; k < count; ++k) {
    const double left = x + k * pitch, right = left + size, top = y + size;
    std::snprintf(number, sizeof number, "M %.17g %.17g L %.17g %.17g L %.17g %.17g L %.17g %.17g Z ", left, y, right,
                  y, right, top, left, top);
    text += number;
  }
  return text;
}

// Shapes that lie close together but apart, or overlap by little, keep their exact
// areas: no vertex is drawn onto an edge it misses by more than the rounding of the
// numbers. (Each area follows from the squares' places.)
TEST(NearButApartShapes, KeepTheirExactAreas) {
  // The answer is written to a millionth of each contour's extent: the areas agree to
  // some parts in a million, where a snap would change them by tens of percent.
  constexpr double kWrittenShare = 1e-5;
  const std::string a = "M 0 0 L 1 0 L 1 1 L 0 1 Z M 100 0 L 101 0 L 101 1 L 100 1 Z";
  const std::string b = "M 0.3 0.3 L 1.3 0.3 L 1.3 1.3 L 0.3 1.3 Z M 100 50 L 101 50 L 101 51 L 100 51 Z";
  const struct {
    const char* name;
    std::string a, b;
    double areas[3];  // union, intersection, A minus B
  } cases[] = {
      {"two squares each, one pair overlapping by 0.7 x 0.7", a, b, {3.51, 0.49, 1.51}},
      {"a row of 20 against the row moved by (0.3, 0.3)",
       RowOfSquares(20, 1, 2, 0, 0),
       RowOfSquares(20, 1, 2, 0.3, 0.3),
       {30.2, 9.8, 10.2}},
      {"squares 0.3 apart", "M 0 0 L 1 0 L 1 1 L 0 1 Z", "M 1.3 0 L 2.3 0 L 2.3 1 L 1.3 1 Z", {2, 0, 1}},
      {"squares 0.001 apart", "M 0 0 L 1 0 L 1 1 L 0 1 Z", "M 1.001 0.5 L 2 0.5 L 2 1.5 L 1.001 1.5 Z", {1.999, 0, 1}},
      {"a square 0.3 above a wide bar",
       "M 0 0 L 100 0 L 100 1 L 0 1 Z",
       "M 40 1.3 L 41 1.3 L 41 2.3 L 40 2.3 Z",
       {101, 0, 100}},
      {"squares of 1e-3 overlapping by a tenth far out",
       RowOfSquares(3, 1e-3, 2e-3, 1e7, 1e7),
       RowOfSquares(3, 1e-3, 2e-3, 1e7 + 9e-4, 1e7),
       {3 * 1.9e-6, 3 * 1e-7, 3 * 9e-7}},
  };
  for (const auto& c : cases) {
    for (int operation = 0; operation < 3; ++operation) {
      PathBooleanEngine engine;
      std::string out;
      engine.CombinePaths(out, c.a.c_str(), c.b.c_str(), operation);
      const double want = c.areas[operation];
      EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(out)), want, kWrittenShare * want + 1e-15)
          << c.name << " operation " << operation << "\n"
          << out;
    }
    PathBooleanEngine engine;
    std::string welded;
    engine.WeldPaths(welded, {c.a, c.b});
    EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(welded)), c.areas[0], kWrittenShare * c.areas[0]) << c.name;
  }
  // The same rows as forty inputs of one square each, united in one run.
  std::vector<std::string> squares;
  for (int k = 0; k < 20; ++k) {
    squares.push_back(RowOfSquares(1, 1, 2, 2.0 * k, 0));
    squares.push_back(RowOfSquares(1, 1, 2, 2.0 * k + 0.3, 0.3));
  }
  PathBooleanEngine engine;
  std::string welded;
  engine.WeldPaths(welded, squares);
  EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(welded)), 30.2, kWrittenShare * 30.2) << welded;
}

// Rows of squares against the row moved by a small share of their side, and rows that
// lie beside each other a small share apart, at sizes from a hundredth of a unit to ten
// million, near the origin and ten million away: the areas agree with Clipper's.
TEST(NearButApartShapes, RowsAtEveryScaleAgreeWithClipper) {
  ShapeMaker m(12012);
  for (const double size : {1e-2, 1.0, 1e2, 3e4, 1e7}) {
    for (const double place : {0.0, 1e7}) {
      for (int round = 0; round < 6; ++round) {
        const int count = m.Integer(2, 30);
        const double share = std::pow(10.0, m.Uniform(-4, -0.5));
        const bool overlapping = round % 2 == 0;
        const std::string a = RowOfSquares(count, size, 2 * size, place, place);
        // Overlapping: moved by the share along both axes; apart: a row above, the
        // share of the side away.
        const std::string b = overlapping
                                  ? RowOfSquares(count, size, 2 * size, place + share * size, place + share * size)
                                  : RowOfSquares(count, size, 2 * size, place, place + (1 + share) * size);
        const auto fa = FlattenPathText(a), fb = FlattenPathText(b);
        // (The answer is written to a millionth of each contour's extent.)
        const double tolerance = 1e-5 * size * size * count;
        for (int operation = 0; operation < 3; ++operation) {
          PathBooleanEngine engine;
          std::string out;
          engine.CombinePaths(out, a.c_str(), b.c_str(), operation);
          EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(out)), engine_test::ReferenceArea(fa, fb, operation),
                      tolerance)
              << "size " << size << " at " << place << " share " << share << " operation " << operation << "\nA: " << a
              << "\nB: " << b << "\nresult: " << out;
        }
        PathBooleanEngine engine;
        std::string welded;
        engine.WeldPaths(welded, {a, b});
        EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(welded)), engine_test::ReferenceArea(fa, fb, 0), tolerance)
            << "size " << size << " at " << place << " share " << share;
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

// A drawing of many small squares (side 0.01, 0.02 apart on a grid) against the same
// squares moved by (0.003, 0.004): each square overlaps its own copy by 0.007 x 0.006
// and nothing else, so every answer is known from the squares' places, and each pair
// stays a contour of its own (none drawn onto a neighbour it misses). The same drawing
// as one input per square, welded in one run, gives the weld's answer.
TEST(NearButApartShapes, GridAgainstItsMovedCopyKeepsEveryPair) {
  constexpr int kSquares = 1000;
  constexpr int kColumns = 32;
  auto grid = [&](double dx, double dy, std::vector<std::string>* each) {
    std::string text;
    for (int k = 0; k < kSquares; ++k) {
      const std::string square = RowOfSquares(1, 0.01, 0, 0.03 * (k % kColumns) + dx, 0.03 * (k / kColumns) + dy);
      text += square;
      if (each != nullptr) each->push_back(square);
    }
    return text;
  };
  std::vector<std::string> inputs;
  const std::string a = grid(0, 0, &inputs), b = grid(0.003, 0.004, &inputs);
  const double overlap = 0.007 * 0.006, square = 1e-4;
  auto contours = [](const std::string& text) { return std::count(text.begin(), text.end(), 'M'); };
  const struct {
    const char* name;
    int operation;  // -1: the weld of every square as an input of its own
    bool swapped;   // B minus A
    double area;
  } cases[] = {
      {"weld", 0, false, kSquares * (2 * square - overlap)},
      {"A and B", 1, false, kSquares * overlap},
      {"A minus B", 2, false, kSquares * (square - overlap)},
      {"B minus A", 2, true, kSquares * (square - overlap)},
      {"weld of one input per square", -1, false, kSquares * (2 * square - overlap)},
  };
  for (const auto& c : cases) {
    PathBooleanEngine engine;
    std::string out;
    if (c.operation < 0) {
      engine.WeldPaths(out, inputs);
    } else if (c.operation == 0) {
      engine.WeldPaths(out, {a, b});
    } else {
      engine.CombinePaths(out, (c.swapped ? b : a).c_str(), (c.swapped ? a : b).c_str(), c.operation);
    }
    EXPECT_NEAR(engine_test::RegionArea(FlattenPathText(out)), c.area, 1e-5 * c.area) << c.name;
    EXPECT_EQ(contours(out), kSquares) << c.name;
  }
}

}  // namespace
