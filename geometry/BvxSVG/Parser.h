// The SVG parser: SVG text in, the document's element tree out (its root svg element),
// or invalidSVGData for anything it cannot read. It never loads anything from outside the
// document, never prints, and never throws from parse(). Start reading here, then
// ParserDelegate.h.
//
// Recognised elements (names compared after lower-casing, prefixes kept, so "svg:rect"
// is not rect): svg, g, defs, pattern, path, text, image, and the basic shapes rect,
// circle, ellipse, line, polyline and polygon, which become path elements. Every other
// element is transparent: it is skipped, and its recognised descendants join the nearest
// enclosing recognised container.
#pragma once

#include <stdexcept>
#include <string_view>
#include <variant>

#include "BvxSVG/Element.h"

namespace bvx::svg {

class Parser {
 public:
  enum class Error { invalidSVGData, noGraphicData };
  using Result = std::variant<Element::SVG, Error>;

  // The document's bytes (any encoding its XML declaration names, UTF-8 by default).
  static Result parse(std::string_view svgData);
  // The root as an element; throws ParseFailure on failure.
  static Element parseToElement(std::string_view svgData);
  // The document as UTF-8 text; text that is not valid UTF-8 fails with invalidSVGData.
  static Element parseTextToElement(std::string_view svgText);

  // The case's name, the text callers report: "invalidSVGData", "noGraphicData".
  static std::string_view errorName(Error error);
};

class ParseFailure : public std::runtime_error {
 public:
  explicit ParseFailure(Parser::Error error)
      : std::runtime_error(std::string(Parser::errorName(error))), mError(error) {}
  Parser::Error error() const { return mError; }

 private:
  Parser::Error mError;
};

}  // namespace bvx::svg
