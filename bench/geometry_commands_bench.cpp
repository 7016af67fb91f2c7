// Speed of the geometry command line. Parsing: a sample of command lines parsed against the
// whole table of 93 subcommands by our parser, and by CLI11 declaring the same subcommands,
// options, flags and positionals, each value converted by the same text-form readers (so
// both fill the same records; the comparison is of the parsing machinery). Running: a
// whole execute() (streams swapped, words parsed, paths read, result printed and handed
// back) against the kernel call on values already in hand, for two small commands, which
// show the fixed cost, and for a union of two squares.
#include <benchmark/benchmark.h>

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

#include "BvxGeoCommands/ArgumentForms.h"
#include "BvxGeoCommands/ArgumentParser.h"
#include "BvxGeoCommands/Commands.h"
#include "BvxPath/BooleanOperations.h"
#include "BvxSVGPath/SVGPathData.h"
#include "support/RatioReporter.h"

namespace {

using Words = std::vector<std::string>;

const std::vector<Words>& sampleCommandLines() {
  static const std::vector<Words> lines = {
      {"curve-value", "--", "0.5", "M0,0 C1,2 3,4 5,0"},
      {"curve-length", "-s", "0.25", "-e", "0.75", "--", "M0,0 Q1,2 3,0"},
      {"curve-nearest-parameter", "--", "2,-1", "M0,0 L10,0"},
      {"contour-split", "--separate", "--", "0.5", "M0,0 L10,0 L10,10 L0,10 Z"},
      {"contour-multi-split", "-s", "--", "0.2,0.4,0.6", "M0,0 L10,0 L10,10 L0,10 Z"},
      {"contour-curve", "--", "2", "M0,0 L10,0 L10,10 L0,10 Z"},
      {"path-contour", "--", "1", "M0,0 L1,0 L1,1 Z M2,2 L3,2 L3,3 Z"},
      {"path-classification-violating-contours", "--omit", "--", "M0,0 L1,0 L1,1 Z"},
      {"path-contains", "--", "0.5,0.5", "M0,0 L1,0 L1,1 L0,1 Z"},
      {"path-multi-union", "--", "M0,0 L1,0 L1,1 Z", "M2,2 L3,2 L3,3 Z", "M4,4 L5,4 L5,5 Z"},
      {"path-clip", "-i", "--", "M0,0 L10,0 L10,10 Z", "M-5,5 L15,5"},
      {"path-multi-offset", "-s", "--", "-1.5", "round", "M0,0 L10,0 L10,10 Z", "M20,0 L30,0 L30,10 Z"},
      {"path-fill", "--kerf", "0.5", "--mirror", "true", "--", "M0,0 L10,0 L10,10 Z", "M0,0 L1,1"},
      {"path-pattern-fill", "-p", "crossHatch", "-k", "2", "--", "M0,0 L10,0 L10,10 Z"},
      {"path-transform", "--", "1", "0", "0", "1", "5", "-5", "M0,0 L10,0"},
      {"path-multi-convert-svg", "-s", "red,blue", "-w", "2", "-v", "0,0,10,10", "--", "M0,0 L1,1", "M2,2 L3,3"},
      {"svg-validate", "--", "<svg/>"},
  };
  return lines;
}

void parseOurs(benchmark::State& state) {
  const bvx::CommandConfiguration& root = bvx::Commands::configuration();
  for (auto _ : state) {
    for (const Words& words : sampleCommandLines()) {
      benchmark::DoNotOptimize(bvx::parseCommandLine(root, words));
    }
  }
}

// CLI11 with the same declarations: each subcommand's record is made when CLI11 selects the
// subcommand, and every value goes through the declaration's own reader into it.
class CLI11Table {
 public:
  CLI11Table() : mApp("Brivex Geometry Command Line Interface", "bvxgeo-cli") {
    mApp.set_version_flag("--version", "0.5.11");
    mApp.require_subcommand(1);
    for (const bvx::CommandConfiguration* configuration : bvx::Commands::configuration().subcommands) {
      CLI::App* subcommand = mApp.add_subcommand(configuration->commandName, configuration->abstract);
      subcommand->preparse_callback([this, configuration](std::size_t) { mRecord = configuration->make(); });
      for (const bvx::ArgumentDeclaration& argument : configuration->arguments) declare(*subcommand, argument);
    }
  }

  void parse(const Words& words) {
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    mApp.clear();
    mApp.parse(reversed);
  }

 private:
  void declare(CLI::App& subcommand, const bvx::ArgumentDeclaration& argument) {
    std::string names;
    if (argument.shortName != 0) names = std::string("-") + argument.shortName;
    if (!argument.longName.empty()) names += (names.empty() ? "--" : ",--") + argument.longName;
    const auto store = [this, &argument](const std::string& text) {
      if (!argument.assign(*mRecord, text)) throw CLI::ValidationError(argument.name, text);
    };
    switch (argument.kind) {
      case bvx::ArgumentDeclaration::Kind::flag:
        subcommand.add_flag_callback(
            names, [this, &argument] { argument.assign(*mRecord, {}); }, argument.help);
        break;
      case bvx::ArgumentDeclaration::Kind::option:
        subcommand.add_option_function<std::string>(names, store, argument.help);
        break;
      case bvx::ArgumentDeclaration::Kind::positional:
        if (argument.takesRemaining) {
          CLI::Option* option = subcommand.add_option_function<std::vector<std::string>>(
              argument.name,
              [store](const std::vector<std::string>& texts) {
                for (const std::string& text : texts) store(text);
              },
              argument.help);
          if (!argument.isOptional) option->required();
        } else {
          CLI::Option* option = subcommand.add_option_function<std::string>(argument.name, store, argument.help);
          if (!argument.isOptional) option->required();
        }
        break;
    }
  }

  CLI::App mApp;
  std::unique_ptr<bvx::ParsableCommand> mRecord;
};

void parseCLI11(benchmark::State& state) {
  CLI11Table table;
  for (const Words& words : sampleCommandLines()) table.parse(words);  // every line parses
  for (auto _ : state) {
    for (const Words& words : sampleCommandLines()) table.parse(words);
  }
}

// --- execute() against the kernel ---------------------------------------------------------------
const std::string curveText = "M0,0 C1,2 3,-4 5,0";
const std::string squareA = "M0,0 L10,0 L10,10 L0,10 Z";
const std::string squareB = "M5,5 L15,5 L15,15 L5,15 Z";

// The words are handed over as the command service hands over the vector it built: without
// a copy.
void executeLine(benchmark::State& state, const Words& words) {
  const bvx::CommandConfiguration& root = bvx::Commands::configuration();
  for (auto _ : state) benchmark::DoNotOptimize(bvx::Commands::execute(root, words));
}

void curveBoundsOurs(benchmark::State& state) { executeLine(state, {"curve-bounds", "--", curveText}); }

void curveBoundsKernel(benchmark::State& state) {
  const bvx::Curve curve = *bvx::ArgumentResultConvertable<bvx::Curve>::fromArgument(curveText);
  for (auto _ : state) benchmark::DoNotOptimize(curve.bounds());
}

void pathContainsOurs(benchmark::State& state) { executeLine(state, {"path-contains", "--", "2.5,7.5", squareA}); }

void pathContainsKernel(benchmark::State& state) {
  const bvx::Path path = bvx::pathFromSVGPathData(squareA);
  for (auto _ : state) benchmark::DoNotOptimize(path.contains(bvx::Point(2.5, 7.5), false));
}

void unionOurs(benchmark::State& state) { executeLine(state, {"path-union", "--", squareA, squareB}); }

void unionKernel(benchmark::State& state) {
  const bvx::Path a = bvx::pathFromSVGPathData(squareA);
  const bvx::Path b = bvx::pathFromSVGPathData(squareB);
  for (auto _ : state) benchmark::DoNotOptimize(bvx::unionWith(a, b));
}

}  // namespace

BENCHMARK(parseOurs)->Name("parse/ours");
BENCHMARK(parseCLI11)->Name("parse/cli11");
BENCHMARK(curveBoundsOurs)->Name("curve-bounds/ours");
BENCHMARK(curveBoundsKernel)->Name("curve-bounds/kernel");
BENCHMARK(pathContainsOurs)->Name("path-contains/ours");
BENCHMARK(pathContainsKernel)->Name("path-contains/kernel");
BENCHMARK(unionOurs)->Name("union/ours");
BENCHMARK(unionKernel)->Name("union/kernel");

int main(int argc, char** argv) {
  bvx::bench::RatioReporter reporter({"cli11", "kernel"}, 3);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
