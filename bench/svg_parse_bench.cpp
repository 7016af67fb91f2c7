// Speed of the SVG parser against libxml2's own SAX pass with empty callbacks over the
// same documents (the floor any SAX-based parser stands on), and of the serializer. The
// documents: 1k, 10k and 100k elements of a drawing (groups of paths, rectangles,
// circles and texts with presentation attributes), one path of a megabyte of path data,
// and chains of groups nested 250 deep. After the runs it prints our parse time as a
// ratio to libxml2's; bytes per second show that time grows linearly with size.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "BvxSVG/Parser.h"
#include "support/RatioReporter.h"

namespace {

using bvx::svg::Element;
using bvx::svg::Parser;

// Groups of ten elements: five paths, two rectangles, a circle, a text and the group.
std::string drawing(int elements) {
  std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400mm\" "
      "height=\"300mm\" viewBox=\"0 0 400 300\">\n";
  for (int group = 0; group * 10 < elements; ++group) {
    const std::string x = std::to_string(group % 40 * 10);
    const std::string y = std::to_string(group / 40 % 30 * 10);
    document += "  <g id=\"g" + std::to_string(group) + "\" transform=\"translate(" + x + " " + y +
                ")\" fill=\"#336699\" stroke=\"black\" stroke-width=\"0.25mm\">\n";
    for (int path = 0; path < 5; ++path) {
      document += "    <path d=\"M" + std::to_string(path) + " 0 L 4 " + std::to_string(path) +
                  " C 5 5 6 6 7 " + std::to_string(path) + " Z\" fill-opacity=\"0.5\"/>\n";
    }
    document += "    <rect x=\"1\" y=\"1\" width=\"8\" height=\"4\" rx=\"1\"/>\n";
    document += "    <rect x=\"10%\" y=\"2\" width=\"3\" height=\"3\"/>\n";
    document += "    <circle cx=\"5\" cy=\"5\" r=\"2\" fill=\"none\"/>\n";
    document += "    <text x=\"1\" y=\"9\" font-size=\"2pt\" font-family=\"Arial, sans-serif\">Label " +
                std::to_string(group) + "</text>\n";
    document += "  </g>\n";
  }
  return document + "</svg>\n";
}

// One path whose data holds `segments` line segments (about 20 bytes each).
std::string longPath(int segments) {
  std::string d = "M 0 0";
  for (int segment = 1; segment <= segments; ++segment) {
    d += " L " + std::to_string(segment % 1000) + "." + std::to_string(segment % 7) + " " +
         std::to_string(segment / 1000);
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\"><path stroke=\"red\" d=\"" + d + "\"/></svg>";
}

// Chains of groups nested `depth` deep, each group holding a path and a circle.
std::string deepGroups(int chains, int depth) {
  std::string document = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  for (int chain = 0; chain < chains; ++chain) {
    for (int level = 0; level < depth; ++level) {
      document += "<g transform=\"translate(1)\"><path d=\"M0 0 L1 1\"/><circle r=\"1\"/>";
    }
    for (int level = 0; level < depth; ++level) document += "</g>";
  }
  return document + "</svg>";
}

void parseOurs(benchmark::State& state, const std::string& document) {
  for (auto _ : state) {
    Parser::Result result = Parser::parse(document);
    if (!std::holds_alternative<Element::SVG>(result)) state.SkipWithError("the document did not parse");
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
}

void emptyStartElement(void*, const xmlChar*, const xmlChar**) {}
void emptyEndElement(void*, const xmlChar*) {}
void emptyCharacters(void*, const xmlChar*, int) {}
void ignoreMessage(void*, const char*, ...) {}

// libxml2 reading the same bytes with the same settings (SAX1 callbacks, no network)
// and callbacks that do nothing.
void parseLibxml2(benchmark::State& state, const std::string& document) {
  xmlInitParser();
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = 1;
  sax.startElement = emptyStartElement;
  sax.endElement = emptyEndElement;
  sax.characters = emptyCharacters;
  sax.ignorableWhitespace = emptyCharacters;
  sax.error = ignoreMessage;
  sax.warning = ignoreMessage;
  for (auto _ : state) {
    xmlParserCtxtPtr context = xmlCreateMemoryParserCtxt(document.data(), static_cast<int>(document.size()));
    xmlCtxtUseOptions(context, XML_PARSE_NONET);
    std::memcpy(context->sax, &sax, sizeof sax);
    context->userData = nullptr;
    const int result = xmlParseDocument(context);
    if (result != 0 || !context->wellFormed) state.SkipWithError("the document did not parse");
    xmlFreeParserCtxt(context);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
}

void serialize(benchmark::State& state, const Element& tree) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = tree.serialize();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<std::pair<std::string, std::string>> documents = {
      {"elements1k", drawing(1000)}, {"elements10k", drawing(10000)},     {"elements100k", drawing(100000)},
      {"longPath", longPath(50000)}, {"deepGroups", deepGroups(20, 250)},
  };
  for (const auto& [name, document] : documents) {
    benchmark::RegisterBenchmark(("Parse/" + name + "/ours").c_str(), parseOurs, document)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Parse/" + name + "/libxml2").c_str(), parseLibxml2, document)
        ->Unit(benchmark::kMillisecond);
  }
  for (const auto& [name, document] : documents) {
    static std::vector<Element> trees;
    trees.push_back(Parser::parseToElement(document));
    benchmark::RegisterBenchmark(("Serialize/" + name).c_str(), serialize, trees.back())
        ->Unit(benchmark::kMillisecond);
  }
  bvx::bench::RatioReporter reporter({"libxml2"}, 2);
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
