// svg-parse-dump FILE|-        prints the parsed tree, or the error case name (status 1)
// svg-parse-dump --schemas DIR writes brivex-svg.xsd and brivex-svg-extensions.xsd into DIR
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>

#include "SVGParseDump.h"

namespace {

constexpr const char kUsage[] = "usage: svg-parse-dump FILE|-\n       svg-parse-dump --schemas DIR\n";

int usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--schemas") return svg_parse_dump::writeSchemas(argv[2], std::cerr);
  if (argc != 2) return usage();
  const std::string source = argv[1];
  std::string document;
  if (source == "-") {
    document.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    // Read at its size, in one piece: a stream's growing buffer and its copy would hold the
    // document three times over.
    std::ifstream file(source, std::ios::binary | std::ios::ate);
    if (!file) {
      std::cerr << "cannot read " << source << '\n';
      return 2;
    }
    document.resize(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    if (!file.read(document.data(), static_cast<std::streamsize>(document.size()))) {
      std::cerr << "cannot read " << source << '\n';
      return 2;
    }
  }
  return svg_parse_dump::dumpDocument(std::move(document), std::cout, std::cerr);
}
