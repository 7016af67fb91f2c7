// Host work per draw vector on the way from a mat's path text to the machine: the text
// read into vectors (curves flattened, and with drag-knife compensation), the vectors
// packed into multi draw-vector requests and those enciphered into the frames the
// transport sends. The time per vector is set against the time one vector takes on the
// wire at USB full speed (one 64-byte report per millisecond, 9 bytes per vector:
// 140.6 us): both are timed over the whole sheet, so their ratio is the host's share per
// vector, which should stay within 1 %.
//
// The drag-knife compensation alone is also set beside Clipper's polygon offset with
// round joins on the same flattened pieces. Accuracy: both draw their arcs within 0.01
// points of the circle; Clipper works on a grid of 0.001 points.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "cutpath/DragKnifeCompensation.h"
#include "cutpath/PathPieces.h"
#include "cutpath/PathTextReaders.h"
#include "cutpath/PathToDrawVectors.h"
#include "cutpath/ToolSettingsRules.h"
#include "device/ulmar_/UlmarDevice.h"
#include "device/ulmar_/UlmarMultiDrawVectorCommand.h"
#include "support/RatioReporter.h"

namespace nb = NativeModel::Bridge;

namespace {

constexpr double kTolerance = 0.01;
constexpr double kUsbSecondsPerVector = 1e-3 * 9.0 / 64.0;
constexpr double kClipperScale = 1000;
constexpr double kArcAccuracy = 0.01;
// What a base-protocol machine takes in one multi draw-vector request (its initialisation
// sets the same limit).
constexpr int kVectorsPerRequest = 13;

// A sheet of 48 cogs, 150 points apart: each a closed contour of straight teeth and
// curved flanks, as a cut file of lettering or stickers has them.
std::string SheetText() {
  std::string text;
  char step[160];
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 8; ++column) {
      const double cx = 80 + 150 * column;
      const double cy = 80 + 150 * row;
      const int teeth = 10;
      for (int k = 0; k < teeth; ++k) {
        const double a0 = 2 * std::numbers::pi * k / teeth;
        const double a1 = 2 * std::numbers::pi * (k + 0.5) / teeth;
        const double a2 = 2 * std::numbers::pi * (k + 1) / teeth;
        if (k == 0) {
          std::snprintf(step, sizeof step, "M %.3f %.3f ", cx + 60 * std::cos(a0), cy + 60 * std::sin(a0));
          text += step;
        }
        std::snprintf(step, sizeof step, "L %.3f %.3f C %.3f %.3f %.3f %.3f %.3f %.3f ", cx + 60 * std::cos(a1),
                      cy + 60 * std::sin(a1), cx + 40 * std::cos(a1), cy + 40 * std::sin(a1), cx + 40 * std::cos(a2),
                      cy + 40 * std::sin(a2), cx + 60 * std::cos(a2), cy + 60 * std::sin(a2));
        text += step;
      }
      text += "Z ";
    }
  }
  return text;
}

const std::string& Sheet() {
  static const std::string text = SheetText();
  return text;
}

// Path text to cipher frames; the seconds it took and the number of vectors.
std::pair<double, int> HostWork(UlmarDevice& device, int algorithm) {
  const auto start = std::chrono::steady_clock::now();
  nb::PBDrawVectors vectors;
  double bladeAngle = 0.0;
  bool bladeAngleKnown = false;
  AppendDrawVectors(Sheet(), false, bladeAngle, bladeAngleKnown, algorithm, NativeModel::DRAG_KNIFE_TT,
                    kDefaultBladeOffset, kTolerance, vectors, NativeModel::ORVIDA_MT);
  for (int first = 0; first < vectors.vectors_size(); first += kVectorsPerRequest) {
    UlmarMultiDrawVectorCommand request(&device);
    for (int i = first; i < std::min(first + kVectorsPerRequest, vectors.vectors_size()); ++i) {
      request.AddVector(vectors.vectors(i));
    }
    const std::vector<uint8_t> frame = request.BuildRequest();
    std::vector<uint8_t> cipher = device.encrypt_command_bytes(frame.data(), static_cast<int>(frame.size()));
    benchmark::DoNotOptimize(cipher.data());
  }
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), vectors.vectors_size()};
}

UlmarDevice& KeyedDevice() {
  static UlmarDevice device;
  static const bool keyed = [] {
    std::array<uint8_t, 32> key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(31 * i + 7);
    device.SetSessionKey(key.data());
    return true;
  }();
  (void)keyed;
  return device;
}

// One iteration is the whole sheet; the per-vector time is a counter.
void HostWorkOfTheSheet(benchmark::State& state, int algorithm) {
  int vectors = 0;
  for (auto _ : state) {
    const auto [seconds, count] = HostWork(KeyedDevice(), algorithm);
    vectors = count;
    state.SetIterationTime(seconds);
  }
  state.counters["vectors"] = vectors;
  state.counters["per_vector"] = benchmark::Counter(static_cast<double>(vectors) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same sheet's vectors on the wire.
void SheetOnTheWire(benchmark::State& state, int algorithm) {
  const int vectors = HostWork(KeyedDevice(), algorithm).second;
  for (auto _ : state) state.SetIterationTime(kUsbSecondsPerVector * vectors);
  state.counters["vectors"] = vectors;
}

// The sheet's pieces flattened once, as both offsets take them.
const std::vector<PathPointList>& FlattenedPieces() {
  static const std::vector<PathPointList> pieces = [] {
    std::vector<std::string> texts;
    SplitAtMoveCommands(Sheet(), texts);
    std::vector<PathPointList> lists;
    for (const std::string& text : texts) lists.push_back(ReadFlattenedPiecePoints(text, kTolerance, true));
    return lists;
  }();
  return pieces;
}

void OffsetPiecesOurs(benchmark::State& state) {
  size_t points = 0;
  for (auto _ : state) {
    points = 0;
    for (const PathPointList& piece : FlattenedPieces()) {
      PathPointList working = piece;
      bool known = true;
      CompensateDragKnifePiece(working, known, kDefaultBladeOffset, false, 0.0, NativeModel::DRAG_KNIFE_TT);
      points += working.size();
    }
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

void OffsetPiecesClipper(benchmark::State& state) {
  ClipperLib::Paths polygons;
  for (const PathPointList& piece : FlattenedPieces()) {
    ClipperLib::Path polygon;
    for (const PathPoint& p : piece) {
      polygon.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                           static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale)));
    }
    polygons.push_back(std::move(polygon));
  }
  size_t points = 0;
  for (auto _ : state) {
    ClipperLib::ClipperOffset offset;
    offset.ArcTolerance = kArcAccuracy * kClipperScale;
    offset.AddPaths(polygons, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths solution;
    offset.Execute(solution, kDefaultBladeOffset * kClipperScale);
    points = 0;
    for (const ClipperLib::Path& path : solution) points += path.size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

}  // namespace

BENCHMARK_CAPTURE(HostWorkOfTheSheet, flattened, nb::PTP_FORCE_NO_OFFSET_NO_CURVES)
    ->Name("host_per_vector/ours")
    ->UseManualTime();
BENCHMARK_CAPTURE(SheetOnTheWire, flattened, nb::PTP_FORCE_NO_OFFSET_NO_CURVES)
    ->Name("host_per_vector/usb_full_speed")
    ->UseManualTime();
BENCHMARK_CAPTURE(HostWorkOfTheSheet, dragknife, nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET)
    ->Name("host_per_vector_dragknife/ours")
    ->UseManualTime();
BENCHMARK_CAPTURE(SheetOnTheWire, dragknife, nb::PTP_FORCE_USE_DRAGKNIFE_OFFSET)
    ->Name("host_per_vector_dragknife/usb_full_speed")
    ->UseManualTime();
BENCHMARK(OffsetPiecesOurs)->Name("offset_pieces/ours");
BENCHMARK(OffsetPiecesClipper)->Name("offset_pieces/clipper");

int main(int argc, char** argv) {
  bvx::bench::RatioReporter reporter({"usb_full_speed", "clipper"}, 4);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
