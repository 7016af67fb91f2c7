// The frame every SVG document of the engine shares: the XML declaration and the SVG
// namespace attribute of the svg start tag.
#pragma once

#include <string_view>

namespace bvx {

inline constexpr std::string_view svgXMLVersionTag = "<?xml version=\"1.0\"?>";
inline constexpr std::string_view svgXMLNamespace = "xmlns=\"http://www.w3.org/2000/svg\"";

}  // namespace bvx
