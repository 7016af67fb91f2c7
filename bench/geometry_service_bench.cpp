// Speed of the command service as the host meets it: three commands (the bounds of a cubic
// curve, a point in a square, the union of two overlapping squares) as encoded Commands
// through bvxgeo-server over a pipe (one request, one response at a time, as the protobuf
// shell answers) and through BvxGeoExecuteProtobufCommand of libBvxGeoC.so, each against
// the same work done in-process by lib2geom and by our kernel on values already in hand.
// The ratio to the kernel is the cost of the whole service (encoding, text round trip,
// parsing and printing; and for the server the pipe and a second process); every answer
// is the exact one, on all sides.
//
// The program links the library and no generated code of the schema: it writes its
// commands with the schema the library registers (a process may register it only once).
#include <2geom/bezier-curve.h>
#include <2geom/intersection-graph.h>
#include <benchmark/benchmark.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/text_format.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BvxGeoC/BvxGeoC.h"
#include "BvxPath/BooleanOperations.h"
#include "BvxPath/Curve.h"
#include "BvxSVGPath/SVGPathData.h"
#include "support/Lib2geomShapes.h"
#include "support/RatioReporter.h"
#include "testkit/Frames.h"
#include "testkit/ProgramSession.h"

namespace {

const bvx::Point curvePoints[4] = {{0, 0}, {1, 2}, {3, -4}, {5, 0}};
const std::string curveText = "M0,0 C1,2 3,-4 5,0";
const std::string squareA = "M0,0 L10,0 L10,10 L0,10 Z";
const std::string squareB = "M5,5 L15,5 L15,15 L5,15 Z";
const Geom::Rect squareARect(0, 0, 10, 10);
const Geom::Rect squareBRect(5, 5, 15, 15);

// lib2geom's squares of straight lines: given our lines as cubics whose control points sit
// on the line, its intersection graph throws in the optimised build.
Geom::PathVector lib2geomSquare(const Geom::Rect& square) { return Geom::PathVector(Geom::Path(square)); }

struct Operation {
  std::string name;
  std::string command;  // text format
};

const std::vector<Operation>& operations() {
  static const std::vector<Operation> list = {
      {"curve-bounds", "id: \"b\" curve_bounds { curveData: \"" + curveText + "\" }"},
      {"path-contains", "id: \"c\" path_contains { pathData: \"" + squareA + "\" point { x: 2.5 y: 7.5 } }"},
      {"union", "id: \"u\" path_union { pathData: \"" + squareA + "\" otherPathData: \"" + squareB + "\" }"},
  };
  return list;
}

std::string encodedCommand(const std::string& text) {
  const google::protobuf::Descriptor* type =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName("BvxGeo.Command");
  std::unique_ptr<google::protobuf::Message> command(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
  if (!google::protobuf::TextFormat::ParseFromString(text, command.get())) std::abort();
  return command->SerializeAsString();
}

testkit::ProgramSession& server() {
  static testkit::ProgramSession session(BVXGEO_SERVER_PATH, {});
  return session;
}

void throughServer(benchmark::State& state, const std::string& text) {
  const std::string frame = testkit::Frame(encodedCommand(text));
  // The first exchange starts the program and builds its tables: not what is measured.
  server().Write(frame);
  server().ReadFrame();
  for (auto _ : state) {
    if (!server().Write(frame)) state.SkipWithError("the server took no request");
    const std::optional<std::string> answer = server().ReadFrame();
    if (!answer || answer->empty()) state.SkipWithError("the server gave no answer");
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations());
}

void throughLibrary(benchmark::State& state, const std::string& text) {
  const std::string command = encodedCommand(text);
  std::vector<std::uint8_t> response(4096);
  std::int32_t warmUp = static_cast<std::int32_t>(response.size());
  BvxGeoExecuteProtobufCommand(reinterpret_cast<const std::uint8_t*>(command.data()),
                               static_cast<std::int32_t>(command.size()), response.data(), &warmUp);
  for (auto _ : state) {
    std::int32_t length = static_cast<std::int32_t>(response.size());
    BvxGeoExecuteProtobufCommand(reinterpret_cast<const std::uint8_t*>(command.data()),
                                 static_cast<std::int32_t>(command.size()), response.data(), &length);
    benchmark::DoNotOptimize(response.data());
  }
  state.SetItemsProcessed(state.iterations());
}

// --- The same work in-process -----------------------------------------------------------------
void curveBoundsKernel(benchmark::State& state) {
  const bvx::Curve curve(curvePoints[0], curvePoints[1], curvePoints[2], curvePoints[3]);
  for (auto _ : state) benchmark::DoNotOptimize(curve.bounds());
}

void curveBoundsLib2geom(benchmark::State& state) {
  const Geom::CubicBezier curve(bvx::bench::geom(curvePoints[0]), bvx::bench::geom(curvePoints[1]),
                                bvx::bench::geom(curvePoints[2]), bvx::bench::geom(curvePoints[3]));
  for (auto _ : state) benchmark::DoNotOptimize(curve.boundsExact());
}

void pathContainsKernel(benchmark::State& state) {
  const bvx::Path path = bvx::pathFromSVGPathData(squareA);
  for (auto _ : state) benchmark::DoNotOptimize(path.contains(bvx::Point(2.5, 7.5), false));
}

void pathContainsLib2geom(benchmark::State& state) {
  const Geom::PathVector paths = lib2geomSquare(squareARect);
  for (auto _ : state) benchmark::DoNotOptimize(paths.front().winding(Geom::Point(2.5, 7.5)) != 0);
}

void unionKernel(benchmark::State& state) {
  const bvx::Path a = bvx::pathFromSVGPathData(squareA);
  const bvx::Path b = bvx::pathFromSVGPathData(squareB);
  for (auto _ : state) benchmark::DoNotOptimize(bvx::unionWith(a, b));
}

void unionLib2geom(benchmark::State& state) {
  const Geom::PathVector a = lib2geomSquare(squareARect);
  const Geom::PathVector b = lib2geomSquare(squareBRect);
  for (auto _ : state) {
    Geom::PathIntersectionGraph graph(a, b);
    benchmark::DoNotOptimize(graph.getUnion());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::pair<std::string, void (*)(benchmark::State&)> references[] = {
      {"curve-bounds/kernel", curveBoundsKernel},
      {"curve-bounds/lib2geom", curveBoundsLib2geom},
      {"path-contains/kernel", pathContainsKernel},
      {"path-contains/lib2geom", pathContainsLib2geom},
      {"union/kernel", unionKernel},
      {"union/lib2geom", unionLib2geom},
  };
  // Each way in gets its own copy of the references, so each has its ratios.
  for (const std::string way : {"server", "library"}) {
    for (const Operation& operation : operations()) {
      benchmark::RegisterBenchmark((way + "/" + operation.name + "/ours").c_str(),
                                   way == "server" ? throughServer : throughLibrary, operation.command);
    }
    for (const auto& [name, reference] : references) {
      benchmark::RegisterBenchmark((way + "/" + name).c_str(), reference);
    }
  }
  bvx::bench::RatioReporter reporter({"kernel", "lib2geom"}, 3);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
