// The thirteen presentation attributes of an element, each looked up by its exact name.
// Only these attributes are read: a style attribute, opacity and fill-rule are not.
#include "BvxPrimitive/NumberText.h"
#include "BvxSVG/ParserDelegate.h"

namespace bvx::svg {

namespace {

template <class T, class Read>
std::optional<T> readAttribute(AttributeTable attributes, std::string_view name, Read read) {
  const auto text = attributeText(attributes, name);
  if (!text) return std::nullopt;
  return read(*text);
}

// Keyword attributes match in any letter case.
template <KeywordEnum E>
std::optional<E> keyword(AttributeTable attributes, std::string_view name) {
  return readAttribute<E>(attributes, name, keywordFromText<E>);
}

}  // namespace

PresentationAttributes ParserDelegate::parsePresentationAttributes(AttributeTable attributes) {
  using P = PresentationAttributes;
  PresentationAttributes presentation;
  if (attributes.empty()) return presentation;
  presentation.visibility = keyword<Visibility>(attributes, P::visibilityName);
  presentation.color = readAttribute<Color>(attributes, P::colorName, Color::read);
  presentation.stroke = readAttribute<Paint>(attributes, P::strokeName, Paint::read);
  presentation.strokeOpacity =
      readAttribute<double>(attributes, P::strokeOpacityName, numberFromSVGString);
  presentation.strokeWidth = readAttribute<Length>(attributes, P::strokeWidthName, Length::read);
  presentation.fill = readAttribute<Paint>(attributes, P::fillName, Paint::read);
  presentation.fillOpacity =
      readAttribute<double>(attributes, P::fillOpacityName, numberFromSVGString);
  presentation.fontFamily =
      readAttribute<std::vector<FontFamily>>(attributes, P::fontFamilyName, FontFamily::list);
  presentation.fontStyle = keyword<FontStyle>(attributes, P::fontStyleName);
  presentation.fontVariant = keyword<FontVariant>(attributes, P::fontVariantName);
  presentation.fontWeight = keyword<FontWeight>(attributes, P::fontWeightName);
  presentation.fontStretch = keyword<FontStretch>(attributes, P::fontStretchName);
  presentation.fontSize = readAttribute<FontSize>(attributes, P::fontSizeName, FontSize::read);
  return presentation;
}

}  // namespace bvx::svg
