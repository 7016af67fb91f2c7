// How long the geometry kernel takes to refuse an operation beyond its work limit. Inputs:
// the intersection, union and clipping of two 1000-tooth combs laid across each other
// (teeth of width 1, a gap of 1 apart, 2000 long: 4 million crossings), and the union with
// a unit square, the normalisation and the offset by 1 of the star polygon {2000/997} of
// radius 1000 (each of its edges crosses almost every other: about 2 million crossings),
// and the union with a unit square of 2000 concentric circles of four cubics each, radii
// 100 to 1100 (no crossings, but the boxes of all their quarters overlap: tens of millions
// of pairs of cubics to test, growing with the square of the rings). Two more are refused
// only after their crossings are found: the intersection of a unit square with a polygon
// through 1600 random points (some 280,000 crossings, closing loops nested dozens deep),
// and the union with a unit square of a 1000-tooth comb with 40,000 small squares between
// its teeth (no crossings, but every square tested against the comb along a ray that
// crosses hundreds of teeth); the square's sides are drawn as cubics there, since
// straight-edged operands alone go to the polygon sweep, which answers both. The overlapping pairs of the two combs are
// refused by the limit too. Without the limit the combs run for minutes and the star for over ten seconds; each run
// here must be refused by WorkLimitError, and its time is the time to the refusal. After the runs it prints each
// refusal's mean time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BvxPath/BooleanOperations.h"
#include "BvxPath/Containment.h"
#include "BvxPath/PathOffset.h"
#include "BvxPrimitive/Error.h"
#include "support/BenchShapes.h"

namespace {

struct Refusal {
  std::string name;
  // Whether the run was refused.
  std::function<bool()> refused;
};

// A kernel operation, refused when it throws WorkLimitError.
template <class Operation>
std::function<bool()> byTheWorkLimit(Operation operation) {
  return [operation] {
    try {
      benchmark::DoNotOptimize(operation());
      return false;
    } catch (const bvx::WorkLimitError&) {
      return true;
    }
  };
}

const bvx::bench::CrossingCombs& combs() {
  static const bvx::bench::CrossingCombs built = bvx::bench::crossingCombs(1000);
  return built;
}

const bvx::Path& star() {
  static const bvx::Path built(bvx::bench::starPolygon(2000, 997, 1000));
  return built;
}

const bvx::Path& rings() {
  static const bvx::Path built(bvx::bench::concentricRings(2000));
  return built;
}

const bvx::Path& randomPolygon() {
  static const bvx::Path built(bvx::bench::randomPolygon(1600, 7));
  return built;
}

const bvx::Path& combAmongSquares() {
  static const bvx::Path built(bvx::bench::combAmongSquares(1000));
  return built;
}

const bvx::Path& unitSquare() {
  static const bvx::Path built(
      bvx::Contour::fromPolyLinearPoints(bvx::Point(0, 0), std::vector<bvx::Point>{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  return built;
}

// The unit square with sides of straight cubics: an operand with curves, which the crossing
// graph works on.
const bvx::Path& unitSquareOfCubics() {
  static const bvx::Path built = [] {
    const bvx::Point corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    bvx::Contour contour(corners[0], {});
    for (int k = 0; k < 4; ++k) {
      const bvx::Point a = corners[k], b = corners[k + 1];
      contour.components.emplace_back(bvx::Point(a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3),
                                      bvx::Point(a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3), b);
    }
    return bvx::Path(std::move(contour));
  }();
  return built;
}

void timeRefusal(benchmark::State& state, const Refusal& refusal) {
  for (auto _ : state) {
    if (!refusal.refused()) {
      state.SkipWithError("answered instead of refused");
      return;
    }
  }
}

// Each refusal's mean time, printed once all have run, for a note that quotes them.
class RefusalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      mTimes.emplace_back(run.benchmark_name(), run.real_accumulated_time / static_cast<double>(run.iterations));
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, seconds] : mTimes) {
      std::printf("%s: refused after %.3f s\n", name.c_str(), seconds);
    }
  }

 private:
  std::vector<std::pair<std::string, double>> mTimes;
};

}  // namespace

int main(int argc, char** argv) {
  const bvx::Path upright(combs().upright);
  const bvx::Path across(combs().across);
  static const std::vector<Refusal> refusals = {
      {"CrossingCombs1000/intersection", byTheWorkLimit([=] { return bvx::intersection(upright, across); })},
      {"CrossingCombs1000/union", byTheWorkLimit([=] { return bvx::unionWith(upright, across); })},
      {"CrossingCombs1000/clip", byTheWorkLimit([=] { return bvx::clipped(upright, across, false); })},
      {"CrossingCombs1000/overlappingPairs", byTheWorkLimit([=] {
         return bvx::overlappingPairs(std::vector<bvx::Path>{upright, across});
       })},
      {"Star2000of997/unionWithSquare", byTheWorkLimit([] { return bvx::unionWith(star(), unitSquare()); })},
      {"Star2000of997/normalized", byTheWorkLimit([] { return bvx::normalized(star()); })},
      {"Star2000of997/offset", byTheWorkLimit([] { return bvx::offset(star(), 1, bvx::Contour::Join::round); })},
      {"ConcentricRings2000/unionWithSquare", byTheWorkLimit([] { return bvx::unionWith(rings(), unitSquare()); })},
      {"RandomPolygon1600/intersectionWithSquare",
       byTheWorkLimit([] { return bvx::intersection(unitSquareOfCubics(), randomPolygon()); })},
      {"CombAmongSquares1000/unionWithSquare",
       byTheWorkLimit([] { return bvx::unionWith(combAmongSquares(), unitSquareOfCubics()); })},
  };
  for (const Refusal& refusal : refusals) {
    benchmark::RegisterBenchmark(("WorkLimitRefusal/" + refusal.name).c_str(), timeRefusal, refusal)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RefusalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
