// Differential tests against Clipper on the flattened operands: over a fixed-seed corpus
// the area of every result agrees with Clipper's within the flattening and snapping
// tolerance, and no result contour crosses another.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "PathBooleanEngine.h"
#include "PathTextGeometry.h"

namespace {

using engine_test::FlattenPathText;
using engine_test::Polyline;
using engine_test::ShapeMaker;

// The engine snaps vertices within 0.6 of the other operand's edges and measures curves
// on their subdivision (chords within 0.06 of their chord length); an area difference
// of a strip of that width along the operands' outlines is within its tolerance.
double AreaTolerance(const std::vector<Polyline>& a, const std::vector<Polyline>& b) {
  return 0.65 * (engine_test::Perimeter(a) + engine_test::Perimeter(b)) * 0.5 + 1e-6;
}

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
  EXPECT_NEAR(actual, expected, AreaTolerance(a, b))
      << name << " operation " << operation << "\nA: " << c.a << "\nB: " << c.b << "\nresult: " << out;
  std::string where;
  EXPECT_FALSE(engine_test::ContoursCross(result, where))
      << name << " operation " << operation << ": " << where << "\nA: " << c.a << "\nB: " << c.b << "\nresult: " << out;
}

void RunCorpus(const std::string& name, uint32_t seed, int count,
               const std::function<CorpusCase(ShapeMaker&)>& make) {
  ShapeMaker maker(seed);
  for (int i = 0; i < count; ++i) {
    const CorpusCase c = make(maker);
    for (int operation = 0; operation < 3; ++operation) CheckAgainstClipper(c, operation, name + " #" + std::to_string(i));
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
  RunCorpus("shared edges", 4004, 150, [](ShapeMaker& m) { return CorpusCase{m.GridRectangle(6), m.GridRectangle(6)}; });
}

TEST(DifferentialAgainstClipper, SharedVertices) {
  RunCorpus("shared vertices", 5005, 100, [](ShapeMaker& m) {
    const double x = m.Uniform(0, 50), y = m.Uniform(0, 50);
    return CorpusCase{m.SharedVertexTriangle(x, y, 40), m.SharedVertexTriangle(x, y, 40)};
  });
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
      tolerance += AreaTolerance(shapes.back(), FlattenPathText(next));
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

}  // namespace
