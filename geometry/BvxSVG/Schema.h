// The XML Schemas of the SVG subset the parser understands and of the extension
// namespace (the brivex:label and brivex:tool attributes), with the namespace names and
// file names by which they refer to each other. Each text is assembled once, on first
// use, from fixed text and from patterns built from the attribute types' own keyword
// lists, so the schemas always name the keywords the readers know.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace bvx::svg {

class Schema {
 public:
  static constexpr std::string_view xsiNamespaceURI = "http://www.w3.org/2001/XMLSchema-instance";
  static constexpr std::string_view xsdNamespaceURI = "http://www.w3.org/2001/XMLSchema";
  static constexpr std::string_view svgNamespaceURI = "http://www.w3.org/2000/svg";
  static constexpr std::string_view schemaLocation = "brivex-svg.xsd";
  // The extension namespace: an identifier only, never fetched. Documents bind it to the
  // prefix brivex; the parser matches "brivex:" attributes by that prefix alone.
  static constexpr std::string_view brivexSVGNamespaceURI =
      "http://developer.brivex.com/schemas/svg/v0_0_1";
  static constexpr std::string_view brivexSVGSchemaLocation = "brivex-svg-extensions.xsd";

  // The SVG subset schema; it imports the extension schema from brivexSVGSchemaLocation.
  static const std::string& svgSchema();
  static const std::string& brivexSVGSchema();
  // Namespace name to schema text: exactly the two namespaces above.
  static const std::map<std::string, std::string, std::less<>>& schemas();
};

}  // namespace bvx::svg
