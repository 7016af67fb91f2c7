// Weld and slice of a drawing of many small shapes on the path-operation plugin's own
// boolean engine: N squares of side 0.01 on a grid (0.02 apart), as one path text, against
// the same squares moved by (0.003, 0.004), so that every square overlaps its copy and
// nothing else; the weld against a copy moved by about 1e-14 (every vertex snapped to
// the other's edges, and the result checked); and the weld of the N squares as N
// separate texts. Weld is
// PathBooleanEngine::WeldPaths, slice the three operations of the slice handler (A minus
// B, B minus A, A and B), each on an engine of its own as the handler runs them.
//
// The refusal case is the same drawing at ten times the squares: beyond the engine's
// work limit, it must be refused, and its time is the time to the refusal.
//
// After the timings the program prints, per case, the growth of the time from 1e4 to
// 1e5 squares (10 would be linear) and each refusal's time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "PathBooleanEngine.h"
#include "support/GrowthReporter.h"

namespace {

// A number of thousandths as exact decimal text, with `tail` after its digits.
std::string Thousandths(long value, const std::string& tail) {
  std::string digits = std::to_string(value % 1000);
  return std::to_string(value / 1000) + "." + std::string(3 - digits.size(), '0') + digits + tail;
}

// The square of side 0.01 whose lower left corner is (x, y) thousandths.
std::string Square(long x, long y, const std::string& tail) {
  auto n = [&](long v) { return Thousandths(v, tail); };
  return "M " + n(x) + " " + n(y) + " L " + n(x + 10) + " " + n(y) + " L " + n(x + 10) + " " + n(y + 10) + " L " +
         n(x) + " " + n(y + 10) + " Z";
}

// The squares of the grid, each moved by (dx, dy) thousandths; `tail` moves every number
// by a hair more (its digits after the thousandths).
std::vector<std::string> GridSquares(long count, long dx, long dy, const std::string& tail = "") {
  const long columns = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(count))));
  std::vector<std::string> squares;
  squares.reserve(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) squares.push_back(Square(30 * (i % columns) + dx, 30 * (i / columns) + dy, tail));
  return squares;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += part + " ";
  return text;
}

struct Operands {
  std::string a, b;
};

Operands GridAndShiftedCopy(long count) { return {Joined(GridSquares(count, 0, 0)), Joined(GridSquares(count, 3, 4))}; }

// The copy moved by about 1e-14 instead: every vertex passes the other's edges within
// the rounding of the numbers, so that every one is snapped and the result checked.
Operands GridAndAlmostCoincidentCopy(long count) {
  return {Joined(GridSquares(count, 0, 0)), Joined(GridSquares(count, 0, 0, "00000000001"))};
}

void Weld(const Operands& operands) {
  PathBooleanEngine engine;
  std::string out;
  engine.WeldPaths(out, {operands.a, operands.b});
  benchmark::DoNotOptimize(out);
}

void Slice(const Operands& operands) {
  const struct {
    const std::string* first;
    const std::string* second;
    int32_t operation;
  } pieces[] = {{&operands.a, &operands.b, 2}, {&operands.b, &operands.a, 2}, {&operands.a, &operands.b, 1}};
  for (const auto& piece : pieces) {
    PathBooleanEngine engine;
    std::string out;
    engine.CombinePaths(out, piece.first->c_str(), piece.second->c_str(), piece.operation);
    benchmark::DoNotOptimize(out);
  }
}

void WeldShifted(benchmark::State& state) {
  const Operands operands = GridAndShiftedCopy(state.range(0));
  for (auto _ : state) Weld(operands);
}

void SliceShifted(benchmark::State& state) {
  const Operands operands = GridAndShiftedCopy(state.range(0));
  for (auto _ : state) Slice(operands);
}

void WeldAlmostCoincident(benchmark::State& state) {
  const Operands operands = GridAndAlmostCoincidentCopy(state.range(0));
  for (auto _ : state) Weld(operands);
}

void WeldSeparate(benchmark::State& state) {
  const std::vector<std::string> squares = GridSquares(state.range(0), 0, 0);
  for (auto _ : state) {
    PathBooleanEngine engine;
    std::string out;
    engine.WeldPaths(out, squares);
    benchmark::DoNotOptimize(out);
  }
}

template <void (*Run)(const Operands&)>
void Refused(benchmark::State& state) {
  const Operands operands = GridAndShiftedCopy(state.range(0));
  for (auto _ : state) {
    try {
      Run(operands);
      state.SkipWithError("answered instead of refused");
      return;
    } catch (const PathEngineLimitError&) {
    }
  }
}

BENCHMARK(WeldShifted)->Name("ShiftedCopy/weld")->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(SliceShifted)->Name("ShiftedCopy/slice")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(WeldAlmostCoincident)
    ->Name("AlmostCoincidentCopy/weld")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WeldSeparate)->Name("Separate/weld")->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Refused<Weld>)->Name("Refused/weld")->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Refused<Slice>)->Name("Refused/slice")->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The growth of each case from 1e4 to 1e5 squares, and the refusals' times.
class ShiftedGridReporter : public bvx::bench::GrowthReporter {
 public:
  void Finalize() override {
    GrowthReporter::Finalize();
    for (const auto& [name, milliseconds] : times()) {
      if (name.starts_with("Refused/")) std::printf("%s: refused after %.3f s\n", name.c_str(), milliseconds / 1000);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ShiftedGridReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
