// Speed of the graphic tree's intersecting pairs against lib2geom's path-vector
// intersection over the same pairs, and of placing many graphics on template mats.
//
// Accuracy: ours decides each pair at the default tolerance of the path queries, 1e-5 of
// the larger drawing (here 1e-5 × 1000); lib2geom at its own EPSILON (1e-6). Ours times
// the whole query (the paths in tree coordinates, one bounding hierarchy per path, every
// pair); lib2geom is handed the same paths already transformed and converted, and only
// intersects them pair by pair.
#include <2geom/bezier-curve.h>
#include <2geom/path.h>
#include <2geom/pathvector.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "BvxGraphic/Composition.h"
#include "BvxGraphic/Graphic.h"
#include "BvxGraphic/tests/MixedShapes.h"
#include "support/RatioReporter.h"

namespace {

constexpr unsigned graphicsSeed = 20241105;
constexpr int treeGraphics = 100;
constexpr int placedGraphics = 500;

// Each shape drawn around the origin and moved to its place by the graphic's transform.
std::vector<bvx::Graphic> mixedGraphics(int count, double area, double smallest, double largest) {
  std::mt19937_64 engine(graphicsSeed);
  std::uniform_real_distribution<double> position(0, area);
  std::uniform_real_distribution<double> size(smallest, largest);
  std::vector<bvx::Graphic> graphics;
  for (int i = 0; i < count; ++i) {
    const bvx::Path shape = bvx::graphic_test::mixedShape(engine, bvx::Point::zero, size(engine));
    graphics.push_back(bvx::PathGraphic(shape, bvx::Transform::translation(position(engine), position(engine))));
  }
  return graphics;
}

const bvx::GroupGraphic& tree() {
  static const bvx::GroupGraphic group(mixedGraphics(treeGraphics, 1000, 20, 150), bvx::Transform::identity);
  return group;
}

Geom::Point geom(const bvx::Point& p) { return {p.x, p.y}; }

// Lines, quadratics and cubics as lib2geom's curves of the same degree.
Geom::PathVector referencePaths(const bvx::Path& path) {
  Geom::PathVector result;
  for (const bvx::Contour& contour : path.contours()) {
    Geom::Path reference(geom(contour.start));
    for (const bvx::Contour::Component& c : contour.components) {
      if (c.c0 && c.c1) {
        reference.appendNew<Geom::CubicBezier>(geom(*c.c0), geom(*c.c1), geom(c.p));
      } else if (c.c0) {
        reference.appendNew<Geom::QuadraticBezier>(geom(*c.c0), geom(c.p));
      } else {
        reference.appendNew<Geom::LineSegment>(geom(c.p));
      }
    }
    reference.close(contour.isClosed());
    result.push_back(reference);
  }
  return result;
}

void intersectingPathsOurs(benchmark::State& state) {
  std::size_t pairs = 0;
  for (auto _ : state) {
    pairs = tree().intersectingPaths().size();
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}

void intersectingPathsLib2geom(benchmark::State& state) {
  std::vector<Geom::PathVector> references;
  for (const auto& [indexPath, path] : tree().paths()) references.push_back(referencePaths(path));
  std::size_t pairs = 0;
  for (auto _ : state) {
    pairs = 0;
    for (std::size_t i = 0; i < references.size(); ++i) {
      for (std::size_t j = i + 1; j < references.size(); ++j) {
        if (!references[i].intersect(references[j]).empty()) ++pairs;
      }
    }
    benchmark::DoNotOptimize(pairs);
  }
  state.counters["pairs"] = static_cast<double>(pairs);
}

// 500 graphics of 10 to 120 units spread over as many 610 × 610 mats as they need.
void placementOurs(benchmark::State& state) {
  const std::vector<bvx::Graphic> graphics = mixedGraphics(placedGraphics, 1000, 10, 120);
  const bvx::SimpleMat sheet =
      bvx::SimpleMat::withBackingSize("sheet", bvx::Size(610, 610), bvx::Inset(5, 5, 5, 5), bvx::Inset(), bvx::Inset());
  std::size_t mats = 0;
  for (auto _ : state) {
    const std::optional<bvx::SimpleComposition> composition = bvx::SimpleComposition::placing(graphics, {sheet});
    mats = composition ? composition->mats().size() : 0;
    benchmark::DoNotOptimize(mats);
  }
  state.counters["mats"] = static_cast<double>(mats);
}

BENCHMARK(intersectingPathsOurs)->Name("intersectingPaths/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(intersectingPathsLib2geom)->Name("intersectingPaths/lib2geom")->Unit(benchmark::kMillisecond);
BENCHMARK(placementOurs)->Name("placement500")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bvx::bench::RatioReporter reporter({"lib2geom"}, 3);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
