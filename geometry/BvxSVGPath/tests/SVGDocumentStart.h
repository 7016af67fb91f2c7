// The opening of the SVG documents the writer tests expect, up to the root's own
// attributes.
#pragma once

#include <string>

namespace bvx::svg_document_test {

inline const std::string start =
    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" ";

}  // namespace bvx::svg_document_test
