// Speed of the SVG parser against libxml2's own SAX pass with empty callbacks over the
// same documents (the floor any SAX-based parser stands on) and, for 20 MB of a drawing,
// against a pass of libxml2's xmlTextReader too; and of the serializer. The documents:
// 1k, 10k and 100k elements of a drawing (groups of paths, rectangles, circles and texts
// with presentation attributes), 20 MB of the same, one path of a megabyte of path data,
// and chains of groups nested 250 deep. After the runs it prints our parse time as a
// ratio to libxml2's; bytes per second show that time grows linearly with size.
//
// Peak memory: the parse of a document runs in a child process whose peak resident size
// is reset first, ours against libxml2 building its own tree (xmlReadMemory) of the same
// document, for the drawing and for a million bare groups. Each reports the peak per
// element and per byte of the document, and the ratios are printed; the time of those
// runs is the parse alone, measured in the child.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlreader.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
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
      document += "    <path d=\"M" + std::to_string(path) + " 0 L 4 " + std::to_string(path) + " C 5 5 6 6 7 " +
                  std::to_string(path) + " Z\" fill-opacity=\"0.5\"/>\n";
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

// The drawing grown to at least `bytes` bytes.
std::string drawingOfBytes(std::size_t bytes) {
  int elements = 10000;
  std::string document = drawing(elements);
  while (document.size() < bytes) document = drawing(elements *= 2);
  return drawing(static_cast<int>(static_cast<double>(elements) * static_cast<double>(bytes) /
                                  static_cast<double>(document.size())) /
                     10 * 10 +
                 10);
}

// A million groups with nothing in them and no attributes: four bytes an element.
std::string bareGroups(int groups) {
  std::string document = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
  for (int group = 0; group < groups; ++group) document += "<g/>";
  return document + "</svg>";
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

// libxml2's pull reader over the same bytes, every node read and nothing else done.
void readLibxml2(benchmark::State& state, const std::string& document) {
  for (auto _ : state) {
    xmlTextReaderPtr reader =
        xmlReaderForMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr, XML_PARSE_NONET);
    int status = 0;
    while ((status = xmlTextReaderRead(reader)) == 1) {
    }
    if (status != 0) state.SkipWithError("the document did not parse");
    xmlFreeTextReader(reader);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
}

long statusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.starts_with(prefix)) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

struct ChildPeak {
  double bytes = -1;
  double seconds = 0;
};

// Runs the parse in a child process: its peak resident size above where it started, and
// the parse's time. The document, made before, is already resident and not counted.
template <class Parse>
ChildPeak peakOfChild(Parse parse) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    malloc_trim(0);
    // Resets the peak resident size to the present one.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = statusKilobytes("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    auto kept = parse();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const long peak = statusKilobytes("VmHWM");
    benchmark::DoNotOptimize(kept);
    const ChildPeak measured{before < 0 || peak < 0 ? -1.0 : static_cast<double>(peak - before) * 1024, took.count()};
    const ssize_t written = write(pipeEnds[1], &measured, sizeof measured);
    _exit(written == sizeof measured ? 0 : 1);
  }
  close(pipeEnds[1]);
  ChildPeak measured;
  const ssize_t got = child > 0 ? read(pipeEnds[0], &measured, sizeof measured) : 0;
  close(pipeEnds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return got == sizeof measured ? measured : ChildPeak{};
}

struct MeasuredDocument {
  std::string text;
  int elements;
};

template <class Parse>
void peakMemory(benchmark::State& state, const MeasuredDocument& document, Parse parse) {
  ChildPeak peak;
  for (auto _ : state) {
    peak = peakOfChild([&] { return parse(document.text); });
    if (peak.bytes < 0) state.SkipWithError("the child process could not measure itself");
    state.SetIterationTime(peak.seconds);
  }
  state.counters["peakBytesPerElement"] = peak.bytes / document.elements;
  state.counters["peakPerDocumentByte"] = peak.bytes / static_cast<double>(document.text.size());
}

Parser::Result parsedByUs(const std::string& document) { return Parser::parse(document); }

// The tree libxml2 builds of the document, with the settings our reader uses.
xmlDocPtr parsedByLibxml2(const std::string& document) {
  return xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOENT);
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
  // Counted elements: the drawing's groups of ten, the root, and the bare groups. These
  // run first: a parse in this process would leave it blocks that the children reuse,
  // which they would not count.
  static const std::vector<std::pair<std::string, MeasuredDocument>> measured = {
      {"elements100k", {drawing(100000), 100000 + 1}},
      {"bareGroups1M", {bareGroups(1000000), 1000000 + 1}},
  };
  for (const auto& [name, document] : measured) {
    benchmark::RegisterBenchmark(("PeakMemory/" + name + "/ours").c_str(),
                                 [&](benchmark::State& state) { peakMemory(state, document, parsedByUs); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("PeakMemory/" + name + "/libxml2Tree").c_str(),
                                 [&](benchmark::State& state) { peakMemory(state, document, parsedByLibxml2); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  static const std::vector<std::pair<std::string, std::string>> documents = {
      // clang-format off
      {"elements1k", drawing(1000)},         {"elements10k", drawing(10000)},
      {"elements100k", drawing(100000)},     {"mixed20MB", drawingOfBytes(20'000'000)},
      {"longPath", longPath(50000)},         {"deepGroups", deepGroups(20, 250)},
      // clang-format on
  };
  for (const auto& [name, document] : documents) {
    benchmark::RegisterBenchmark(("Parse/" + name + "/ours").c_str(), parseOurs, document)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Parse/" + name + "/libxml2").c_str(), parseLibxml2, document)
        ->Unit(benchmark::kMillisecond);
    if (name == "mixed20MB") {
      benchmark::RegisterBenchmark(("Parse/" + name + "/libxml2Reader").c_str(), readLibxml2, document)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const auto& [name, document] : documents) {
    // Writing scales as parsing does; the largest document only makes the start slow.
    if (name == "mixed20MB") continue;
    static std::vector<Element> trees;
    trees.push_back(Parser::parseToElement(document));
    benchmark::RegisterBenchmark(("Serialize/" + name).c_str(), serialize, trees.back())->Unit(benchmark::kMillisecond);
  }
  bvx::bench::RatioReporter reporter({"libxml2", "libxml2Reader", "libxml2Tree"}, 2, true, {"peakBytesPerElement"});
  return bvx::bench::runWithRatios(argc, argv, reporter);
}
