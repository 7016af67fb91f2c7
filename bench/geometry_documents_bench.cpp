// Speed of the document commands on one drawing of 10k path elements (1k groups of ten
// paths, with transforms, colours and labels), each run as the command service runs it,
// through Commands::execute:
// - svg-convert-canvas (parse, walk with inherited values, Canvas JSON, dump) against
//   nlohmann-json parsing and dumping the canvas it prints: the floor of any writer that
//   hands JSON text over;
// - svg-validate with its schema compiled once, against libxml2's xmlSchemaValidateDoc on
//   the document already read (the validation alone) and against libxml2 reading and then
//   validating it (the same work as ours, without our reading options and message capture);
// - svg-convert-path beside them, without a reference.
// After the runs it prints each ratio of ours to a reference.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "BvxGeoCommands/Commands.h"
#include "BvxSVG/Schema.h"
#include "support/RatioReporter.h"

namespace {

using bvx::Commands;
using bvx::svg::Schema;

std::string drawing(int paths) {
  std::string document =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "xmlns:brivex=\"http://developer.brivex.com/schemas/svg/v0_0_1\" width=\"400mm\" "
      "height=\"300mm\" viewBox=\"0 0 400 300\">\n";
  for (int group = 0; group * 10 < paths; ++group) {
    document += "  <g transform=\"translate(" + std::to_string(group % 40 * 10) + " " +
                std::to_string(group / 40 % 30 * 10) + ")\" stroke=\"black\" fill=\"#336699\">\n";
    for (int path = 0; path < 10; ++path) {
      const std::string p = std::to_string(path);
      document += "    <path brivex:label=\"p" + p + "\" brivex:tool=\"pen\" d=\"M" + p + " 0 L 4 " + p +
                  " C 5 5 6 6 7 " + p + " Z\"/>\n";
    }
    document += "  </g>\n";
  }
  return document + "</svg>\n";
}

const std::string& document() {
  static const std::string text = drawing(10000);
  return text;
}

void runCommand(benchmark::State& state, const std::vector<std::string>& arguments) {
  for (auto _ : state) {
    const Commands::Result result = Commands::execute(arguments);
    if (!result.error.empty()) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result);
  }
}

void convertCanvasOurs(benchmark::State& state) { runCommand(state, {"svg-convert-canvas", "--", document()}); }

void convertCanvasNlohmann(benchmark::State& state) {
  const std::string canvas = Commands::execute({{"svg-convert-canvas", "--", document()}}).output;
  for (auto _ : state) {
    const std::string text = nlohmann::json::parse(canvas).dump();
    benchmark::DoNotOptimize(text);
  }
}

void validateOurs(benchmark::State& state) {
  for (auto _ : state) {
    const Commands::Result result = Commands::execute({{"svg-validate", "--", document()}});
    if (result.output != "1\n") state.SkipWithError("the document did not validate");
    benchmark::DoNotOptimize(result);
  }
}

// The schema compiled from its files, as a validator that reads schemas from disk does.
xmlSchemaPtr compiledSchema() {
  static const xmlSchemaPtr schema = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-schema-XXXXXX").string();
    const std::filesystem::path folder = mkdtemp(pattern.data());
    std::ofstream(folder / Schema::schemaLocation) << Schema::svgSchema();
    std::ofstream(folder / Schema::brivexSVGSchemaLocation) << Schema::brivexSVGSchema();
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt((folder / Schema::schemaLocation).c_str());
    const xmlSchemaPtr compiled = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    std::filesystem::remove_all(folder);
    return compiled;
  }();
  return schema;
}

bool libxml2Validates(xmlDocPtr parsed) {
  xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(compiledSchema());
  const bool valid = xmlSchemaValidateDoc(validation, parsed) == 0;
  xmlSchemaFreeValidCtxt(validation);
  return valid;
}

xmlDocPtr libxml2Read() {
  return xmlReadMemory(document().data(), static_cast<int>(document().size()), nullptr, nullptr, XML_PARSE_NONET);
}

void validateLibxml2(benchmark::State& state) {
  xmlDocPtr parsed = libxml2Read();
  for (auto _ : state) {
    if (!libxml2Validates(parsed)) state.SkipWithError("the document did not validate");
  }
  xmlFreeDoc(parsed);
}

void validateLibxml2Read(benchmark::State& state) {
  for (auto _ : state) {
    xmlDocPtr parsed = libxml2Read();
    if (!libxml2Validates(parsed)) state.SkipWithError("the document did not validate");
    xmlFreeDoc(parsed);
  }
}

void convertPath(benchmark::State& state) { runCommand(state, {"svg-convert-path", "--", document()}); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("SVGConvertCanvas/paths10k/ours", convertCanvasOurs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SVGConvertCanvas/paths10k/nlohmann", convertCanvasNlohmann)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SVGValidate/paths10k/ours", validateOurs)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SVGValidate/paths10k/libxml2", validateLibxml2)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SVGValidate/paths10k/libxml2Read", validateLibxml2Read)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("SVGConvertPath/paths10k", convertPath)->Unit(benchmark::kMillisecond);
  bvx::bench::RatioReporter reporter({"nlohmann", "libxml2", "libxml2Read"}, 2);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
