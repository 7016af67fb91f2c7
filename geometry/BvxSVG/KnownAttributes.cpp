// Attribute names by length, then by their bytes: each comparison is against a literal of
// the length already matched, which compiles to a few word compares.
#include "BvxSVG/KnownAttributes.h"

namespace bvx::svg {

// A new name needs its case here under its exact length, besides its enumerator and its entry in
// attributeNameTexts; under a wrong length it would never match. Lengths without a case, zero
// included, give no value, so text[0] is read only when there is one character.
std::optional<AttributeName> attributeName(std::string_view text) {
  using N = AttributeName;
  const auto is = [&](std::string_view name) { return text == name; };
  switch (text.size()) {
    case 1:
      switch (text[0]) {
        case 'x': return N::x;
        case 'y': return N::y;
        case 'd': return N::d;
        case 'r': return N::r;
        default: return std::nullopt;
      }
    case 2:
      if (is("id")) return N::id;
      if (is("rx")) return N::rx;
      if (is("ry")) return N::ry;
      if (is("cx")) return N::cx;
      if (is("cy")) return N::cy;
      if (is("x1")) return N::x1;
      if (is("y1")) return N::y1;
      if (is("x2")) return N::x2;
      if (is("y2")) return N::y2;
      return std::nullopt;
    case 4:
      if (is("fill")) return N::fill;
      if (is("href")) return N::href;
      return std::nullopt;
    case 5:
      if (is("width")) return N::width;
      if (is("color")) return N::color;
      return std::nullopt;
    case 6:
      if (is("height")) return N::height;
      if (is("stroke")) return N::stroke;
      if (is("points")) return N::points;
      return std::nullopt;
    case 7:
      if (is("viewBox")) return N::viewBox;
      return std::nullopt;
    case 8:
      // The prefix is compared as part of the name, with no namespace lookup: the same attribute
      // under another prefix is unknown here.
      if (is("xml:lang")) return N::language;
      return std::nullopt;
    case 9:
      if (is("transform")) return N::transform;
      if (is("font-size")) return N::fontSize;
      return std::nullopt;
    case 10:
      if (is("visibility")) return N::visibility;
      if (is("font-style")) return N::fontStyle;
      return std::nullopt;
    case 11:
      if (is("font-family")) return N::fontFamily;
      if (is("font-weight")) return N::fontWeight;
      if (is("brivex:tool")) return N::tool;
      return std::nullopt;
    case 12:
      if (is("stroke-width")) return N::strokeWidth;
      if (is("fill-opacity")) return N::fillOpacity;
      if (is("font-variant")) return N::fontVariant;
      if (is("font-stretch")) return N::fontStretch;
      if (is("brivex:label")) return N::label;
      if (is("patternUnits")) return N::patternUnits;
      return std::nullopt;
    case 14:
      if (is("stroke-opacity")) return N::strokeOpacity;
      return std::nullopt;
    case 16:
      if (is("patternTransform")) return N::patternTransform;
      return std::nullopt;
    case 19:
      if (is("preserveAspectRatio")) return N::preserveAspectRatio;
      if (is("patternContentUnits")) return N::patternContentUnits;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// Unknown names are passed over silently. Each known one sets its bit and fills the slot of the
// same number: color, at position 3, sets mask value 8 and slot 3.
KnownAttributes::KnownAttributes(std::span<const XMLAttribute> attributes) {
  for (const XMLAttribute& attribute : attributes) {
    const std::optional<AttributeName> name = attributeName(attribute.name);
    // A name already present is skipped, which is what makes the first of several duplicates
    // count.
    if (!name || has(*name)) continue;
    mPresent |= bit(*name);
    // Only a pointer and a size are kept, so the characters of the attribute's value must outlive
    // this object. An empty value is still present, since presence is told by the bit and not by
    // the size.
    mValues[static_cast<std::size_t>(*name)] = {attribute.value.data(), attribute.value.size()};
  }
}

}  // namespace bvx::svg
