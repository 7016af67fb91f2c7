// The parser's entry points: one delegate and one XML reader per call.
#include "BvxSVG/Parser.h"

#include "BvxSVG/ParserDelegate.h"
#include "BvxSVG/TextRules.h"

namespace bvx::svg {

namespace {

bool isValidUTF8(std::string_view text) {
  bool valid = true;
  std::size_t position = 0;
  while (valid && position < text.size()) nextCharacter(text, position, &valid);
  return valid;
}

}  // namespace

ParseRun runParse(std::string_view svgData) {
  ParserDelegate delegate;
  XMLEventReader reader(delegate);
  delegate.attach(reader);
  ParseRun run{Parser::Error::invalidSVGData, reader.read(svgData)};
  run.result = delegate.result(run.reading);
  return run;
}

Parser::Result Parser::parse(std::string_view svgData) {
  try {
    return runParse(svgData).result;
  } catch (...) {
    // Nothing may escape into the host: running out of memory on a huge document is a
    // document we cannot read.
    return Error::invalidSVGData;
  }
}

Element Parser::parseToElement(std::string_view svgData) {
  Result result = parse(svgData);
  if (const Error* error = std::get_if<Error>(&result)) throw ParseFailure(*error);
  return Element(std::move(std::get<Element::SVG>(result)));
}

Element Parser::parseTextToElement(std::string_view svgText) {
  if (svgText.empty() || !isValidUTF8(svgText)) throw ParseFailure(Error::invalidSVGData);
  return parseToElement(svgText);
}

std::string_view Parser::errorName(Error error) {
  return error == Error::noGraphicData ? "noGraphicData" : "invalidSVGData";
}

}  // namespace bvx::svg
