// Speed of the nesting layout's grid and rows strategies against libnest2d's first-fit
// selection with its bottom-left placer, on the same fixed-seed mixed items (rectangles,
// circles, rings, stars) in the same 864 × 864 bin, with and without a fiducial; beside each
// time, how many items each placed in that bin, and after the times both counts side by side
// for every pair, marked where they differ: a time says little beside a count that differs.
//
// Accuracy: ours works on the exact curves; the grid decides on cells of a hundredth of the
// region (8.64 units), the rows on bounding rectangles. libnest2d gets the items flattened
// by our default flatness, in integer coordinates of a thousandth of a unit; its fiducial
// is four squares the size of ours grown by its padding. Three stand fixed in the bin; the
// fourth, in the corner where the bottom-left placer brings every item in, would stop them
// all at the door, so libnest2d does not see it and an item that ends on it does not count
// as placed. Both at spacing 0; items that libnest2d cannot place in the bin go to further
// bins, which it also spends time on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BvxGraphic/tests/MixedShapes.h"
#include "BvxLayout/Layout.h"
#include "support/Libnest2dReference.h"
#include "support/RatioReporter.h"

namespace {

constexpr unsigned itemSeed = 20241120;
constexpr double binSide = 864;  // 12 inches of 72 points
constexpr double markSide = 20;
constexpr double markPadding = 5;
// libnest2d's integer coordinates: a thousandth of a unit.
constexpr double integerScale = 1000;

std::vector<bvx::Layout::Item> mixedItems(int count) {
  std::mt19937_64 engine(itemSeed);
  std::uniform_real_distribution<double> size(20, 90);
  std::vector<bvx::Layout::Item> items;
  for (int i = 0; i < count; ++i) {
    items.push_back(
        {std::to_string(i), bvx::graphic_test::mixedShape(engine, {0, 0}, size(engine)), bvx::Transform::identity, 0});
  }
  return items;
}

const bvx::Contour& region() {
  static const bvx::Contour square = bvx::Path::rectangle(bvx::Rectangle(0, 0, binSide, binSide)).contours()[0];
  return square;
}

const bvx::Layout::Fiducial& mark() {
  static const bvx::Layout::Fiducial fiducial{bvx::Path::rectangle(bvx::Rectangle(0, 0, markSide, markSide)),
                                              bvx::Transform::identity, markPadding};
  return fiducial;
}

// The path's polylines in libnest2d's integer coordinates: the first the contour, the
// others its holes.
bvx::bench::ReferencePolygon referencePolygon(const bvx::Path& path) {
  bvx::bench::ReferencePolygon polygon;
  const std::vector<std::vector<bvx::Point>> polylines = path.polylines();
  for (std::size_t i = 0; i < polylines.size(); ++i) {
    bvx::bench::ReferencePolygon::Ring ring;
    for (const bvx::Point& p : polylines[i]) {
      ring.emplace_back(std::llround(p.x * integerScale), std::llround(p.y * integerScale));
    }
    if (i == 0) {
      polygon.contour = std::move(ring);
    } else {
      polygon.holes.push_back(std::move(ring));
    }
  }
  return polygon;
}

constexpr double zoneSide = markSide + markPadding;

// The fiducial zone as libnest2d takes it: fixed squares in three corners of the bin...
std::vector<bvx::bench::ReferencePolygon> fixedCorners() {
  const bvx::Rectangle corners[] = {{0, 0, zoneSide, zoneSide},
                                    {binSide - zoneSide, 0, zoneSide, zoneSide},
                                    {0, binSide - zoneSide, zoneSide, zoneSide}};
  std::vector<bvx::bench::ReferencePolygon> fixed;
  for (const bvx::Rectangle& corner : corners) {
    fixed.push_back(referencePolygon(bvx::Path::rectangle(corner)));
  }
  return fixed;
}

// ...and, in the corner its placer starts from, a square that placed items must keep clear.
std::vector<bvx::bench::ReferencePolygon> keptClearCorner() {
  return {referencePolygon(
      bvx::Path::rectangle(bvx::Rectangle(binSide - zoneSide, binSide - zoneSide, zoneSide, zoneSide)))};
}

void layoutOurs(benchmark::State& state, bvx::Layout::Strategy strategy, int count, bool withMark) {
  const std::vector<bvx::Layout::Item> items = mixedItems(count);
  const std::optional<bvx::Layout::Fiducial> fiducial = withMark ? std::optional(mark()) : std::nullopt;
  std::size_t placed = 0;
  for (auto _ : state) {
    placed = bvx::Layout::layout(items, fiducial, region(), strategy).itemTransforms.size();
    benchmark::DoNotOptimize(placed);
  }
  state.counters["placed"] = static_cast<double>(placed);
}

void layoutLibnest2d(benchmark::State& state, int count, bool withMark) {
  std::vector<bvx::bench::ReferencePolygon> items;
  for (const bvx::Layout::Item& item : mixedItems(count)) items.push_back(referencePolygon(item.path));
  const bvx::bench::Libnest2dNester nester(
      items, withMark ? fixedCorners() : std::vector<bvx::bench::ReferencePolygon>(),
      withMark ? keptClearCorner() : std::vector<bvx::bench::ReferencePolygon>(), std::llround(binSide * integerScale));
  std::size_t placed = 0;
  for (auto _ : state) {
    placed = nester.nestIntoFirstBin();
    benchmark::DoNotOptimize(placed);
  }
  state.counters["placed"] = static_cast<double>(placed);
}

void registerAll() {
  for (const bvx::Layout::Strategy& strategy : {bvx::Layout::Strategy::grid, bvx::Layout::Strategy::rows}) {
    for (const int count : {20, 100, 200}) {
      for (const bool withMark : {false, true}) {
        const std::string suffix =
            std::string(strategy.description()) + "/" + std::to_string(count) + (withMark ? "/fiducial" : "");
        benchmark::RegisterBenchmark(("layout/ours/" + suffix).c_str(), layoutOurs, strategy, count, withMark)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("layout/libnest2d/" + suffix).c_str(), layoutLibnest2d, count, withMark)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

// The ratios, then for every pair the items each side placed, marked where they differ.
class PlacedCountReporter : public bvx::bench::RatioReporter {
 public:
  PlacedCountReporter() : RatioReporter({"libnest2d"}, 3) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    RatioReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto found = run.counters.find("placed");
      if (!run.error_occurred && found != run.counters.end()) mPlaced[run.benchmark_name()] = found->second.value;
    }
  }

  void Finalize() override {
    RatioReporter::Finalize();
    const std::string ours = "/ours/";
    for (const auto& [name, count] : mPlaced) {
      const std::string::size_type at = name.find(ours);
      if (at == std::string::npos) continue;
      const std::string reference = name.substr(0, at) + "/libnest2d/" + name.substr(at + ours.size());
      const auto found = mPlaced.find(reference);
      if (found == mPlaced.end()) continue;
      std::printf("%s: placed ours %.0f, libnest2d %.0f%s\n", name.c_str(), count, found->second,
                  count == found->second ? "" : " (counts differ)");
    }
  }

 private:
  std::map<std::string, double> mPlaced;
};

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  PlacedCountReporter reporter;
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
