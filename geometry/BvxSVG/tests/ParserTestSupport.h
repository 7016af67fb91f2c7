// Parsing in tests: a document's serialized tree (the root's namespace declarations left
// out for brevity) or its error case name.
#pragma once

#include <string>
#include <variant>

#include "BvxSVG/Parser.h"
#include "BvxSVG/Schema.h"

namespace bvx::svg::test {

inline std::string withoutNamespaces(std::string text) {
  const std::string namespaces = " xmlns=\"" + std::string(Schema::svgNamespaceURI) +
                                 "\" xmlns:brivex=\"" + std::string(Schema::brivexSVGNamespaceURI) +
                                 "\"";
  for (std::size_t at = text.find(namespaces); at != std::string::npos;
       at = text.find(namespaces)) {
    text.erase(at, namespaces.size());
  }
  return text;
}

inline std::string parsed(const std::string& document) {
  const Parser::Result result = Parser::parse(document);
  if (const auto* error = std::get_if<Parser::Error>(&result))
    return std::string(Parser::errorName(*error));
  return withoutNamespaces(std::get<Element::SVG>(result).serialize());
}

inline Element::SVG root(const std::string& document) {
  return std::get<Element::SVG>(Parser::parse(document));
}

}  // namespace bvx::svg::test
