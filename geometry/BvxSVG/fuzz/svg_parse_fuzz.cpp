// libFuzzer target for the SVG parser and the attribute readers. The whole input is a
// document for the parser; whatever it parses to must serialize to text that parses to
// the same text again. The input is also handed to every attribute reader, and each
// value read must read back from its own text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "BvxSVG/FontFamily.h"
#include "BvxSVG/FontSize.h"
#include "BvxSVG/IRI.h"
#include "BvxSVG/Length.h"
#include "BvxSVG/Paint.h"
#include "BvxSVG/Parser.h"
#include "BvxSVG/SVGColorAttribute.h"
#include "BvxSVG/SVGTransformAttribute.h"
#include "BvxSVG/ViewBox.h"
#include "BvxSVG/ViewBoxMapping.h"

namespace {

using namespace bvx::svg;

// A value's text reads back as a value with the same text (NaN payloads compare unequal,
// their texts do not).
template <class T, class Read>
void checkReadsBack(const std::optional<T>& value, Read read) {
  if (!value) return;
  const std::string text = value->description();
  const auto again = read(text);
  if (!again || again->description() != text) std::abort();
}

void readAttributes(std::string_view text) {
  checkReadsBack(Length::read(text), Length::read);
  checkReadsBack(FontSize::read(text), FontSize::read);
  checkReadsBack(Color::read(text), Color::read);
  checkReadsBack(Paint::read(text), Paint::read);
  checkReadsBack(IRI::read(text), IRI::read);
  checkReadsBack(ViewBox::read(text), ViewBox::read);
  checkReadsBack(ViewBoxMapping::read(text), ViewBoxMapping::read);
  checkReadsBack(Transform::from(text),
                 [](std::string_view again) { return Transform::from(again); });
  if (const auto families = FontFamily::list(text)) FontFamily::listDescription(*families);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  readAttributes(input);

  const Parser::Result parsed = Parser::parse(input);
  if (const auto* root = std::get_if<Element::SVG>(&parsed)) {
    const std::string written = root->serialize();
    const Parser::Result again = Parser::parse(written);
    const auto* rereadRoot = std::get_if<Element::SVG>(&again);
    if (rereadRoot == nullptr || rereadRoot->serialize() != written) std::abort();
  }
  return 0;
}
