// Validation of SVG text against the embedded schema of the SVG subset and its extension
// namespace, with libxml2. The schema is compiled once per process from the two embedded
// texts, in memory: no file is written, so nothing in the working directory is touched, and
// concurrent runs cannot disturb each other. A document is only ever checked against that
// schema, never against one it names itself, and reading it loads nothing from outside: no
// DTD, no external entity, no XInclude, no network. libxml2's messages become the
// description and are never printed.
#pragma once

#include <string>
#include <string_view>

namespace bvx {

struct SVGValidation {
  bool valid = false;
  // Why the document is not valid: libxml2's messages, one per line. Empty when valid.
  std::string description;
};

SVGValidation validateSVG(std::string_view document);

}  // namespace bvx
