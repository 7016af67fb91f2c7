// Parsing and printing for svg-parse-dump.
#include "SVGParseDump.h"

#include <fstream>
#include <ostream>
#include <variant>

#include "BvxSVG/Parser.h"
#include "BvxSVG/Schema.h"

namespace svg_parse_dump {

using bvx::svg::Parser;
using bvx::svg::Schema;

int dumpDocument(std::string document, std::ostream& out, std::ostream& err) {
  const Parser::Result result = Parser::parse(document);
  // The swap hands the buffer to a temporary that dies with this statement, whereas clear() would
  // usually keep the capacity. The code below must not use document.
  std::string().swap(document);
  if (const auto* error = std::get_if<Parser::Error>(&result)) {
    err << Parser::errorName(*error) << '\n';
    return 1;
  }
  out << std::get<bvx::svg::Element::SVG>(result).serialize() << '\n';
  return 0;
}

int writeSchemas(const std::filesystem::path& folder, std::ostream& err) {
  const std::pair<std::string_view, const std::string*> files[] = {
      {Schema::schemaLocation, &Schema::svgSchema()},
      {Schema::brivexSVGSchemaLocation, &Schema::brivexSVGSchema()},
  };
  for (const auto& [name, text] : files) {
    const std::filesystem::path path = folder / std::string(name);
    std::ofstream file(path, std::ios::binary);
    file << *text;
    // Buffered bytes may fail only when they are flushed, so the file is closed before its state
    // is tested. The same test catches a failed open. A failure on the second file leaves the
    // first one written.
    file.close();
    if (!file) {
      err << "cannot write " << path.string() << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace svg_parse_dump
