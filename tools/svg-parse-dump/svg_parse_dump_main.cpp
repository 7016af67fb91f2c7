// svg-parse-dump FILE|-        prints the parsed tree, or the error case name (status 1)
// svg-parse-dump --schemas DIR writes brivex-svg.xsd and brivex-svg-extensions.xsd into DIR
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "SVGParseDump.h"

namespace {

int usage() {
  std::cerr << "usage: svg-parse-dump FILE|-\n       svg-parse-dump --schemas DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--schemas")
    return svg_parse_dump::writeSchemas(argv[2], std::cerr);
  if (argc != 2) return usage();
  const std::string source = argv[1];
  std::ostringstream document;
  if (source == "-") {
    document << std::cin.rdbuf();
  } else {
    std::ifstream file(source, std::ios::binary);
    if (!file) {
      std::cerr << "cannot read " << source << '\n';
      return 2;
    }
    document << file.rdbuf();
  }
  return svg_parse_dump::dumpDocument(document.str(), std::cout, std::cerr);
}
